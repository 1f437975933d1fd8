// The command line: the options of the window and headless runs, read with CLI11.
#include <CLI/CLI.hpp>

#include "run/command_line.h"
#include "clock/costs.h"

namespace pc::machine {
namespace {

// Default-constructed until set_options runs. options() hands out a reference to this object, so a
// later set_options also changes what earlier callers see through theirs.
Options g_options;

// Larger limits are surely typos, and keep nanosecond sums far from overflow.
constexpr std::uint64_t kMaxMs = 1'000'000'000'000ULL;

// Accepts plain decimal digits only: a sign, a space or an empty string fails, and value is left
// untouched on failure. max must be at least 9, or max - d below would wrap around.
bool parse_number(const std::string& s, std::uint64_t max, std::uint64_t& value) {
  if (s.empty() || s.size() > 20) return false;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    const auto d = static_cast<std::uint64_t>(c - '0');
    // Tests v * 10 + d > max without computing it, so nothing can overflow. With max 16, "16"
    // passes (1 > 10 / 10 is false), while "17" fails (1 > 9 / 10, which is 0).
    if (v > (max - d) / 10) return false;
    v = v * 10 + d;
  }
  value = v;
  return true;
}

}  // namespace

const Options& options() { return g_options; }
void set_options(const Options& options) { g_options = options; }

// Parses into a local copy, so out changes only when the result is run. Otherwise text holds the
// help, the version or a one-line error for the caller to print.
CommandLine parse_command_line(int argc, const char* const* argv, Options& out, std::string& text) {
  Options o;
  // Numbers arrive as text so that parse_number applies its own strict rules and ranges. An empty
  // string means the option was not given.
  std::string seed, max_ms, scale;
  std::vector<std::string> snaps;

  CLI::App app{"Vantu VI of the Shooting Series: steer the XIA, fire at the UFO.", "vantu6"};
  app.set_version_flag("--version", std::string("vantu6 ") + VANTU_VERSION);
  app.add_flag("--headless", o.headless, "Run on the virtual clock with no window and no sound device");
  app.add_option("--seed", seed, "Seed the random generator with N (0..4294967295) instead of the time of day")
      ->type_name("N");
  app.add_option("--input", o.input, "Take the keys from a key script (also in the window: a scripted demo)")
      ->type_name("FILE");
  app.add_option("--trace", o.trace, "Write a trace of the run (JSON Lines)")->type_name("FILE");
  app.add_flag("--trace-tones", o.trace_tones, "Add a tone event at every change of the speaker");
  app.add_flag("--trace-text", o.trace_text, "Add a text event for every outtextxy");
  // Without allow_extra_args(false), a vector option would also take the arguments that follow it;
  // here each --snap takes exactly one.
  app.add_option("--snap", snaps, "PNG of the screen at virtual time MS, or at the end (end:FILE); repeatable")
      ->type_name("MS:FILE")
      ->allow_extra_args(false);
  app.add_option("--wav", o.wav, "Write the speaker's sound as a 48 kHz WAV file (headless)")->type_name("FILE");
  app.add_option("--max-ms", max_ms, "Stop a headless run after N virtual milliseconds (exit status 3)")
      ->type_name("N");
  app.add_option("--machine", o.machine, "The modelled PC: " + cost_profile_names())->type_name("NAME");
  app.add_option("--record", o.record, "Write the keys typed, with their times and the seed, as a key script")
      ->type_name("FILE");
  app.add_option("--scale", scale, "Scale the picture by N (default: the largest whole factor that fits)")
      ->type_name("N");
  app.add_flag("--fullscreen", o.fullscreen, "Start in full screen");
  app.add_flag("--mute", o.mute, "No sound");
  app.add_flag("--skip-opening", o.skip_opening, "Start at the main menu (a test and demo aid)");

  // CLI11 reports help and version by throwing, and both types derive from ParseError, so their
  // handlers must come before the general one.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    text = app.help();
    return CommandLine::answered;
  } catch (const CLI::CallForVersion& e) {
    text = std::string(e.what()) + "\n";
    return CommandLine::answered;
  } catch (const CLI::ParseError& e) {
    text = std::string(e.what()) + " (see --help)";
    return CommandLine::usage_error;
  }

  auto bad = [&](const std::string& what) {
    text = what;
    return CommandLine::usage_error;
  };
  std::uint64_t n = 0;
  if (!seed.empty()) {
    // o.seed is set only here, so an empty optional still tells later code that no seed was given.
    if (!parse_number(seed, 0xffffffffULL, n)) return bad("--seed wants a number 0..4294967295, not '" + seed + "'");
    o.seed = static_cast<std::uint32_t>(n);
  }
  if (!max_ms.empty()) {
    if (!parse_number(max_ms, kMaxMs, n)) return bad("--max-ms wants a number of milliseconds, not '" + max_ms + "'");
    o.max_ms = n;
  }
  if (!scale.empty()) {
    if (!parse_number(scale, 16, n)) return bad("--scale wants a whole factor 1..16 (0: fit), not '" + scale + "'");
    o.scale = static_cast<int>(n);
  }
  for (const std::string& s : snaps) {
    // Only the first colon splits, so the file name may hold more: "500:a:b.png" means 500 ms and
    // "a:b.png". An empty time, as in ":a.png", is refused by parse_number.
    const std::size_t colon = s.find(':');
    SnapRequest r;
    if (colon == std::string::npos || colon + 1 == s.size())
      return bad("--snap wants MS:FILE or end:FILE, not '" + s + "'");
    const std::string when = s.substr(0, colon);
    r.file = s.substr(colon + 1);
    if (when == "end") {
      r.at_end = true;
    } else if (parse_number(when, kMaxMs, n)) {
      r.time_ms = n;
    } else {
      return bad("--snap wants MS:FILE or end:FILE, not '" + s + "'");
    }
    o.snaps.push_back(r);
  }
  // Runs for the default name too, so every accepted command line has passed through select_costs.
  if (!select_costs(o.machine)) return bad("unknown --machine '" + o.machine + "' (one of: " + cost_profile_names() + ")");
  if (!o.headless) {
    // These outputs come from the virtual run; a window run would silently not make them.
    if (!o.snaps.empty()) return bad("--snap works with --headless only");
    if (!o.wav.empty()) return bad("--wav works with --headless only");
    // Tests whether a limit is present, not its value, so --max-ms 0 is refused here as well.
    if (o.max_ms) return bad("--max-ms works with --headless only");
  }
  out = o;
  return CommandLine::run;
}

}  // namespace pc::machine
