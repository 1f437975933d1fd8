// The calls of the graphics interface and of the console, keyboard, speaker,
// clock, file and random services, under the names the game uses. Unqualified
// names inside namespace vantu6 find these before the C library's. A call with the C
// library's FILE* (fprintf(stderr, ...)) also finds the C library's by its argument:
// the compiler calls it ambiguous, and it is written pc::fprintf. A call of the C
// library's own (std::printf, ::rand) compiles but is caught by tests/layers, which
// reads the game's library for them.
#pragma once

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "platform/speaker.h"
#include "platform/trace.h"

namespace vantu6 {

// The interface's named constants: colours, fill and line styles, justification, fonts.
using enum pc::Colour;
using pc::DETECT;
using pc::grOk;
using pc::EMPTY_FILL;
using pc::SOLID_FILL;
using pc::SOLID_LINE;
using pc::DOTTED_LINE;
using pc::NORM_WIDTH;
using pc::THICK_WIDTH;
using pc::LEFT_TEXT;
using pc::CENTER_TEXT;
using pc::RIGHT_TEXT;
using pc::BOTTOM_TEXT;
using pc::TOP_TEXT;
using pc::FONT_BITMAP;
using pc::FONT_TRIPLEX;
using pc::FONT_SANS_SERIF;
using pc::FONT_GOTHIC;
using pc::FONT_TRIPLEX_SCRIPT;
using pc::FONT_COMPLEX;
using pc::FONT_EUROPEAN;
using pc::FONT_BOLD;
using pc::HORIZ_DIR;

// The key bytes and scan codes the menu reads.
using pc::KEY_ENTER;
using pc::KEY_ESC;
using pc::KEY_EXTENDED;
using pc::SCAN_ALT_F10;
using pc::SCAN_DOWN;
using pc::SCAN_UP;

using pc::arc;
using pc::bar3d;
using pc::circle;
using pc::cleardevice;
using pc::closegraph;
using pc::ellipse;
using pc::fillellipse;
using pc::fillpoly;
using pc::getmaxy;
using pc::grapherrormsg;
using pc::graphresult;
using pc::initgraph;
using pc::line;
using pc::outtextxy;
using pc::pieslice;
using pc::putpixel;
using pc::rectangle;
using pc::setbkcolor;
using pc::setcolor;
using pc::setfillstyle;
using pc::setlinestyle;
using pc::settextjustify;
using pc::settextstyle;

using pc::getch;
using pc::getche;
using pc::kbhit;

using pc::nosound;
using pc::sound;

using pc::delay;

using pc::BLINK;
using pc::cprintf;
using pc::fprintf;
using pc::printf;
using pc::textcolor;

using pc::fclose;
using pc::fgetc;
using pc::fopen;
using pc::TextFile;

using pc::rand;
using pc::random;
using pc::randomize;
using pc::srand;

}  // namespace vantu6
