// Fuzz target: the information file as the closing prints it on a terminal, any bytes
// in the rotating colours (blinking light red for X). What reaches the terminal must be
// valid UTF-8 with no control byte but bell, backspace, carriage return, line feed and
// the escapes the text screen's own moves need, a colour (ESC [ digits and semicolons
// m) and the line feed that keeps its column (ESC D): no byte of a file can become
// another terminal command.
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/terminal_text.h"
#include "console/text_screen.h"

namespace {

void require(bool ok) {
  if (!ok) __builtin_trap();
}

void check_terminal_bytes(const std::string& out) {
  std::size_t i = 0;
  while (i < out.size()) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (c == 0x1b && i + 1 < out.size() && out[i + 1] == 'D') {
      i += 2;
    } else if (c == 0x1b) {
      require(i + 1 < out.size() && out[i + 1] == '[');
      std::size_t j = i + 2;
      while (j < out.size() && ((out[j] >= '0' && out[j] <= '9') || out[j] == ';')) ++j;
      require(j < out.size() && out[j] == 'm');
      i = j + 1;
    } else if (c < 0x20 || c == 0x7f) {
      require(c == 7 || c == 8 || c == 10 || c == 13);
      ++i;
    } else if (c < 0x80) {
      ++i;
    } else {
      const std::size_t n = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 0;
      require(n != 0 && i + n <= out.size());
      for (std::size_t k = 1; k < n; ++k) require((static_cast<unsigned char>(out[i + k]) & 0xc0) == 0x80);
      i += n;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pc::machine;
  TextScreen screen;
  int pen = kTerminalDefault;
  std::string out;
  static constexpr std::uint8_t kRotation[3] = {10, 2, 3};  // light green, green, cyan
  for (std::size_t pos = 0; pos < size; ++pos) {
    const std::uint8_t byte = data[pos];
    const std::uint8_t attr = (byte == 'X' || byte == 'x') ? 140 : kRotation[pos % 3];
    const int column = screen.column();
    const TextEffect effect = screen.put(byte, attr);
    encode_for_terminal(byte, attr, effect, column, pen, out);
    require(screen.row() >= 0 && screen.row() < TextScreen::kRows);
    require(screen.column() >= 0 && screen.column() < TextScreen::kColumns);
  }
  check_terminal_bytes(out);
  return 0;
}
