// The settings file read through CLI11's INI reader, each line checked against the
// option table so that a mistake names its file and line.
#include "run/settings_file.h"

#include <sstream>

#include "control/shown.h"
#include "files/user_folders.h"
#include "files/whole_file.h"
#include "run/nearest_names.h"
#include "run/option_table.h"

namespace pc::machine {
namespace {

constexpr std::size_t kMaxSettingsBytes = 64 * 1024;  // a few dozen lines are a whole file

const OptionSpec* find_option(const std::string& name) {
  for (const OptionSpec& o : option_table())
    if (o.name == name || o.old_name == name) return &o;
  return nullptr;
}

std::vector<std::string> setting_names() {
  std::vector<std::string> names;
  for (const OptionSpec& o : option_table())
    if (o.setting) names.push_back(o.name);
  return names;
}

std::string trimmed(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t\r");
  // A string of nothing but blanks has no first character to keep, and substr would throw on npos.
  if (a == std::string::npos) return "";
  const std::size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// What is wrong with one setting, or empty.
// Names and values are shown escaped and cut (control/shown.h): a shared settings file
// must not send commands to the terminal that shows its mistakes.
std::string check_setting(const CLI::ConfigItem& item) {
  if (!item.parents.empty()) return "'" + shown(item.fullname()) + "' is not a setting (the file has no sections)";
  const OptionSpec* spec = find_option(item.name);
  if (spec == nullptr) return "'" + shown(item.name) + "' is not a setting" + did_you_mean(item.name, setting_names());
  if (!spec->setting) return "'" + item.name + "' is for the command line only, not a setting";
  if (item.inputs.size() != 1) {
    std::string given;
    for (const std::string& v : item.inputs) given += (given.empty() ? "" : " ") + v;
    return item.name + " wants one value, not '" + shown(given) + "' (a comment after a value starts with ;)";
  }
  const std::string& value = item.inputs.front();
  if (spec->flag != nullptr) {
    try {
      CLI::detail::to_flag_value(value);
    } catch (const std::exception&) {
      return item.name + " wants true or false, not '" + shown(value) + "'";
    }
    return "";
  }
  Options scratch;
  std::string error;
  if (!spec->set(value, scratch, error)) return item.name + " " + error;
  return "";
}

}  // namespace

SettingsFile::SettingsFile(const CLI::App& app, std::string default_path)
    : app_(app), default_path_(std::move(default_path)) {}

std::vector<CLI::ConfigItem> SettingsFile::from_config(std::istream& input) const {
  const CLI::Option* config = app_.get_config_ptr();
  const bool given = config != nullptr && config->count() > 0;
  // Tests and demos stay reproducible: a headless run reads only the file it is given.
  if (!given && app_.count("--headless") > 0) return {};
  const std::string file = given ? config->results().front() : default_path_;
  file_read_ = file;
  (void)input;  // the text take() read, not a second open of the file
  std::istringstream lines(taken_ == file ? taken_text_ : std::string());
  // An editor's UTF-8 byte-order mark is no part of the first setting's name.
  if (lines.str().compare(0, 3, "\xef\xbb\xbf") == 0) lines.seekg(3);

  std::vector<CLI::ConfigItem> items;
  std::map<std::string, int> line_of;
  int line_no = 0;
  for (std::string line; std::getline(lines, line);) {
    ++line_no;
    const std::string where = shown(file) + ":" + std::to_string(line_no) + ": ";
    const std::string text = trimmed(line);
    if (text.empty() || text[0] == '#' || text[0] == ';') continue;
    if (text[0] == '[') throw CLI::ConfigError(where + "the settings file has no sections, not '" + shown(text) + "'");
    std::istringstream one(text);
    std::vector<CLI::ConfigItem> found = CLI::ConfigINI::from_config(one);
    // CLI11 skips lines too short to mean anything; here they are mistakes too.
    if (found.empty()) throw CLI::ConfigError(where + "'" + shown(text) + "' is not a setting");
    for (CLI::ConfigItem& item : found) {
      if (const std::string error = check_setting(item); !error.empty()) throw CLI::ConfigError(where + error);
      if (const auto [it, fresh] = line_of.emplace(item.name, line_no); !fresh)
        throw CLI::ConfigError(where + item.name + " is set twice (first on line " + std::to_string(it->second) + ")");
      if (app_.count("--" + item.name) == 0) {
        applied_.insert(item.name);
        lines_[item.name] = line_no;
      }
      items.push_back(std::move(item));
    }
  }
  return items;
}

void SettingsFile::take(std::string& file) const {
  const CLI::Option* config = app_.get_config_ptr();
  const bool given = config != nullptr && config->count() > 0;
  // --help and --version answer whatever the settings file holds: it is not read.
  if (app_.count("--help") > 0 || app_.count("--version") > 0) {
    file.clear();
    return;
  }
  if (given && file.empty()) throw CLI::FileError("--config wants a FILE, not an empty one");
  if (file.empty()) return;
  // Tests and demos stay reproducible: a headless run reads only the file it is given.
  if (!given && app_.count("--headless") > 0) {
    file.clear();
    return;
  }
  if (file == taken_) return;  // CLI11 asks again for the same name
  WholeFileRules rules;
  rules.max_bytes = kMaxSettingsBytes;
  std::string text, why;
  switch (read_optional_file(file, rules, text, why)) {
    case OptionalFile::read:
      taken_ = file;
      taken_text_ = std::move(text);
      return;
    case OptionalFile::missing:
      if (!given) {
        file.clear();  // no settings file of the player's: nothing to read
        return;
      }
      why = "no such file";
      break;
    case OptionalFile::refused: break;
  }
  throw CLI::FileError("cannot read the settings file " + shown(file) + ": " + why);
}

std::string default_settings_path() {
  const std::string config = config_home();
  return config.empty() ? "" : config + "/vantu6/vantu6.ini";
}

}  // namespace pc::machine
