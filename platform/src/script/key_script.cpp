// The key script parser: every line is checked before the game starts, so a typo is a
// usage error naming the line and the token rather than a key that silently never comes.
#include "script/key_script.h"

#include "clock/vclock.h"

#include <cstdio>

#include "control/shown.h"
#include "files/whole_file.h"
#include "keyboard/key_translate.h"
#include "platform/keyboard.h"

namespace pc::machine {
namespace {

// A day of a recorded session at ten keys a second is some 14 MB: more is no key script.
constexpr std::size_t kMaxScriptBytes = 16 * 1024 * 1024;

struct NamedKey {
  const char* name;
  ScriptKey key;
};

// The keys that type a byte carry their own key's scan code too (Enter's key is 28, Esc's
// 1, the space bar 57, Tab 15, Backspace 14), as the PC's buffer holds them.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", {KEY_ENTER, 28}},
    {"Esc", {KEY_ESC, 1}},
    {"Space", {' ', 57}},
    {"Tab", {KEY_TAB, 15}},
    {"Backspace", {KEY_BACKSPACE, 14}},
    {"Up", {KEY_EXTENDED, SCAN_UP}},
    {"Down", {KEY_EXTENDED, SCAN_DOWN}},
    {"Left", {KEY_EXTENDED, SCAN_LEFT}},
    {"Right", {KEY_EXTENDED, SCAN_RIGHT}},
    {"F1", {KEY_EXTENDED, SCAN_F1}},
    {"F2", {KEY_EXTENDED, SCAN_F1 + 1}},
    {"F3", {KEY_EXTENDED, SCAN_F1 + 2}},
    {"F4", {KEY_EXTENDED, SCAN_F1 + 3}},
    {"F5", {KEY_EXTENDED, SCAN_F1 + 4}},
    {"F6", {KEY_EXTENDED, SCAN_F1 + 5}},
    {"F7", {KEY_EXTENDED, SCAN_F1 + 6}},
    {"F8", {KEY_EXTENDED, SCAN_F1 + 7}},
    {"F9", {KEY_EXTENDED, SCAN_F1 + 8}},
    {"F10", {KEY_EXTENDED, SCAN_F1 + 9}},
    {"Alt+F10", {KEY_EXTENDED, SCAN_ALT_F10}},
};

// Folds only ASCII a to z, on both sides, so the result does not depend on the locale.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t n = 0; n < a.size(); ++n) {
    char x = a[n], y = b[n];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

// Decimal digits only, with no sign or spaces; value is written only on success, so a caller's
// default survives a refusal.
bool parse_uint(std::string_view s, std::uint64_t max, std::uint64_t& value) {
  // Twenty digits are the most a 64-bit number needs; leading zeros count towards them.
  if (s.empty() || s.size() > 20) return false;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    const std::uint64_t d = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, so v cannot overflow. With max 255 and v = 25, the digit 5 passes
    // (250 / 10 = 25) and 6 is refused (249 / 10 = 24). The d > max test comes first because max -
    // d would wrap.
    if (d > max || v > (max - d) / 10) return false;
    v = v * 10 + d;
  }
  value = v;
  return true;
}

}  // namespace

// Milliseconds with up to six decimals, to nanoseconds.
bool parse_ms_time(std::string_view s, std::uint64_t& ns) {
  const std::size_t dot = s.find('.');
  std::uint64_t whole = 0;
  // Without a dot substr takes the whole string. Digits are needed before a dot, so ".5" is
  // refused.
  if (!parse_uint(s.substr(0, dot), kLongestRunMs, whole)) return false;
  std::uint64_t frac_ns = 0;
  if (dot != std::string_view::npos) {
    const std::string_view frac = s.substr(dot + 1);
    if (frac.empty() || frac.size() > 6) return false;
    std::uint64_t f = 0;
    if (!parse_uint(frac, 999999, f)) return false;
    // Pads the decimals to six places: "12.5" gives f = 5, multiplied by ten five times to 500000
    // ns, while "12.000005" also gives 5 and stays 5 ns.
    for (std::size_t n = frac.size(); n < 6; ++n) f *= 10;
    frac_ns = f;
  }
  ns = whole * kNsPerMs + frac_ns;
  return true;
}

namespace {

// The tokens are views into the line, so the script's text must outlive them. A # ends the line
// only where a token would start: "a#b" is one token.
std::vector<std::string_view> split_tokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  std::size_t p = 0;
  while (p < line.size()) {
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
    if (p >= line.size() || line[p] == '#') break;
    std::size_t e = p;
    while (e < line.size() && line[e] != ' ' && line[e] != '\t') ++e;
    tokens.push_back(line.substr(p, e - p));
    p = e;
  }
  return tokens;
}

}  // namespace

bool parse_key_token(std::string_view token, ScriptKey& key) {
  // One character stands for itself, so a digit here is a key and not a number. Space, control
  // bytes and everything from 0x7f up are refused and have to be written by name or as byte:N.
  if (token.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(token[0]);
    if (c <= 0x20 || c >= 0x7f) return false;
    key = ScriptKey{c, 0};
    return true;
  }
  for (const NamedKey& k : kNamedKeys) {
    if (same_name(token, k.name)) {
      key = k.key;
      return true;
    }
  }
  // Exactly one character may follow the plus sign; Alt+F10 was already found in the table above.
  if (token.size() == 5 && same_name(token.substr(0, 4), "Alt+")) {
    const std::uint8_t scan = alt_letter_digit_scan(token[4]);
    if (scan == 0) return false;
    key = ScriptKey{KEY_EXTENDED, scan};
    return true;
  }
  std::uint64_t n = 0;
  // Unlike the key names, the byte: and ext: prefixes must be in lower case. A number above 255
  // falls through to the final false.
  if (token.size() > 5 && token.substr(0, 5) == "byte:" && parse_uint(token.substr(5), 255, n)) {
    key = ScriptKey{static_cast<std::uint8_t>(n), 0};
    return true;
  }
  if (token.size() > 4 && token.substr(0, 4) == "ext:" && parse_uint(token.substr(4), 255, n)) {
    key = ScriptKey{0, static_cast<std::uint8_t>(n)};
    return true;
  }
  return false;
}

