// Contact sheet: draws every font at every size the game uses, with the game's own
// texts at their own positions, into PNG files for looking at.
//
// usage: contact_sheet <output folder>
#include <cstdio>
#include <string>

#include "graphics/snapshot.h"
#include "platform/graphics.h"

namespace {

using namespace pc;

// Renders eight fixed pages one after another into a single framebuffer and writes each to a PNG
// for checking by eye. main stores the output folder here, opens the graphics, then alternates a
// page function with save, which must run before the next page clears the screen. Font,
// justification, colour and line style are global drawing state that outlives a page, so each page
// sets what it needs and the order of calls within it matters.
std::string g_dir;

// Writes the framebuffer as it stands now. A failure is reported here and returned, so main can go
// on with the remaining pages.
bool save(const char* name) {
  std::string error;
  if (!machine::write_png(g_dir + "/" + name, error)) {
    std::fprintf(stderr, "contact_sheet: %s\n", error.c_str());
    return false;
  }
  return true;
}

void text(int x, int y, const char* s) { outtextxy(x, y, s); }

// The about screen in the menu's text style, then the menu drawn over it.
void about_and_menu() {
  cleardevice();
  settextstyle(FONT_TRIPLEX_SCRIPT, HORIZ_DIR, 2);
  setcolor(LIGHTGREEN);
  // The 1 is the BGI value of CENTER_TEXT, so y is the middle of a line of text and not its top.
  settextjustify(CENTER_TEXT, 1);
  text(320, 30, "After a long 'hide-and-seek' game,");
  text(320, 50, "the XIA machine finally traced");
  text(320, 70, "the UFO from Roswell to the Pacific Ocean.");
  text(320, 90, "Remember!  This UFO can produce");
  text(320, 110, "two virtual images beside it, so");
  text(320, 130, "you can detroy it by firing the middle UFO ONLY!");
  setcolor(RED);
  settextjustify(RIGHT_TEXT, 1);
  text(640, 300, "Instructions   Keys");
  // The trailing blank counts in the width, so with right justification the visible digit ends one
  // blank short of the edge.
  text(640, 330, "Moving Left      4 ");
  text(640, 350, "Moving Right     6 ");
  text(640, 370, "Firing the UFO   F ");
  setcolor(CYAN);
  settextjustify(LEFT_TEXT, 1);
  text(20, 320, "What you should know:");
  text(20, 350, "-Shooting the UFO");
  text(20, 370, "-Shooting the Bombs if you can");
  text(20, 390, "-Keeping the Shield Strength >= ZERO");
  setcolor(YELLOW);
  text(20, 430, "5)Vantu VI is designed by Ondo");
  setcolor(GREEN);
  setlinestyle(DOTTED_LINE, 0, THICK_WIDTH);
  settextjustify(CENTER_TEXT, 1);
  // Only an outline, so it erases nothing; it fits between the lines above, the last at y 130, and
  // the instructions that start at y 300.
  rectangle(180, 200, 440, 290);
  setcolor(WHITE);
  settextjustify(LEFT_TEXT, 1);
  text(10, 10, "Using Arrow Keys to facilitate this MENU");
  settextjustify(CENTER_TEXT, 1);
  text(310, 220, "Start a New Game");
  setcolor(LIGHTGRAY);
  // The entries are padded to 16 characters each, and the blanks take part in the centring.
  text(310, 244, "Quit    Vantu VI");
  text(310, 268, "About this Game ");
  // Back to thin solid lines, because clearing the screen does not reset the style and later pages
  // draw lines without setting it.
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
}

void title() {
  cleardevice();
  settextjustify(CENTER_TEXT, 1);
  settextstyle(FONT_GOTHIC, HORIZ_DIR, 8);
  // The background colour also outlasts this page, which is why the next one sets it back to
  // black.
  setbkcolor(DARKGRAY);
  // Two passes one pixel apart, at x 320 and 321, thicken the strokes of the letters.
  for (int i = 320; i <= 321; ++i) {
    setcolor(CYAN);
    text(i, 150, "Vantu VI");
    setcolor(LIGHTCYAN);
    text(i, 260, "Shooting Series");
  }
}

void preface_and_stage_one() {
  cleardevice();
  setbkcolor(BLACK);
  settextjustify(CENTER_TEXT, 1);
  settextstyle(FONT_GOTHIC, HORIZ_DIR, 8);
  setcolor(BROWN);
  text(320, 120, "Preface . . .");
  text(320, 240, "Stage One");
  text(320, 360, "Stage Two");
}

// The title cards (face passes), the "Vs" card and the lock window with its sight.
void cards_and_sight() {
  cleardevice();
  settextstyle(FONT_BOLD, HORIZ_DIR, 5);
  // The same thickening by a second pass. Justification is switched inside the loop because the
  // left and right texts need different anchors in both passes.
  for (int dx = 0; dx <= 1; ++dx) {
    setcolor(LIGHTGREEN);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    text(0 + dx, 0, "X-Investigation");
    text(30 + dx, 75, "Alliance (X.I.A.)");
    setcolor(LIGHTRED);
    settextjustify(RIGHT_TEXT, BOTTOM_TEXT);
    text(639 + dx, 450, "????? (U.F.O.)");
  }
  setcolor(LIGHTBLUE);
  settextjustify(CENTER_TEXT, 1);
  // The blue copy goes down first, two pixels right and below, so the grey one drawn over it
  // leaves a shadow; the other order would cover the grey letters.
  settextstyle(FONT_BITMAP, HORIZ_DIR, 7);
  text(322, 232, "Vs");
  setcolor(LIGHTGRAY);
  text(320, 230, "Vs");
  setcolor(WHITE);
  line(210, 285, 410, 285);
  line(210, 390, 410, 390);
  settextstyle(FONT_EUROPEAN, HORIZ_DIR, 8);
  text(320, 315, "< + >");
}

void quotes() {
  cleardevice();
  settextstyle(FONT_TRIPLEX, HORIZ_DIR, 3);
  settextjustify(CENTER_TEXT, 1);
  setcolor(YELLOW);
  text(320, 40, "Vantu is the best series in this cool world - Ondo");
  text(320, 240, "It is Vantu VI by Ondo !");
  text(320, 400, "It is just the beginning of a good day to die! - Ondo");
  text(320, 440, "Try you best to find out me - Ondo");
  settextstyle(FONT_BITMAP, HORIZ_DIR, 7);
  setcolor(LIGHTCYAN);
  text(320, 150, "OH!Yeah!");
}

void closing() {
  cleardevice();
  settextstyle(FONT_TRIPLEX_SCRIPT, HORIZ_DIR, 2);
  settextjustify(CENTER_TEXT, 1);
  setcolor(LIGHTGREEN);
  char credit[40];
  // Byte 252 lies outside ASCII, so %c puts it in and the sheet shows how the font draws it. The
  // text is 28 characters, and with this byte and the terminator it takes 30 of the 40.
  std::snprintf(credit, sizeof credit, "Vantu VI is designed by Ondo%c", 252);
  text(320, 200, credit);
  text(320, 340, "Thank you for playing Vantu VI");
  text(320, 370, "The purpose of Vantu VI is to let you drift through");
  text(320, 395, "your mind & free your soul. (What a great ambition!)");
  text(320, 50, "But can I do it?  Whatever it does indeed!");
  setcolor(LIGHTMAGENTA);
  text(320, 75, "I LOVE this game since I'm the writer.");
  setcolor(LIGHTGREEN);
  text(320, 100, "That's all.  It is the end of VANTU VI!");
  setcolor(GREEN);
  text(320, 460, "Me again!  Hope you can play it once more.  Bye");
}

// The stage's texts: headings, shield value, the message strip, score and messages, legend.
void stage() {
  cleardevice();
  settextstyle(FONT_SANS_SERIF, HORIZ_DIR, 1);
  settextjustify(LEFT_TEXT, 1);
  setcolor(LIGHTGREEN);
  text(10, 5, "UFO(Enemy) Energy Level");
  text(407, 5, "XIA(Your) Shield Strength");
  setcolor(DARKGRAY);
  rectangle(10, 20, 240, 45);
  rectangle(407, 20, 629, 45);
  setcolor(CYAN);
  // The middle of the right-hand frame: (407 + 629) / 2 = 518.
  text(518, 28, "2000");
  setcolor(WHITE);
  line(0, 340, 639, 340);
  settextstyle(FONT_TRIPLEX, HORIZ_DIR, 1);
  settextjustify(CENTER_TEXT, 1);
  setcolor(LIGHTRED);
  text(320, 360, "Unfortunately,the XIA has just slept at the sea-bed . . .");
  setcolor(LIGHTBLUE);
  text(320, 390, "Caution ! XIA is sinking away Sea Level about 25329m !");
  setcolor(LIGHTGRAY);
  text(320, 415, "XIA Damaging Report : 94% Damaged . . .");
  setcolor(DARKGRAY);
  // The labels below are centred on these boxes: 260 to 340 gives x 300, 380 to 500 gives x 440,
  // and 450 to 470 gives y 460. Move a box and its label together.
  rectangle(260, 450, 340, 470);
  rectangle(380, 450, 500, 470);
  settextstyle(FONT_TRIPLEX, HORIZ_DIR, 2);
  setcolor(WHITE);
  text(300, 460, "Score");
  setcolor(LIGHTCYAN);
  text(300, 430, "24500");
  settextstyle(FONT_COMPLEX, HORIZ_DIR, 1);
  setcolor(CYAN);
  text(440, 460, "Rockets Reloaded!");
  setcolor(MAGENTA);
  text(440, 435, "Hit it !");
  settextstyle(FONT_BITMAP, HORIZ_DIR, 1);
  setcolor(YELLOW);
  settextjustify(RIGHT_TEXT, 1);
  text(630, 455, "Left  - 4");
  text(630, 465, "Right - 6");
  text(630, 475, "FIRE  - F");
}

// Every font at every size the game uses, with the alphabet.
void fonts() {
  cleardevice();
  struct Use {
    int font, size;
  } uses[] = {{FONT_BITMAP, 1}, {FONT_TRIPLEX, 1}, {FONT_TRIPLEX, 2}, {FONT_TRIPLEX, 3}, {FONT_SANS_SERIF, 1},
              {FONT_COMPLEX, 1}, {FONT_TRIPLEX_SCRIPT, 2}, {FONT_BOLD, 5}, {FONT_EUROPEAN, 8}, {FONT_GOTHIC, 8},
              {FONT_BITMAP, 7}};
  settextjustify(LEFT_TEXT, TOP_TEXT);
  // Top of the next sample. Seven small rows of 22 bring it to 156, the size 5 font to 212, and
  // three large rows of 64 to 404, so the list ends inside the 480 rows. Check this sum when
  // adding an entry.
  int y = 2;
  for (const Use& u : uses) {
    settextstyle(u.font, HORIZ_DIR, u.size);
    setcolor(u.font == FONT_BITMAP ? YELLOW : WHITE);
    // Large sizes get a short sample to fit the width: at size 7 the 8-pixel bitmap font takes 56
    // pixels a character, so 11 characters need 616 of the 640.
    const char* sample = u.size >= 5 ? "Vantu VI Ag" : "ABCDEFGHIJKLM nopqrstuvwxyz 0123456789 !?%()<+>-.,'";
    text(4, y, sample);
    y += u.size >= 7 ? 64 : u.size >= 5 ? 56 : 22;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: contact_sheet <output folder>\n");
    return 2;
  }
  g_dir = argv[1];
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  // In BGI, reading graphresult also clears the error, so the code is kept in e for the message.
  if (const int e = graphresult(); e != grOk) {
    std::fprintf(stderr, "contact_sheet: %s\n", grapherrormsg(e));
    return 1;
  }
  bool ok = true;
  about_and_menu();
  // &= does not short-circuit, so a failed save still lets the later pages be drawn and written,
  // and only the exit code records it.
  ok &= save("menu.png");
  title();
  ok &= save("title.png");
  preface_and_stage_one();
  ok &= save("banners.png");
  cards_and_sight();
  ok &= save("cards.png");
  quotes();
  ok &= save("quotes.png");
  closing();
  ok &= save("closing.png");
  stage();
  ok &= save("stage.png");
  fonts();
  ok &= save("fonts.png");
  closegraph();
  return ok ? 0 : 1;
}
