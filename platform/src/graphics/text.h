// Text layout shared by outtextxy and the tools that check the game's texts fit.
#pragma once

namespace pc::machine {

// The box a text would take in the text style in force, in pixels: its advance
// width and its height (the cell height for font 0, the capital height otherwise).
struct TextBox {
  int width;
  int height;
};

TextBox text_box(const char* text);

// Drops the kept pictures of stroked texts (the fonts were loaded again).
void forget_stroked_pictures();

}  // namespace pc::machine
