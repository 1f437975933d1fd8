// Entering and leaving the graphics mode, its error report, and the drawing-state
// setters whose settings stay in force until changed.
#include <string>

#include "clock/costs.h"
#include "clock/vclock.h"
#include "console/console.h"
#include "graphics/screen.h"
#include "graphics/stroked_fonts.h"
#include "machine/backend.h"
#include "platform/graphics.h"

namespace pc {
namespace {

machine::GraphErrors& errors() { return machine::graph_errors(); }

// The flag outlives the code: graphresult clears the code, while start_failed stays set until an
// initgraph succeeds.
void fail(int code, std::string text) {
  errors().code = code;
  errors().reason = std::move(text);
  errors().start_failed = true;
}

void spend_call() { machine::spend_us(machine::costs().call_us); }

}  // namespace

void initgraph(int* graphdriver, int* graphmode, const char* /*pathtodriver*/) {
  // Fonts come first: a missing font leaves the screen as it was, in text mode.
  std::string file, reason;
  if (!machine::load_stroked_fonts(file, reason)) {
    // Matches the exact text load_stroked_fonts sets for a missing file; rewording it there alone
    // would report that file as unreadable.
    if (reason == "not found")
      fail(grFontNotFound, "Font file not found (" + file + ")");
    else
      fail(grFontNotFound, "Font file unreadable (" + reason + ")");
    if (graphdriver) *graphdriver = grFontNotFound;
    return;
  }
  // Without a backend the mode is still entered, on the screen's memory alone.
  if (machine::Backend* b = machine::current_backend()) {
    std::string why;
    if (!b->open_screen(why)) {
      fail(grNotDetected, why.empty() ? "Graphics hardware not detected" : why);
      if (graphdriver) *graphdriver = grNotDetected;
      return;
    }
  }
  machine::Screen& s = machine::screen();
  s.pixels.fill(0);
  s.bkcolor = 0;
  s.graphics_mode = true;
  s.changed();
  // Settings made before initgraph are lost here, so colours and styles must be set after it.
  machine::draw_state() = machine::DrawState{};
  machine::console_reset_cursor();
  errors().code = grOk;
  errors().reason.clear();
  errors().start_failed = false;
  if (graphdriver) *graphdriver = 9;  // the VGA adapter
  if (graphmode) *graphmode = 2;      // its 640 x 480 16-colour mode
}

namespace machine {
// Reads the flag, not the code, so a failed start still gives 1 after graphresult was called.
int closing_status() { return graph_errors().start_failed ? 1 : 0; }
}  // namespace machine

int graphresult() {
  // The last error is reported once, then cleared.
  const int e = errors().code;
  // The reason is kept, so grapherrormsg can still give the details for the code returned here.
  errors().code = grOk;
  return e;
}

// The pointer is into one shared string that the next call rewrites; copy the text to keep it.
const char* grapherrormsg(int errorcode) {
  std::string& text = errors().message;
  switch (errorcode) {
    case grOk: text = "No error"; break;
    case grNoInitGraph: text = "Graphics not initialized (use initgraph)"; break;
    case grNotDetected:
    case grFontNotFound:
      text = errors().reason.empty() ? (errorcode == grNotDetected ? "Graphics hardware not detected" : "Font file not found")
                                  : errors().reason;
      break;
    default: text = "Graphics error (" + std::to_string(errorcode) + ")"; break;
  }
  return text.c_str();
}

void closegraph() {
  machine::screen().graphics_mode = false;
  if (machine::Backend* b = machine::current_backend()) b->close_screen();
}

void setcolor(int color) {
  // The low four bits keep the index within 0..15: 17 becomes 1.
  machine::draw_state().color = color & 15;
  spend_call();
}

void setfillstyle(int pattern, int color) {
  machine::DrawState& d = machine::draw_state();
  d.fill_pattern = pattern;
  d.fill_color = color & 15;
  spend_call();
}

void setlinestyle(int linestyle, unsigned upattern, int thickness) {
  machine::DrawState& d = machine::draw_state();
  d.line_style = linestyle;
  d.line_pattern = upattern;
  d.thickness = thickness;
  spend_call();
}

// Values are stored unchecked and limited when used: size 12 draws a stroked font as size 10,
// while a bitmap size below 1 counts as 1.
void settextstyle(int font, int direction, int charsize) {
  machine::DrawState& d = machine::draw_state();
  d.font = font;
  d.direction = direction;
  d.charsize = charsize;
  spend_call();
}

// Applied by outtextxy: with font 0 at size 2 a cell is 16 pixels, so vert 0 at y 100 starts at
// row 84, vert 1 at 92 and vert 2 at 100.
void settextjustify(int horiz, int vert) {
  machine::DrawState& d = machine::draw_state();
  d.hjust = horiz;
  d.vjust = vert;
  spend_call();
}

}  // namespace pc
