// Build-time generator: reads two PC screen fonts (.psf or .psf.gz with a Unicode
// table) and writes a C++ source holding the 8x8 and 8x16 glyph tables in code page 437 order.
// Two more fonts of the same sizes, when given, supply the double-line box drawing
// characters, which some fonts draw as single lines.
//
// usage: fontgen <out.cpp> <font8x8.psf.gz> <font8x16.psf.gz> [<box8x8.psf.gz> <box8x16.psf.gz>]
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "terminal/cp437.h"

namespace {

struct Font {
  int height = 0;
  int width = 0;
  int bytes_per_glyph = 0;
  std::vector<std::uint8_t> glyphs;      // glyph_count * bytes_per_glyph
  std::map<char32_t, int> glyph_of;      // code point -> glyph index (first mapping wins)
};

std::vector<std::uint8_t> read_gz(const std::string& path) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) throw std::runtime_error("cannot open " + path);
  std::vector<std::uint8_t> data;
  std::uint8_t buf[4096];
  for (;;) {
    const int n = gzread(f, buf, sizeof buf);
    if (n < 0) {
      gzclose(f);
      throw std::runtime_error("cannot read " + path);
    }
    if (n == 0) break;
    data.insert(data.end(), buf, buf + n);
  }
  gzclose(f);
  return data;
}

// Decodes one UTF-8 sequence at data[pos]; advances pos. Returns U+FFFD on malformed input.
char32_t next_utf8(const std::vector<std::uint8_t>& d, std::size_t& pos, std::size_t end) {
  const std::uint8_t b = d[pos++];
  int extra = 0;
  char32_t cp = 0;
  if (b < 0x80) return b;
  if ((b & 0xE0) == 0xC0) { extra = 1; cp = b & 0x1F; }
  else if ((b & 0xF0) == 0xE0) { extra = 2; cp = b & 0x0F; }
  else if ((b & 0xF8) == 0xF0) { extra = 3; cp = b & 0x07; }
  else return 0xFFFD;
  for (int i = 0; i < extra; ++i) {
    if (pos >= end || (d[pos] & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (d[pos++] & 0x3F);
  }
  return cp;
}

Font parse_psf(const std::string& path) {
  const std::vector<std::uint8_t> d = read_gz(path);
  Font font;
  int count = 0;
  std::size_t table = 0;
  bool has_table = false;
  bool utf8_table = false;
  auto u32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(d[at]) | (static_cast<std::uint32_t>(d[at + 1]) << 8) |
           (static_cast<std::uint32_t>(d[at + 2]) << 16) | (static_cast<std::uint32_t>(d[at + 3]) << 24);
  };
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    const int mode = d[2];
    font.height = d[3];
    font.width = 8;
    font.bytes_per_glyph = font.height;
    count = (mode & 0x01) ? 512 : 256;
    has_table = (mode & 0x06) != 0;
    table = 4 + static_cast<std::size_t>(count) * font.bytes_per_glyph;
  } else if (d.size() >= 32 && d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) {
    const std::uint32_t header = u32(8), flags = u32(12);
    count = static_cast<int>(u32(16));
    font.bytes_per_glyph = static_cast<int>(u32(20));
    font.height = static_cast<int>(u32(24));
    font.width = static_cast<int>(u32(28));
    has_table = (flags & 1) != 0;
    utf8_table = true;
    table = header + static_cast<std::size_t>(count) * font.bytes_per_glyph;
    if (count <= 0 || font.bytes_per_glyph <= 0 || count > 65536 || font.bytes_per_glyph > 4096)
      throw std::runtime_error(path + ": implausible font header");
  } else {
    throw std::runtime_error(path + ": not a PC screen font");
  }
  if (font.width != 8) throw std::runtime_error(path + ": glyphs are not 8 pixels wide");
  if (table > d.size()) throw std::runtime_error(path + ": truncated glyph data");
  font.glyphs.assign(d.begin() + static_cast<std::ptrdiff_t>(table - static_cast<std::size_t>(count) * font.bytes_per_glyph),
                     d.begin() + static_cast<std::ptrdiff_t>(table));
  if (!has_table) throw std::runtime_error(path + ": has no Unicode table");

  // Each glyph's entry lists single code points, then optional sequences, then a terminator.
  std::size_t pos = table;
  for (int g = 0; g < count && pos < d.size(); ++g) {
    bool in_sequence = false;
    if (!utf8_table) {
      while (pos + 1 < d.size()) {
        const unsigned v = d[pos] | (d[pos + 1] << 8);
        pos += 2;
        if (v == 0xFFFF) break;
        if (v == 0xFFFE) { in_sequence = true; continue; }
        if (!in_sequence) font.glyph_of.emplace(static_cast<char32_t>(v), g);
      }
    } else {
      while (pos < d.size()) {
        const std::uint8_t b = d[pos];
        if (b == 0xFF) { ++pos; break; }
        if (b == 0xFE) { ++pos; in_sequence = true; continue; }
        const char32_t cp = next_utf8(d, pos, d.size());
        if (!in_sequence) font.glyph_of.emplace(cp, g);
      }
    }
  }
  return font;
}