// Fills a local script and moves it out only at the end, so on a bad line the caller's script is
// untouched and just error is set.
bool parse_key_script(std::string_view text, const std::string& file, KeyScript& script, std::string& error) {
  KeyScript out;
  out.file = file;
  // The time of the previous line when it is known before the run (not after a wait).
  bool time_known = true;
  std::uint64_t known_ns = 0;
  int line_no = 0;
  std::size_t pos = 0;
  // The <= lets an empty text, or the empty piece after a final newline, through as one last blank
  // line, which split_tokens turns into no tokens.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string_view> tokens = split_tokens(line);
    if (tokens.empty()) {
      if (end == text.size()) break;
      continue;
    }
    // Returns false so that each check can set the message and leave in one statement; some pass
    // the whole line as the token.
    auto fail = [&](const char* what, std::string_view token) {
      error = shown(file) + ":" + std::to_string(line_no) + ": " + what + " '" + shown(token) + "'";
      return false;
    };

    // The seed, machine and skip-opening lines are handled before any time is read, so they may
    // stand anywhere and leave the running time alone.
    if (tokens[0] == "seed") {
      std::uint64_t seed = 0;
      if (tokens.size() != 2) return fail("a seed line is `seed N`, not", line);
      if (!parse_uint(tokens[1], 0xffffffffULL, seed)) return fail("bad seed (0..4294967295)", tokens[1]);
      if (out.seed) return fail("a second seed line", line);
      out.seed = static_cast<std::uint32_t>(seed);
      continue;
    }
    if (tokens[0] == "machine") {
      if (tokens.size() != 2) return fail("a machine line is `machine NAME`, not", line);
      if (out.machine) return fail("a second machine line", line);
      out.machine = std::string(tokens[1]);
      continue;
    }
    if (tokens[0] == "skip-opening") {
      if (tokens.size() != 1) return fail("a skip-opening line has nothing after it, not", line);
      // Repeating this line is harmless, so it is accepted, where a second seed or machine line is
      // refused.
      out.skip_opening = true;
      continue;
    }

    ScriptLine sl;
    sl.line_no = line_no;
    const std::string_view when = tokens[0];
    if (when == "wait") {
      sl.when = ScriptWhen::wait;
      // When a wait ends depends on the game, so a following absolute time cannot be compared with
      // what came before; the order check rests until such a time sets known_ns again.
      time_known = false;
    } else if (when[0] == '+') {
      sl.when = ScriptWhen::after;
      if (!parse_ms_time(when.substr(1), sl.time_ns)) return fail("bad relative time", when);
      // The line keeps only its own step, while known_ns adds the steps up: "100 x" then "+50 y"
      // makes 150 ms, after which "120 z" is refused and "150 z" is accepted.
      known_ns += sl.time_ns;
      if (known_ns > kLongestRunMs * kNsPerMs) return fail("time beyond the longest run", when);
    } else if (when[0] >= '0' && when[0] <= '9') {
      sl.when = ScriptWhen::at;
      if (!parse_ms_time(when, sl.time_ns)) return fail("bad time", when);
      if (time_known && sl.time_ns < known_ns) return fail("time before the previous line's time", when);
      time_known = true;
      known_ns = sl.time_ns;
    } else {
      return fail("a line starts with a time (ms, +ms or wait), not", when);
    }
    if (tokens.size() == 1) return fail("no key after the time", when);

    for (std::size_t n = 1; n < tokens.size(); ++n) {
      const std::string_view tok = tokens[n];
      ScriptItem item;
      // Looked at before the key names, since parse_key_token knows nothing of snapshots. The file
      // name ends at the first space or tab, because the line is already split there.
      if (tok.size() >= 5 && tok.substr(0, 5) == "snap:") {
        if (tok.size() == 5) return fail("snap: needs a file name", tok);
        item.is_snap = true;
        item.file = std::string(tok.substr(5));
      } else if (!parse_key_token(tok, item.key)) {
        return fail("unknown key", tok);
      }
      sl.items.push_back(std::move(item));
    }
    out.lines.push_back(std::move(sl));
    if (end == text.size()) break;
  }
  script = std::move(out);
  return true;
}

bool load_key_script(const std::string& path, KeyScript& script, std::string& error) {
  WholeFileRules rules;
  rules.max_bytes = kMaxScriptBytes;
  rules.pipes_too = true;  // --input <(...) and FIFOs: a writer's keys
  std::string text, why;
  if (!read_whole_file(path, rules, text, why)) {
    error = "cannot read the key script " + shown(path) + ": " + why;
    return false;
  }
  // The path doubles as the name in error messages. The parsed script holds its own copies of its
  // strings, so text may go away on return.
  return parse_key_script(text, path, script, error);
}

}  // namespace pc::machine
