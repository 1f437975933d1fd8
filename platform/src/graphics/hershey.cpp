// The .jhf reader: tolerant of run-on lines and CR line ends, strict about counts
// and coordinate characters, so a damaged file is an error and never a crash.
#include "graphics/hershey.h"

#include <string_view>

#include "control/shown.h"
#include "files/whole_file.h"

namespace pc::machine {
namespace {

constexpr std::size_t kMaxFontBytes = 1024 * 1024;

// The lines of the text, every CR left out (kept in `clean`, which the views point into).
std::vector<std::string_view> split_lines(const std::string& text, std::string& clean) {
  clean.reserve(text.size());
  for (char c : text)
    if (c != '\r') clean += c;
  std::vector<std::string_view> lines;
  lines.reserve(128);
  const std::string_view all(clean);
  std::size_t at = 0;
  while (at < all.size()) {
    const std::size_t end = all.find('\n', at);
    if (end == std::string_view::npos) {
      lines.push_back(all.substr(at));
      break;
    }
    lines.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

bool blank(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

// A fixed-width number field: digits, optionally padded with blanks.
bool parse_field(std::string_view field, int& value) {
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
  std::string clean;
  const std::vector<std::string_view> lines = split_lines(text, clean);
  HersheyFont font;
  std::string run_on;  // a record's pairs gathered from several lines
  std::size_t index = 0;  // next glyph slot
  std::size_t li = 0;
  int records = 0;
  while (li < lines.size()) {
    if (blank(lines[li])) {
      ++li;
      continue;
    }
    const std::size_t first_line = li + 1;
    const std::string_view head = lines[li];
    int count = 0;
    if (head.size() < 8 || !parse_field(head.substr(5, 3), count) || count < 1) {
      error = "bad glyph header at line " + std::to_string(first_line);
      return std::nullopt;
    }
    // The pairs may continue on the following lines.
    std::string_view data = head.substr(8);
    ++li;
    if (data.size() < static_cast<std::size_t>(2 * count) && li < lines.size()) {
      run_on.assign(data);
      while (run_on.size() < static_cast<std::size_t>(2 * count) && li < lines.size()) run_on += lines[li++];
      data = run_on;
    }
    if (data.size() < static_cast<std::size_t>(2 * count)) {
      error = "glyph at line " + std::to_string(first_line) + " is cut short";
      return std::nullopt;
    }
    HersheyGlyph g;
    g.present = true;
    // The pairs checked first, and the strokes counted, so that each stroke's points
    // go into room made once (a font has thousands of them).
    std::size_t strokes = 0;
    bool pen_lifted = true;
    for (int k = 0; k < count; ++k) {
      const char a = data[2 * k], b = data[2 * k + 1];
      if (a < ' ' || a > '~' || b < ' ' || b > '~') {
        error = "bad coordinate in the glyph at line " + std::to_string(first_line);
        return std::nullopt;
      }
      if (k == 0) continue;
      const bool lift = a == ' ' && b == 'R';
      if (!lift && pen_lifted) ++strokes;
      pen_lifted = lift;
    }
    g.left = data[0] - 'R';
    g.right = data[1] - 'R';
    g.strokes.resize(strokes);
    // The pen goes up at " R": a stroke runs from one lift to the next (empty ones dropped).
    std::size_t stroke = 0;
    for (int k = 1, from = 1; k <= count; ++k) {
      if (k < count && !(data[2 * k] == ' ' && data[2 * k + 1] == 'R')) continue;
      if (k > from) {
        std::vector<HersheyPoint>& points = g.strokes[stroke++];
        points.reserve(static_cast<std::size_t>(k - from));
        for (int q = from; q < k; ++q) points.push_back({data[2 * q] - 'R', data[2 * q + 1] - 'R'});
      }
      from = k + 1;
    }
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
