// The command line over the settings file: the options of the window and headless runs,
// read with CLI11 from the option table (run/option_table.cpp).
#include <CLI/CLI.hpp>

#include <algorithm>
#include <map>

#include "clock/costs.h"
#include "control/shown.h"
#include "run/command_line.h"
#include "run/nearest_names.h"
#include "run/option_docs.h"
#include "run/option_table.h"
#include "run/settings_file.h"

namespace pc::machine {
namespace {

// The first argument that names no option, as "'--keyleft' is not an option; did you
// mean --key-left?"; empty when every one does (the mistake is another one).
std::string unknown_option(int argc, const char* const* argv) {
  std::vector<std::string> names;
  for (const OptionSpec& spec : option_table()) {
    names.push_back(spec.name);
    if (!spec.old_name.empty()) names.push_back(spec.old_name);
  }
  auto takes_value = [](const std::string& name) {
    for (const OptionSpec& spec : option_table())
      if (spec.name == name || spec.old_name == name) return !spec.value.empty();
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-h") continue;
    if (arg.rfind("--", 0) != 0) {
      if (arg.rfind('-', 0) == 0) return "'" + shown(arg) + "' is not an option" + did_you_mean(arg, names, "--");
      return "'" + shown(arg) + "' is not an option (the program takes options only)";
    }
    const std::string name = arg.substr(2, arg.find('=') == std::string::npos ? std::string::npos : arg.find('=') - 2);
    if (std::find(names.begin(), names.end(), name) == names.end())
      return "'--" + shown(name) + "' is not an option" + did_you_mean(name, names, "--");
    if (takes_value(name) && arg.find('=') == std::string::npos) ++i;
  }
  return "";
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv, Options& out, std::string& text) {
  Options o;
  // Each value option's text as given; std::map keeps the bound strings in place.
  std::map<std::string, std::string> values;
  std::vector<std::string> repeated;
  bool write_settings = false;

  CLI::App app{"Vantu VI of the Shooting Series: steer the XIA, fire at the UFO.", "vantu6"};
  app.footer(help_footer());
  constexpr std::size_t kColumn = 26;
  app.get_formatter()->column_width(kColumn);
  auto settings = std::make_shared<SettingsFile>(app, default_settings_path());
  for (const OptionSpec& spec : option_table()) {
    const std::string name = "--" + spec.name;
    if (spec.name == "help") {
      app.set_help_flag("-h,--help", help_description(spec, kColumn));
    } else if (spec.name == "version") {
      app.set_version_flag("--version", std::string("vantu6 ") + VANTU_VERSION, help_description(spec, kColumn));
    } else if (spec.name == "write-settings") {
      app.add_flag(name, write_settings, help_description(spec, kColumn))->configurable(false);
    } else if (spec.name == "config") {
      app.set_config(name, default_settings_path(), help_description(spec, kColumn))
          ->option_text(spec.value)
          ->transform(CLI::Validator(
              [settings](std::string& file) {
                settings->take(file);
                return std::string();
              },
              ""));
    } else if (spec.flag != nullptr) {
      app.add_flag(name, o.*spec.flag, help_description(spec, kColumn))->configurable(spec.setting);
    } else if (spec.repeatable) {
      app.add_option(name, repeated, help_description(spec, kColumn))
          ->option_text(spec.value)
          ->allow_extra_args(false)
          ->configurable(false);
    } else {
      app.add_option(name, values[spec.name], help_description(spec, kColumn))
          ->option_text(spec.value)
          ->configurable(spec.setting);
      // The old name reads into a value of its own, taken when the new name is not given;
      // it is in no list of options.
      if (!spec.old_name.empty())
        app.add_option("--" + spec.old_name, values[spec.old_name])->configurable(spec.setting)->group("");
    }
  }
  app.config_formatter(settings);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    text = app.help();
    return CommandLine::answered;
  } catch (const CLI::CallForVersion& e) {
    text = std::string(e.what()) + "\n";
    return CommandLine::answered;
  } catch (const CLI::ConfigError& e) {
    text = e.what();  // already "FILE:LINE: what is wrong"
    return CommandLine::usage_error;
  } catch (const CLI::FileError& e) {
    text = e.what();  // SettingsFile::take's, naming the file (CLI11's own only in a race)
    if (text.rfind("cannot read the settings file", 0) != 0 && text.rfind("--config", 0) != 0)
      text = "cannot read the settings file: " + text;
    return CommandLine::usage_error;
  } catch (const CLI::ExtrasError& e) {
    text = unknown_option(argc, argv);
    if (text.empty()) text = shown(e.what());
    text += " (see --help)";
    return CommandLine::usage_error;
  } catch (const CLI::ParseError& e) {
    text = shown(e.what()) + " (see --help)";  // it may quote the command line's bytes
    return CommandLine::usage_error;
  }

  auto bad = [&](const std::string& what) {
    text = what;
    return CommandLine::usage_error;
  };
  // The settings file's values were checked line by line as it was read; what fails
  // here came from the command line, or clashes with an earlier option (two moves
  // given one chosen key), and is named where it was given.
  auto given_as = [&](const std::string& name) {
    if (const int line = settings->line_of(name); line > 0)
      return settings->file_read() + ":" + std::to_string(line) + ": " + name;
    return "--" + name;
  };
  for (const OptionSpec& spec : option_table()) {
    if (spec.set == nullptr) continue;
    std::string error;
    // The name the option was given by: its own, or when only that was given, its old one.
    const std::string& name =
        app.count("--" + spec.name) == 0 && !spec.old_name.empty() && app.count("--" + spec.old_name) > 0
            ? spec.old_name
            : spec.name;
    if (spec.repeatable) {
      for (const std::string& v : repeated)
        if (!spec.set(v, o, error)) return bad("--" + spec.name + " " + error);
    } else if (app.count("--" + name) > 0 && values[name].empty()) {
      // An empty FILE (--input '', --trace '' ...) is a mistake, not "no file".
      return bad("--" + name + " wants a " + spec.value + ", not an empty one");
    } else if (app.count("--" + name) > 0 && !spec.set(values[name], o, error)) {
      return bad(given_as(name) + " " + error);
    }
  }
  o.settings_file = settings->file_read();
  o.from_settings.assign(settings->applied().begin(), settings->applied().end());
  // The window's size asked for on the command line itself, not by the settings file.
  auto asked = [&](const char* name) {
    return app.count(std::string("--") + name) > 0 && settings->applied().count(name) == 0;
  };
  o.scale_asked = asked("scale") && o.scale > 0;
  o.fullscreen_asked = asked("fullscreen");
  if (!select_costs(o.machine)) return bad("unknown --machine '" + o.machine + "' (one of: " + cost_profile_names() + ")");
  if (!o.headless) {
    // These outputs come from the virtual run; a window run would silently not make them.
    if (!o.snaps.empty()) return bad("--snap works with --headless only");
    if (!o.wav.empty()) return bad("--wav works with --headless only");
    if (o.max_ms) return bad("--max-ms works with --headless only");
    if (!o.video.empty()) return bad("--video works with --headless only");
  }
  if (o.video.empty()) {
    if (o.video_lossless) return bad("--video-lossless works with --video only");
    if (app.count("--video-scale") > 0) return bad("--video-scale works with --video only");
  }
  out = o;
  if (write_settings) {
    text = default_settings_path();
    return CommandLine::write_settings;
  }
  return CommandLine::run;
}

}  // namespace pc::machine