// Writes one table of 256 glyphs in code page 437 order. A byte the font lacks is taken
// from the fallback font (if given), its rows repeated or sampled to fit the height,
// and otherwise stays blank.
void write_table(std::ofstream& out, const char* name, const Font& font, const std::string& path,
                 const Font* fallback = nullptr) {
  out << "constexpr std::uint8_t " << name << "[256][" << font.height << "] = {\n";
  std::string missing;
  for (int b = 0; b < 256; ++b) {
    const char32_t cp = pc::machine::cp437_to_unicode(static_cast<std::uint8_t>(b));
    auto it = font.glyph_of.find(cp);
    // The right- and left-pointing triangles are often filed under their other code points.
    if (it == font.glyph_of.end() && cp == 0x25BA) it = font.glyph_of.find(0x25B6);
    if (it == font.glyph_of.end() && cp == 0x25C4) it = font.glyph_of.find(0x25C0);
    // Byte 0 is a blank cell; the font maps no code point to it.
    const bool found = (b != 0) && it != font.glyph_of.end();
    auto fb = fallback ? fallback->glyph_of.find(cp) : font.glyph_of.end();
    if (fallback && fb == fallback->glyph_of.end() && cp == 0x25BA) fb = fallback->glyph_of.find(0x25B6);
    if (fallback && fb == fallback->glyph_of.end() && cp == 0x25C4) fb = fallback->glyph_of.find(0x25C0);
    const bool from_fallback = !found && b != 0 && fallback && fb != fallback->glyph_of.end();
    if (!found && !from_fallback && b != 0) {
      char hex[8];
      std::snprintf(hex, sizeof hex, " %02X", b);
      missing += hex;
    }
    out << "  {";
    for (int r = 0; r < font.height; ++r) {
      int v = 0;
      if (found) {
        v = font.glyphs[static_cast<std::size_t>(it->second) * font.bytes_per_glyph + r];
      } else if (from_fallback) {
        const int fr = r * fallback->height / font.height;
        v = fallback->glyphs[static_cast<std::size_t>(fb->second) * fallback->bytes_per_glyph + fr];
      }
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02X", v);
      out << hex << (r + 1 < font.height ? "," : "");
    }
    out << "},\n";
  }
  out << "};\n\n";
  if (!missing.empty()) std::fprintf(stderr, "fontgen: %s lacks bytes%s (left blank)\n", path.c_str(), missing.c_str());
}

// The double-line and mixed box drawing characters (U+2550 to U+256C, bytes 0xB5-0xBE
// and 0xC6-0xD8 of code page 437) from `box`, which must have the font's height: the PC
// draws them with two lines, and a font that files them under its single lines would
// draw a double frame as a single one.
void take_box_drawing(Font& font, const Font& box, const std::string& path) {
  if (box.height != font.height || box.bytes_per_glyph != font.bytes_per_glyph)
    throw std::runtime_error(path + ": glyphs are not " + std::to_string(font.height) + " rows high");
  for (char32_t cp = 0x2550; cp <= 0x256C; ++cp) {
    const auto it = box.glyph_of.find(cp);
    if (it == box.glyph_of.end()) throw std::runtime_error(path + ": lacks a double-line box drawing character");
    const auto from = box.glyphs.begin() + static_cast<std::ptrdiff_t>(it->second) * box.bytes_per_glyph;
    font.glyph_of[cp] = static_cast<int>(font.glyphs.size() / static_cast<std::size_t>(font.bytes_per_glyph));
    font.glyphs.insert(font.glyphs.end(), from, from + box.bytes_per_glyph);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 6) {
    std::fprintf(stderr, "usage: fontgen <out.cpp> <font8x8.psf.gz> <font8x16.psf.gz> [<box8x8.psf.gz> <box8x16.psf.gz>]\n");
    return 2;
  }
  try {
    Font f8 = parse_psf(argv[2]);
    Font f16 = parse_psf(argv[3]);
    if (f8.height != 8) throw std::runtime_error(std::string(argv[2]) + ": glyphs are not 8 rows high");
    if (f16.height != 16) throw std::runtime_error(std::string(argv[3]) + ": glyphs are not 16 rows high");
    if (argc == 6) {
      take_box_drawing(f8, parse_psf(argv[4]), argv[4]);
      take_box_drawing(f16, parse_psf(argv[5]), argv[5]);
    }
    const std::string out_path = argv[1];
    const std::string tmp = out_path + ".tmp";
    {
      std::ofstream out(tmp);
      if (!out) throw std::runtime_error("cannot write " + tmp);
      out << "// Generated by fontgen from the console fonts: the 8x8 and 8x16 glyphs in code page 437 order.\n"
             "#include \"graphics/bitmap_fonts.h\"\n\nnamespace pc::machine {\nnamespace {\n\n";
      write_table(out, "kGlyphs8x8", f8, argv[2], &f16);
      write_table(out, "kGlyphs8x16", f16, argv[3], &f8);
      out << "}  // namespace\n\n"
             "const std::uint8_t* glyph8x8(std::uint8_t cp437) { return kGlyphs8x8[cp437]; }\n"
             "const std::uint8_t* glyph8x16(std::uint8_t cp437) { return kGlyphs8x16[cp437]; }\n\n"
             "}  // namespace pc::machine\n";
      if (!out) throw std::runtime_error("cannot write " + tmp);
    }
    if (std::rename(tmp.c_str(), out_path.c_str()) != 0) throw std::runtime_error("cannot rename " + tmp);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fontgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
