// The graphics interface the game draws through: one 640 x 480 screen of 16 colour
// indices with persistent drawing state (colour, fill, line style, text style).
// Everything is clipped at the screen edges. Calls advance the virtual clock by
// their modelled cost on the target PC.
#pragma once

namespace pc {

// Colour numbers of the 16-colour palette.
enum Colour {
  BLACK = 0, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, LIGHTGRAY,
  DARKGRAY, LIGHTBLUE, LIGHTGREEN, LIGHTCYAN, LIGHTRED, LIGHTMAGENTA, YELLOW, WHITE
};

// initgraph driver request: detect the adapter and use its best mode.
constexpr int DETECT = 0;

// graphresult codes.
constexpr int grOk = 0;
constexpr int grNoInitGraph = -1;
constexpr int grNotDetected = -2;   // no display could be opened
constexpr int grFontNotFound = -11; // a stroked font file is missing or unreadable

// Fill patterns: empty fills with colour index 0, solid with the fill colour.
constexpr int EMPTY_FILL = 0;
constexpr int SOLID_FILL = 1;

// Line styles and widths.
constexpr int SOLID_LINE = 0;
constexpr int DOTTED_LINE = 1;
constexpr int NORM_WIDTH = 1;
constexpr int THICK_WIDTH = 3;

// Text justification: horizontal 0 left, 1 centre, 2 right; vertical 0 bottom, 1 centre, 2 top.
constexpr int LEFT_TEXT = 0;
constexpr int CENTER_TEXT = 1;
constexpr int RIGHT_TEXT = 2;
constexpr int BOTTOM_TEXT = 0;
constexpr int TOP_TEXT = 2;

// Fonts: 0 is the 8 x 8 bitmap font, the others are stroked.
constexpr int FONT_BITMAP = 0;
constexpr int FONT_TRIPLEX = 1;
constexpr int FONT_SANS_SERIF = 3;
constexpr int FONT_GOTHIC = 4;
constexpr int FONT_TRIPLEX_SCRIPT = 7;
constexpr int FONT_COMPLEX = 8;
constexpr int FONT_EUROPEAN = 9;
constexpr int FONT_BOLD = 10;
constexpr int HORIZ_DIR = 0;

void initgraph(int* graphdriver, int* graphmode, const char* pathtodriver);
int graphresult();
const char* grapherrormsg(int errorcode);
void closegraph();

void cleardevice();
void setbkcolor(int color);
void setcolor(int color);
void setfillstyle(int pattern, int color);
void setlinestyle(int linestyle, unsigned upattern, int thickness);
void settextstyle(int font, int direction, int charsize);
void settextjustify(int horiz, int vert);

void outtextxy(int x, int y, const char* textstring);
void line(int x1, int y1, int x2, int y2);
void rectangle(int left, int top, int right, int bottom);
void circle(int x, int y, int radius);
void arc(int x, int y, int stangle, int endangle, int radius);
void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius);
void fillellipse(int x, int y, int xradius, int yradius);
void pieslice(int x, int y, int stangle, int endangle, int radius);
void fillpoly(int numpoints, const int* polypoints);
void bar3d(int left, int top, int right, int bottom, int depth, int topflag);
void putpixel(int x, int y, int color);
int getmaxy();

}  // namespace pc
