// Text mode: the text screen model decides what every byte does; without a
// window to show it, a terminal is sent what makes it show the same, and a pipe
// or a file gets the bytes as they are.
#include "console/text_console.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "console/terminal_check.h"
#include "console/terminal_text.h"
#include "console/text_bell.h"
#include "machine/backend.h"
#include "terminal/terminal.h"

namespace pc::machine {
namespace {

int g_pen = kTerminalDefault;  // the colour the terminal draws in now (the terminal's, not a machine's)

bool is_terminal(std::FILE* stream) { return fd_is_terminal(::fileno(stream)); }

void write_out(std::FILE* stream, const std::string& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fflush(stream);
}

void reset_colour_at_exit() { terminal_restore(); }

// The terminal's colour may have been put back by terminal_restore (a signal,
// the exit path); start from the terminal's own colours again then.
int current_pen() {
  if (g_pen != kTerminalDefault && !terminal_colour_noted()) g_pen = kTerminalDefault;
  return g_pen;
}

// The terminal now draws in pen; a colour of our own must be reset at exit.
void commit_pen(int pen, std::FILE* stream) {
  g_pen = pen;
  if (pen == kTerminalDefault) return;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    std::atexit(reset_colour_at_exit);
  }
  terminal_note_colour_set(::fileno(stream));
}

// One byte on the model and, for a terminal, what makes it follow.
void put(std::uint8_t byte, std::uint8_t attr, int& pen, std::string& terminal_bytes) {
  const int column_before = text_console().screen.column();
  const TextEffect effect = text_console().screen.put(byte, attr);
  encode_for_terminal(byte, attr, effect, column_before, pen, terminal_bytes);
  if (effect.action == TextAction::bell) ring_bell();
}

// Whether the bytes also go to the program's streams: not when a window shows
// the text screen.
bool to_streams() {
  Backend* b = current_backend();
  return b == nullptr || b->text_to_streams();
}

}  // namespace

void text_console_print(std::FILE* stream, const char* text, std::size_t length) {
  const bool streams = to_streams();
  std::string out;
  int pen = current_pen();
  for (std::size_t n = 0; n < length; ++n) {
    const auto byte = static_cast<std::uint8_t>(text[n]);
    if (byte == '\n') {  // standard output in text mode writes a line feed as CR LF
      put('\r', text_console().screen.attr_at_cursor(), pen, out);
      put('\n', text_console().screen.attr_at_cursor(), pen, out);
    } else if (byte == '\t') {  // expanded to the next multiple of 8 columns
      do put(' ', text_console().screen.attr_at_cursor(), pen, out); while (text_console().screen.column() % 8 != 0);
    } else {
      put(byte, text_console().screen.attr_at_cursor(), pen, out);
    }
  }
  if (!streams) return;
  if (is_terminal(stream)) {
    commit_pen(pen, stream);
    write_out(stream, out);
  } else {
    write_out(stream, std::string(text, length));
  }
}

void text_console_put(std::uint8_t byte) {
  const bool streams = to_streams();
  std::string out;
  int pen = current_pen();
  put(byte, static_cast<std::uint8_t>(text_console().attr), pen, out);
  if (!streams) return;
  if (is_terminal(stdout)) {
    commit_pen(pen, stdout);
    write_out(stdout, out);
  } else {
    write_out(stdout, std::string(1, static_cast<char>(byte)));
  }
}

void text_console_set_colour(int newcolor) { text_console().attr = (text_console().attr & 0x70) | (newcolor & 0x8F); }

int text_console_colour() { return text_console().attr; }

const TextScreen& text_screen() { return text_console().screen; }

void text_console_leave_on_terminal() {
  if (!is_terminal(stdout)) return;
  std::fflush(stdout);
  write_out(stdout, text_screen_for_terminal(text_console().screen));
}

}  // namespace pc::machine
