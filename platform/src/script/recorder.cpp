// The session recorder: keys with their virtual times, written as a key script.
#include "script/recorder.h"

#include <cinttypes>
#include <cstdio>
#include <vector>

#include "clock/vclock.h"
#include "files/output_path.h"
#include "keyboard/key_translate.h"
#include "machine/options.h"
#include "platform/keyboard.h"

namespace pc::machine {
namespace {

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
      case KEY_ENTER: return "Enter";
      case KEY_ESC: return "Esc";
      case ' ': return "Space";
      case KEY_TAB: return "Tab";
      case KEY_BACKSPACE: return "Backspace";
      default: break;
    }
    // '#' would start a comment.
    if (ascii > 32 && ascii < 127 && ascii != '#') return std::string(1, static_cast<char>(ascii));
    return "byte:" + std::to_string(ascii);
  }
  switch (scan) {
    case SCAN_UP: return "Up";
    case SCAN_DOWN: return "Down";
    case SCAN_LEFT: return "Left";
    case SCAN_RIGHT: return "Right";
    case SCAN_ALT_F10: return "Alt+F10";
    default: break;
  }
  if (scan >= SCAN_F1 && scan < SCAN_F1 + 10) return "F" + std::to_string(scan - SCAN_F1 + 1);
  if (const char c = alt_letter_digit(scan)) return std::string("Alt+") + c;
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
