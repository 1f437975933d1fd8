// The closing sequence: the sliding credit line with its farewell texts and tones, the
// burst that scrolls the picture away, then the information file in colours in text mode.
#include <cstdio>

#include "interface.h"
#include "shell.h"
#include "state.h"

namespace vantu6 {

namespace {

// A farewell text, drawn once when the sliding credit line reaches y = at_i; it stays.
struct Cue {
  int at_i;
  int color;
  int x, y;
  const char* text;
};

const Cue cues[] = {
    {20, GREEN, 320, 340, "Thank you for playing Vantu VI"},
    {50, LIGHTGREEN, 320, 370, "The purpose of Vantu VI is to let you drift through"},
    {80, LIGHTGREEN, 320, 395, "your mind & free your soul. (What a great ambition!)"},
    {100, LIGHTGREEN, 320, 50, "But can I do it?  Whatever it does indeed!"},
    {140, LIGHTMAGENTA, 320, 75, "I LOVE this game since I'm the writer."},
    {200, LIGHTGREEN, 320, 100, "That's all.  It is the end of VANTU VI!"},
    {238, GREEN, 320, 460, "Me again!  Hope you can play it once more.  Bye"},
};

// The credit line slides from y 0 down to the middle of the screen. It is drawn in the
// text style the menu left (script font, centred).
void slide(const char* msg) {
  // The bound is worked out in floating point on every pass: 239.5 with getmaxy() = 479.
  for (i = 0; i < getmaxy() * 0.5f; i += 2) {
    setcolor(i % 8 + 8);
    outtextxy(320, i, msg);
    for (const Cue& cue : cues) {
      if (cue.at_i == i) {
        setcolor(cue.color);
        outtextxy(cue.x, cue.y, cue.text);
      }
    }
    switch (i % 6) {
      case 0: sound(i * 100); break;
      case 2: sound(1000); break;
      case 4: sound(i * 2); break;
      default: break;
    }
    delay(i / 8);
    setcolor(BLACK);
    outtextxy(320, i, msg);
  }
}

// 80 line feeds scroll the whole picture off; each sets a cascade of tones, entered at
// the row for i % 6 and run to the end (tones of 18 Hz or less change nothing).
void burst() {
  for (i = 0; i < 80; i++) {
    printf("\n");
    switch (i % 6) {
      case 0: sound(i * 10); [[fallthrough]];
      case 1: sound(random(i)); [[fallthrough]];
      case 2: sound(200); [[fallthrough]];
      case 3: sound(i); [[fallthrough]];
      case 4: sound(i * 2); [[fallthrough]];
      default: sound(i / 3); break;
    }
  }
}

constexpr int kFileChars = 500;

// Reads up to kFileChars characters of the information file; returns how many.
int read_piece(TextFile* file, char (&file_char)[kFileChars]) {
  int n = 0;
  int ch = 0;
  while (n < kFileChars && (ch = fgetc(file)) != -1) file_char[n++] = static_cast<char>(ch);
  return n;
}

// Prints one piece in the rotating colours; pos is the character's place in the whole
// file, so the rotation runs on from one piece to the next.
void print_piece(const char* file_char, int count, long& pos) {
  for (int n = 0; n < count; n++, pos++) {
    k = wrap16(pos);
    const char ch = file_char[n];
    switch (pos % 3) {
      case 0: textcolor(LIGHTGREEN); break;
      case 1: textcolor(GREEN); break;
      default: textcolor(CYAN); break;
    }
    // Blinking light red; the next character still takes its own position's colour.
    if (ch == 'X' || ch == 'x') textcolor(LIGHTRED + BLINK);
    // printf starts a new line, then cprintf's line feed goes one more row down.
    if (ch == '\n') printf("\n");
    cprintf("%c", ch);
  }
}

// The information file in text mode. The game keeps 500 characters; a longer file is
// printed whole, 500 characters at a time.
void information_file() {
  TextFile* file = fopen("aboutond.txt", "r");
  if (file == nullptr) {
    // Qualified: the stream argument would also find the C library's fprintf.
    pc::fprintf(stderr, "\nCannot open the information file.\nYou can ask Ondo to get one.");
    return;
  }
  char file_char[kFileChars];
  long pos = 0;
  i = static_cast<int16>(read_piece(file, file_char));
  printf("\n");
  for (;;) {
    const int count = i;
    print_piece(file_char, count, pos);
    if (count < kFileChars) break;
    i = static_cast<int16>(read_piece(file, file_char));
    if (i == 0) break;
  }
  fclose(file);
}

}  // namespace

// Runs right after the menu's quit choice: the screen is clear and the menu's text style holds.
void shutdown() {
  pc::trace_phase("closing");
  const int a = 252;
  const char c = static_cast<char>(a);  // the byte 252 that ends the credit line
  char msg[50];
  std::snprintf(msg, sizeof msg, "Vantu VI is designed by Ondo%c", c);

  slide(msg);
  nosound();
  delay(1500);

  burst();
  nosound();
  closegraph();
  pc::trace_phase("textmode");

  information_file();

  // Two key bytes: one extended key supplies both.
  getch();
  getch();
}

}  // namespace vantu6
