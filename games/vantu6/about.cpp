// The about screen: the story, the keys and the credit, drawn in the text style the menu left.
#include "interface.h"
#include "shell.h"

namespace vantu6 {

namespace {

struct AboutLine {
  int x, y;
  const char* text;
};

const AboutLine story[] = {
    {320, 30, "After a long 'hide-and-seek' game,"},
    {320, 50, "the XIA machine finally traced"},
    {320, 70, "the UFO from Roswell to the Pacific Ocean."},
    {320, 90, "Remember!  This UFO can produce"},
    {320, 110, "two virtual images beside it, so"},
    {320, 130, "you can detroy it by firing the middle UFO ONLY!"},
};

const AboutLine keys[] = {
    {640, 300, "Instructions   Keys"},
    {640, 330, "Moving Left      4 "},
    {640, 350, "Moving Right     6 "},
    {640, 370, "Firing the UFO   F "},
};

const AboutLine know[] = {
    {20, 320, "What you should know:"},
    {20, 350, "-Shooting the UFO"},
    {20, 370, "-Shooting the Bombs if you can"},
    {20, 390, "-Keeping the Shield Strength >= ZERO"},
    {20, 410, ""},
};

template <int N>
void draw(const AboutLine (&lines)[N]) {
  for (const AboutLine& l : lines) outtextxy(l.x, l.y, l.text);
}

}  // namespace

// Drawn on the screen the menu just cleared; the next menu call draws over it.
void about_screen() {
  pc::trace_phase("about");
  setcolor(LIGHTGREEN);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  draw(story);
  setcolor(RED);
  settextjustify(RIGHT_TEXT, CENTER_TEXT);
  draw(keys);
  setcolor(CYAN);
  settextjustify(LEFT_TEXT, CENTER_TEXT);
  draw(know);
  setcolor(YELLOW);
  settextjustify(LEFT_TEXT, CENTER_TEXT);
  outtextxy(20, 430, "5)Vantu VI is designed by Ondo");
}

}  // namespace vantu6
