// The .jhf reader: tolerant of run-on lines and CR line ends, strict about counts
// and coordinate characters, so a damaged file is an error and never a crash.
#include "graphics/hershey.h"

#include "files/whole_file.h"
#include "run/shown.h"

namespace pc::machine {
namespace {

constexpr std::size_t kMaxFontBytes = 1024 * 1024;

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(cur);
      cur.clear();
    } else if (c != '\r') {
      cur += c;
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

bool blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

// A fixed-width number field: digits, optionally padded with blanks.
bool parse_field(const std::string& field, int& value) {
  bool any = false;
  value = 0;
  for (char c : field) {
    if (c == ' ') {
      if (any) return false;  // blanks only before the digits
      continue;
    }
    if (c < '0' || c > '9') return false;
    any = true;
    value = value * 10 + (c - '0');
    if (value > 100000) return false;
  }
  return any;
}

}  // namespace

std::optional<HersheyFont> parse_jhf(const std::string& text, std::string& error) {
  const std::vector<std::string> lines = split_lines(text);
  HersheyFont font;
  std::size_t index = 0;  // next glyph slot
  std::size_t li = 0;
  int records = 0;
  while (li < lines.size()) {
    if (blank(lines[li])) {
      ++li;
      continue;
    }
    const std::size_t first_line = li + 1;
    const std::string& head = lines[li];
    int count = 0;
    if (head.size() < 8 || !parse_field(head.substr(5, 3), count) || count < 1) {
      error = "bad glyph header at line " + std::to_string(first_line);
      return std::nullopt;
    }
    // The pairs may continue on the following lines.
    std::string data = head.substr(8);
    ++li;
    while (data.size() < static_cast<std::size_t>(2 * count) && li < lines.size()) data += lines[li++];
    if (data.size() < static_cast<std::size_t>(2 * count)) {
      error = "glyph at line " + std::to_string(first_line) + " is cut short";
      return std::nullopt;
    }
    HersheyGlyph g;
    g.present = true;
    for (int k = 0; k < count; ++k) {
      const char a = data[2 * k], b = data[2 * k + 1];
      if (a < ' ' || a > '~' || b < ' ' || b > '~') {
        error = "bad coordinate in the glyph at line " + std::to_string(first_line);
        return std::nullopt;
      }
      if (k == 0) {
        g.left = a - 'R';
        g.right = b - 'R';
        continue;
      }
      if (a == ' ' && b == 'R') {
        if (!g.strokes.empty() && !g.strokes.back().empty()) g.strokes.emplace_back();
        continue;
      }
      if (g.strokes.empty()) g.strokes.emplace_back();
      g.strokes.back().push_back({a - 'R', b - 'R'});
    }
    while (!g.strokes.empty() && g.strokes.back().empty()) g.strokes.pop_back();
    if (index < font.glyphs.size()) font.glyphs[index] = std::move(g);
    ++index;
    ++records;
  }
  if (records == 0) {
    error = "holds no glyphs";
    return std::nullopt;
  }
  return font;
}

std::optional<HersheyFont> load_jhf(const std::string& path, std::string& error) {
  // The largest Hershey face is some 60 KB: a font file is read only when it is a
  // regular file of a sane size (a FIFO would hang the start-up, a device never end).
  WholeFileRules rules;
  rules.max_bytes = kMaxFontBytes;
  std::string text, why;
  if (!read_whole_file(path, rules, text, why)) {
    error = "cannot read " + shown(path) + ": " + why;
    return std::nullopt;
  }
  auto font = parse_jhf(text, why);
  if (!font) error = shown(path) + ": " + why;
  return font;
}

}  // namespace pc::machine
