// The .jhf reader: tolerant of run-on lines and CR line ends, strict about counts
// and coordinate characters, so a damaged file is an error and never a crash.
#include "graphics/hershey.h"

#include <array>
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
  // Where each glyph's points and stroke ends start in the font's storage, and how many
  // strokes it has: the views are made once the storage no longer grows.
  struct Place {
    std::size_t first_point = 0, first_end = 0, strokes = 0;
  };
  std::array<Place, 95> places{};
  font.points.reserve(text.size() / 2);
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
    for (int k = 0; k < count; ++k) {
      const char a = data[2 * k], b = data[2 * k + 1];
      if (a < ' ' || a > '~' || b < ' ' || b > '~') {
        error = "bad coordinate in the glyph at line " + std::to_string(first_line);
        return std::nullopt;
      }
    }
    if (index < font.glyphs.size()) {
      HersheyGlyph& g = font.glyphs[index];
      Place& place = places[index];
      g.present = true;
      g.left = data[0] - 'R';
      g.right = data[1] - 'R';
      place.first_point = font.points.size();
      place.first_end = font.ends.size();
      // The pen goes up at " R": a stroke runs from one lift to the next (empty ones dropped).
      for (int k = 1, from = 1; k <= count; ++k) {
        if (k < count && !(data[2 * k] == ' ' && data[2 * k + 1] == 'R')) continue;
        if (k > from) {
          for (int q = from; q < k; ++q)
            font.points.push_back(
                {static_cast<std::int8_t>(data[2 * q] - 'R'), static_cast<std::int8_t>(data[2 * q + 1] - 'R')});
          font.ends.push_back(static_cast<std::uint16_t>(font.points.size() - place.first_point));
          ++place.strokes;
        }
        from = k + 1;
      }
    }
    ++index;
    ++records;
  }
  if (records == 0) {
    error = "holds no glyphs";
    return std::nullopt;
  }
  for (std::size_t i = 0; i < font.glyphs.size(); ++i)
    if (font.glyphs[i].present)
      font.glyphs[i].strokes = HersheyStrokes(font.points.data() + places[i].first_point,
                                              font.ends.data() + places[i].first_end, places[i].strokes);
  return font;
}

bool read_jhf(const std::string& path, std::string& text, std::string& error) {
  // The largest Hershey face is some 60 KB: a font file is read only when it is a
  // regular file of a sane size (a FIFO would hang the start-up, a device never end).
  WholeFileRules rules;
  rules.max_bytes = kMaxFontBytes;
  std::string why;
  if (!read_whole_file(path, rules, text, why)) {
    error = "cannot read " + shown(path) + ": " + why;
    return false;
  }
  return true;
}

std::optional<HersheyFont> load_jhf(const std::string& path, std::string& error) {
  std::string text, why;
  if (!read_jhf(path, text, error)) return std::nullopt;
  auto font = parse_jhf(text, why);
  if (!font) error = shown(path) + ": " + why;
  return font;
}

}  // namespace pc::machine
