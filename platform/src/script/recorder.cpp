// The session recorder: keys with their virtual times, written as a key script.
#include "script/recorder.h"

#include <cinttypes>
#include <cstdio>
#include <vector>

#include "clock/vclock.h"
#include "run/options.h"
#include "run/output_path.h"

namespace pc::machine {
namespace {

// The letter keys' scan codes, A..Z, as Alt+<letter> sends them.
constexpr std::uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Virtual time in ms with as many decimals as it needs (nanoseconds at most), so that a
// replay delivers each key at exactly the moment it was typed.
std::string time_text(std::uint64_t t_ns) {
  char buf[48];
  const std::uint64_t frac = t_ns % kNsPerMs;
  if (frac == 0) {
    std::snprintf(buf, sizeof buf, "%" PRIu64, t_ns / kNsPerMs);
    return buf;
  }
  std::snprintf(buf, sizeof buf, "%" PRIu64 ".%06" PRIu64, t_ns / kNsPerMs, frac);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  return s;
}

}  // namespace

std::string key_token(std::uint8_t ascii, std::uint8_t scan) {
  if (ascii != 0) {
    switch (ascii) {
      case 13: return "Enter";
      case 27: return "Esc";
      case 32: return "Space";
      case 9: return "Tab";
      case 8: return "Backspace";
      default: break;
    }
    // '#' would start a comment.
    if (ascii > 32 && ascii < 127 && ascii != '#') return std::string(1, static_cast<char>(ascii));
    return "byte:" + std::to_string(ascii);
  }
  switch (scan) {
    case 72: return "Up";
    case 80: return "Down";
    case 75: return "Left";
    case 77: return "Right";
    case 113: return "Alt+F10";
    case 129: return "Alt+0";
    default: break;
  }
  if (scan >= 59 && scan <= 68) return "F" + std::to_string(scan - 58);
  if (scan >= 120 && scan <= 128) return "Alt+" + std::to_string(scan - 119);
  for (int n = 0; n < 26; ++n) {
    if (kLetterScan[n] == scan) return std::string("Alt+") + static_cast<char>('A' + n);
  }
  return "ext:" + std::to_string(scan);
}

bool record_open(const std::string& path, std::uint32_t seed, std::string& error) {
  if (!output_path_ok(path, "recording", error)) return false;
  Recording& r = recording();
  r = Recording{};
  r.on = true;
  r.path = path;
  r.seed = seed;
  return true;
}

void record_key(std::uint64_t t_ns, std::uint8_t ascii, std::uint8_t scan) {
  Recording& r = recording();
  if (r.on) r.keys.push_back(Recording::Key{t_ns, ascii, scan});
}

bool record_on() { return recording().on; }

bool record_close(std::string& error) {
  Recording& r = recording();
  if (!r.on) return true;
  r.on = false;
  const Options& o = options();
  // The seed, the machine and the start make the replay the same game.
  std::string text = "# Keys of a vantu6 session; replay: vantu6 --headless --input FILE\n";
  text += "seed " + std::to_string(r.seed) + "\n";
  text += "machine " + o.machine + "\n";
  if (o.skip_opening) text += "skip-opening\n";
  for (const Recording::Key& k : r.keys) text += time_text(k.t_ns) + " " + key_token(k.ascii, k.scan) + "\n";
  r.keys.clear();
  return write_file_whole(r.path, text, "recording", error);
}

}  // namespace pc::machine
