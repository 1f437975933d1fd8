// Placeholder bodies until the rasteriser lands (replaced by platform/src/graphics/).
#include "platform/graphics.h"
#include "screen.h"
namespace pc {
// A null m is skipped; otherwise 2 is stored, whatever mode the caller passed in. closegraph
// clears the flag set here.
void initgraph(int*, int* m, const char*) { if (m) *m = 2; machine::screen().graphics_mode = true; }
// Always 0, so a caller that checks this after initgraph goes on to draw.
int graphresult() { return 0; }
const char* grapherrormsg(int) { return "No error"; }
void closegraph() { machine::screen().graphics_mode = false; }
void cleardevice() {}
void setbkcolor(int) {}
void setcolor(int) {}
void setfillstyle(int, int) {}
void setlinestyle(int, unsigned, int) {}
void settextstyle(int, int, int) {}
void settextjustify(int, int) {}
void outtextxy(int, int, const char*) {}
void line(int, int, int, int) {}
void rectangle(int, int, int, int) {}
void circle(int, int, int) {}
void arc(int, int, int, int, int) {}
void ellipse(int, int, int, int, int, int) {}
void fillellipse(int, int, int, int) {}
void pieslice(int, int, int, int, int) {}
void fillpoly(int, const int*) {}
void bar3d(int, int, int, int, int, int) {}
void putpixel(int, int, int) {}
// The largest coordinate, not the width: columns 0 to 639 make 640.
int getmaxx() { return 639; }
int getmaxy() { return 479; }
}  // namespace pc
