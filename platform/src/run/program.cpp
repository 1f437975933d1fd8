// The program's frame: reads the command line, checks every output before the game
// starts, runs the game on the chosen backend, and ends the run the same way whatever
// ended it (the game's return, halt, the end of the key script, a limit, a signal).
#include "platform/program.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "clock/costs.h"
#include "clock/vclock.h"
#include "control/run_control.h"
#include "control/shown.h"
#include "files/host_file.h"
#include "files/output_path.h"
#include "machine/backend.h"
#include "machine/machine.h"
#include "run/command_line.h"
#include "run/settings_writer.h"
#include "script/key_script.h"
#include "script/recorder.h"
#include "speaker/wav.h"
#include "terminal/terminal.h"
#include "trace/trace_writer.h"
#include "video/video_kind.h"
#include "video/video_out.h"
#if VANTU_HAVE_SDL
#include "run/window_plugin.h"
#endif

namespace pc {
namespace {

int usage_error(const std::string& message) {
  std::fprintf(stderr, "vantu6: %s\n", message.c_str());
  return 2;
}

// True when path reaches the key script itself (a trace written over it would destroy it).
bool is_the_input(const std::string& path, const machine::Options& o) {
  if (o.input.empty()) return false;
  std::error_code error;
  return std::filesystem::equivalent(machine::fs_path(o.input), machine::fs_path(path), error);
}

bool not_the_input(const std::string& path, const char* what, const machine::Options& o, std::string& error) {
  if (!is_the_input(path, o)) return true;
  error = std::string("the ") + what + " " + machine::shown(path) + " would overwrite the key script";
  return false;
}

struct NamedOutput {
  const char* what;
  std::string path;
};

// Two outputs that reach one file would write over each other: refused, links followed.
// Two snapshots too (the later one would replace the earlier one, which the player asked
// for); a key script's many snapshots are compared by one key each, the other outputs
// (a few) with every output.
bool no_shared_output(const std::vector<NamedOutput>& outputs, std::string& error) {
  auto clash = [&](const NamedOutput& a, const NamedOutput& b) {
    error = std::string("the ") + a.what + " " + machine::shown(a.path) + " and the " + b.what + " " +
            machine::shown(b.path) + " are one file";
    return false;
  };
  std::map<std::string, std::size_t> snapshots;  // key -> the first snapshot reaching it
  for (std::size_t a = 0; a < outputs.size(); ++a) {
    if (std::string(outputs[a].what) != "snapshot") continue;
    const std::string key = machine::output_key(outputs[a].path);
    if (key.empty()) continue;
    if (const auto [it, fresh] = snapshots.emplace(key, a); !fresh) return clash(outputs[it->second], outputs[a]);
  }
  for (std::size_t a = 0; a < outputs.size(); ++a) {
    if (std::string(outputs[a].what) == "snapshot") continue;
    for (std::size_t b = 0; b < outputs.size(); ++b) {
      if (b == a || (b < a && std::string(outputs[b].what) != "snapshot")) continue;
      if (machine::same_output(outputs[a].path, outputs[b].path))
        return clash(outputs[std::min(a, b)], outputs[std::max(a, b)]);
    }
  }
  return true;
}

// Every file the run will write, checked before anything is written.
bool outputs_ok(const machine::Options& o, const machine::KeyScript* script, std::string& error) {
  std::vector<NamedOutput> outputs;
  for (const machine::SnapRequest& s : o.snaps) {
    if (!machine::output_path_ok(s.file, "snapshot", error)) return false;
    if (!not_the_input(s.file, "snapshot", o, error)) return false;
    outputs.push_back({"snapshot", s.file});
  }
  if (script != nullptr) {
    for (const machine::ScriptLine& line : script->lines) {
      for (const machine::ScriptItem& item : line.items) {
        if (item.is_snap &&
            (!machine::output_path_ok(item.file, "snapshot", error) || !not_the_input(item.file, "snapshot", o, error))) {
          error = machine::shown(script->file) + ":" + std::to_string(line.line_no) + ": " + error;
          return false;
        }
        if (item.is_snap) outputs.push_back({"snapshot", item.file});
      }
    }
  }
  if (!o.wav.empty() && (!not_the_input(o.wav, "WAV file", o, error) || !machine::check_wav_path(o.wav, error)))
    return false;
  if (!o.trace.empty() &&
      (!machine::output_path_ok(o.trace, "trace file", error) || !not_the_input(o.trace, "trace file", o, error)))
    return false;
  if (!o.record.empty() &&
      (!machine::output_path_ok(o.record, "recording", error) || !not_the_input(o.record, "recording", o, error)))
    return false;
  if (!o.video.empty()) {
    machine::VideoKind kind{};
    if (!machine::video_kind_for(o.video, o.video_lossless, kind, error)) return false;
    if (!machine::video_built()) {
      error = "--video: this vantu6 was built without the video (VANTU_WITH_VIDEO)";
      return false;
    }
    if (!machine::output_path_ok(o.video, "video", error) || !not_the_input(o.video, "video", o, error)) return false;
    outputs.push_back({"video", o.video});
  }
  if (!o.wav.empty()) outputs.push_back({"WAV file", o.wav});
  if (!o.trace.empty()) outputs.push_back({"trace file", o.trace});
  if (!o.record.empty()) outputs.push_back({"recording", o.record});
  return no_shared_output(outputs, error);
}

std::unique_ptr<machine::Backend> make_backend(const machine::Options& o, std::string& reason) {
  if (o.headless) return machine::make_headless_backend(o);
#if VANTU_HAVE_SDL
  // The window backend is a module of its own, loaded only now.
  return machine::load_window_backend(o, reason);
#elif VANTU_HAVE_WEB
  (void)reason;
  return machine::make_web_backend(o);
#else
  reason = "built without the window; use --headless";
  return nullptr;
#endif
}

}  // namespace

int run_program(int argc, char** argv, void (*game_main)()) {
  machine::open_standard_descriptors();
  machine::install_stop_handlers();
  // The run's machine: every service's state, current on this thread until the return.
  machine::ScopedMachine the_machine;

  machine::Options o;
  std::string text;
  switch (machine::parse_command_line(argc, argv, o, text)) {
    case machine::CommandLine::answered:
      std::fputs(text.c_str(), stdout);
      return 0;
    case machine::CommandLine::usage_error:
      return usage_error(text);
    case machine::CommandLine::write_settings: {
      std::string error = "there is no home folder for the settings file";
      if (text.empty() || !machine::write_new_settings_file(text, error)) {
        std::fprintf(stderr, "vantu6: %s\n", error.c_str());
        return 4;  // an output that could not be written
      }
      std::printf("%s\n", text.c_str());
      return 0;
    }
    case machine::CommandLine::run:
      break;
  }

  machine::KeyScript script;
  const machine::KeyScript* loaded = nullptr;
  if (!o.input.empty()) {
    std::string error;
    if (!machine::load_key_script(o.input, script, error)) {
      // A stop signal while a FIFO waited for its writer ends as any stop does.
      if (const int stopped = machine::stop_requested()) return stopped;
      return usage_error(error);
    }
    loaded = &script;
    // A recorded session carries its seed, machine and start; the command line still wins.
    if (!o.seed && script.seed) o.seed = script.seed;
    if (script.skip_opening) o.skip_opening = true;
    // A recording's machine is the game's own; the settings file's is only a preference.
    const bool machine_chosen =
        o.machine != "default" && std::find(o.from_settings.begin(), o.from_settings.end(), "machine") == o.from_settings.end();
    if (script.machine && !machine_chosen) {
      if (!machine::select_costs(*script.machine))
        return usage_error(machine::shown(o.input) + ": unknown machine '" + machine::shown(*script.machine) + "' (one of: " +
                           machine::cost_profile_names() + ")");
      o.machine = *script.machine;
    }
  }
  // A recording must name the seed the game will use, so fix the time-of-day seed now.
  if (!o.record.empty() && !o.seed) o.seed = static_cast<std::uint32_t>(std::time(nullptr)) & 0xffffu;
  machine::set_options(o);
  machine::set_loaded_key_script(loaded);

  std::string error;
  if (!outputs_ok(o, loaded, error)) return usage_error(error);

  std::unique_ptr<machine::Backend> backend = make_backend(o, error);
  if (!backend) return usage_error(error);

  // The video is written as the run goes: opened now (a FIFO waits for its reader).
  if (!backend->open_outputs(error)) {
    if (const int stopped = machine::stop_requested()) return stopped;
    return usage_error(error);
  }
  // The recording is only checked here (it is written at the end), so nothing is left to
  // remove when it is refused; the trace is opened last.
  if (!o.record.empty() && !machine::record_open(o.record, *o.seed, error)) return usage_error(error);
  if (!o.trace.empty()) {
    machine::TraceSettings settings;
    settings.tones = o.trace_tones;
    settings.text = o.trace_text;
    settings.watched = !o.headless;
    if (!machine::trace_open(o.trace, settings, error)) {
      // A stop while a FIFO waited for its reader ends as any stop does.
      if (const int stopped = machine::stop_requested()) return stopped;
      return usage_error(error);
    }
  }

  machine::set_current_backend(backend.get());
  int status = 0;
  try {
    game_main();
  } catch (const machine::RunEnded& e) {
    status = e.status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vantu6: internal error: %s\n", e.what());
    status = 70;
  }
  try {
    backend->finish();
  } catch (const machine::RunEnded& e) {
    if (status == 0) status = e.status;
  }
  machine::set_current_backend(nullptr);
  machine::set_deadline_ns(UINT64_MAX);
  std::fflush(stdout);
  machine::trace_close();
  if (!machine::record_close(error)) {
    std::fprintf(stderr, "vantu6: %s\n", error.c_str());
    machine::note_output_failure();
  }
  machine::terminal_restore();
  if (status == 0 && machine::output_failed()) status = 4;
  // A stop asked for while the outputs were finished (a FIFO waiting for its reader)
  // ends the run as a stop during the game does.
  if (const int stopped = machine::stop_requested()) status = stopped;
#if VANTU_HAVE_WEB
  // On a page the run comes back through the browser's event loop, not to a C runtime
  // that would exit: the page is told here that it ended, and with what status.
  if (!o.headless) machine::page_run_ended(status);
#endif
  return status;
}

bool skip_opening() { return machine::options().skip_opening; }

void halt(int status) { throw machine::RunEnded{status}; }

}  // namespace pc
