// The stroked fonts: the Hershey faces standing in for the game's seven stroked
// fonts, their search path and their size ladder.
#include "graphics/stroked_fonts.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "control/shown.h"
#include "files/data_dir.h"
#include "graphics/stroked_tables.h"
#include "graphics/text.h"

namespace pc::machine {
namespace {

struct FontSpec {
  int font;
  const char* file;
  // Pixels per font unit at size 1. Chosen so that every text the game draws in the
  // font fits where the game puts it: the tightest are "Rockets Reloaded!" (complex 1)
  // in the 120-pixel box at the foot of the screen, the stage headings (sans-serif 1)
  // between x 10 and 240, the about screen (triplex script 2) and the quotes and
  // messages (triplex 1 and 3) within 640 pixels, "X-Investigation" (bold 5) and
  // "Shooting Series" (gothic 8) across the screen, and the sight "< + >" (european 8)
  // about as wide as the lock window's 200 pixels.
  double unit_px;
};

constexpr FontSpec kFonts[] = {
    {1, "rowmant.jhf", 0.37},    // triplex
    {3, "futural.jhf", 0.50},    // sans-serif
    {4, "gothiceng.jhf", 0.63},  // gothic
    {7, "scriptc.jhf", 0.56},    // triplex script
    {8, "timesr.jhf", 0.36},     // complex
    {9, "futuram.jhf", 0.47},    // european
    {10, "timesrb.jhf", 0.90},   // bold
};

// Magnification of each size relative to size 1: larger sizes grow less than in
// proportion, so that size 1 stays readable and size 8 still fits the screen.
constexpr double kSizeLadder[10] = {1.0, 1.33, 1.67, 2.0, 2.5, 3.0, 3.5, 4.0, 5.0, 6.0};

StrokedFonts& loaded() { return loaded_stroked_fonts(); }

bool exists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

std::vector<std::string> search_dirs() {
  std::vector<std::string> dirs{"."};
  dirs.insert(dirs.end(), font_search_dirs().begin(), font_search_dirs().end());
  return dirs;
}

}  // namespace

std::vector<std::string> default_font_search_dirs() {
  std::vector<std::string> dirs;
  if (const char* env = std::getenv("VANTU_FONT_DIR"); env && *env) dirs.emplace_back(env);
  if (std::string system = built_font_dir(); !system.empty()) dirs.push_back(std::move(system));
  return dirs;
}

const char* stroked_font_file(int font) {
  for (const FontSpec& f : kFonts)
    if (f.font == font) return f.file;
  return nullptr;
}

#ifndef VANTU_STROKED_TABLES_GENERATED
std::span<const BuiltinStrokedFont> builtin_stroked_fonts() { return {}; }
#endif

HersheyFont builtin_font(const BuiltinStrokedFont& f) {
  HersheyFont font;
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    const BuiltinGlyph& b = f.glyphs[i];
    HersheyGlyph& g = font.glyphs[i];
    g.present = b.present;
    g.left = b.left;
    g.right = b.right;
    g.strokes = HersheyStrokes(f.points + b.first_point, f.ends + b.first_end, b.strokes);
  }
  return font;
}

bool load_stroked_fonts(std::string& failed_file, std::string& reason) {
  const std::vector<std::string> dirs = search_dirs();
  StrokedFonts fonts;
  for (const FontSpec& f : kFonts) {
    std::string path;
    for (const std::string& d : dirs) {
      const std::string candidate = d + "/" + f.file;
      if (exists(candidate)) {
        path = candidate;
        break;
      }
    }
    if (path.empty()) {
      failed_file = f.file;
      reason = "not found";
      return false;
    }
    // The first file found is the one used: a damaged copy in the current directory is
    // an error, not a reason to look further.
    std::string text, error;
    if (!read_jhf(path, text, error)) {
      failed_file = path;
      reason = error;
      return false;
    }
    // The same text as the build read gives the glyphs the build parsed into tables;
    // any other copy (a font given in the current directory or a font folder) is parsed.
    const BuiltinStrokedFont* built = nullptr;
    for (const BuiltinStrokedFont& b : builtin_stroked_fonts())
      if (std::string_view(b.file) == f.file && b.text == text) built = &b;
    if (built) {
      fonts[f.font] = std::make_shared<const HersheyFont>(builtin_font(*built));
      continue;
    }
    auto font = parse_jhf(text, error);
    if (!font) {
      failed_file = path;
      reason = shown(path) + ": " + error;
      return false;
    }
    fonts[f.font] = std::make_shared<const HersheyFont>(std::move(*font));
  }
  loaded() = std::move(fonts);
  forget_stroked_pictures();
  return true;
}

const HersheyFont* stroked_font(int font) {
  auto it = loaded().find(font);
  return it == loaded().end() ? nullptr : it->second.get();
}

double stroked_scale(int font, int size) {
  double unit = 0.4;
  for (const FontSpec& f : kFonts)
    if (f.font == font) unit = f.unit_px;
  const int s = std::clamp(size, 1, 10);
  return unit * kSizeLadder[s - 1];
}

}  // namespace pc::machine
