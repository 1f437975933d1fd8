// The stroked fonts of the graphics mode: which Hershey file gives each font
// number, where the files are looked for, and how large each size draws.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/hershey.h"

namespace pc::machine {

// The file that holds a stroked font, or null for font 0 and unknown numbers.
const char* stroked_font_file(int font);

// Loads every stroked font, looking in the current directory first, then in the
// machine's font folders (font_search_dirs). False with the failing file's name
// (missing) or path and reason (unreadable, malformed).
bool load_stroked_fonts(std::string& failed_file, std::string& reason);

// The fonts one machine loaded at initgraph, by number.
using StrokedFonts = std::map<int, std::shared_ptr<const HersheyFont>>;
// The current machine's loaded fonts.
StrokedFonts& loaded_stroked_fonts();

// The loaded font for a number; null before loading or for font 0 and unknown numbers.
const HersheyFont* stroked_font(int font);

// Pixels per font unit for a font at a size (1..10; others are taken to the nearest).
double stroked_scale(int font, int size);

// The folders searched after the current directory: $VANTU_FONT_DIR when set, then the
// system's Hershey font folder; where every machine's font folders start.
std::vector<std::string> default_font_search_dirs();
// The current machine's folders searched after the current directory. A test points a
// fresh machine of its own somewhere else.
std::vector<std::string>& font_search_dirs();

}  // namespace pc::machine
