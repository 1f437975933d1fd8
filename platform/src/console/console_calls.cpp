// printf, fprintf, textcolor and cprintf: formatting, then the graphics screen
// or the text screen depending on the mode in force.
#include "platform/console.h"

#include <cstdarg>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/text_console.h"
#include "clock/costs.h"
#include "platform/trace.h"
#include "graphics/screen.h"
#include "trace/trace_writer.h"
#include "clock/vclock.h"

namespace pc {
namespace {

// The whole formatted text, however long: a first try in a small buffer, then
// exactly the size vsnprintf asks for. Never writes past either buffer.
bool format_text(const char* format, va_list args, std::string& text) {
  if (format == nullptr) return false;
  char small[256];
  va_list first;
  va_copy(first, args);
  const int length = std::vsnprintf(small, sizeof small, format, first);
  va_end(first);
  if (length < 0) return false;
  if (static_cast<std::size_t>(length) < sizeof small) {
    text.assign(small, static_cast<std::size_t>(length));
    return true;
  }
  text.assign(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<std::size_t>(length));
  return true;
}

void trace_text(const char* ev, const std::string& text) {
  if (!machine::trace_on()) return;
  TraceEvent(ev).str("text", text.c_str()).emit();
}

// Standard output or standard error: in graphics mode both are the console on
// the picture, as on the PC, where they share the one screen.
int console_output(std::FILE* stream, const std::string& text) {
  if (machine::graphics_mode_on()) {
    trace_text("console", text);
    machine::console_draw(text.data(), text.size());
  } else {
    machine::spend_us(machine::costs().call_us);
    trace_text(stream == stderr ? "stderr" : "stdout", text);
    machine::text_console_print(stream, text.data(), text.size());
  }
  return static_cast<int>(text.size());
}

}  // namespace

int printf(const char* format, ...) {
  std::string text;
  va_list args;
  va_start(args, format);
  const bool ok = format_text(format, args, text);
  va_end(args);
  if (!ok) return -1;
  return console_output(stdout, text);
}

int fprintf(std::FILE* stream, const char* format, ...) {
  std::string text;
  va_list args;
  va_start(args, format);
  const bool ok = format_text(format, args, text);
  va_end(args);
  if (!ok || stream == nullptr) return -1;
  if (stream == stdout || stream == stderr) return console_output(stream, text);
  // Any other stream is an ordinary file of the host.
  const std::size_t written = std::fwrite(text.data(), 1, text.size(), stream);
  return written == text.size() ? static_cast<int>(written) : -1;
}

void textcolor(int newcolor) {
  machine::spend_us(machine::costs().call_us);
  machine::text_console_set_colour(newcolor);
}

// The text screen, also while the graphics mode is in force (it is then out of
// sight on the PC; here it is the terminal the program was started from).
int cprintf(const char* format, ...) {
  std::string text;
  va_list args;
  va_start(args, format);
  const bool ok = format_text(format, args, text);
  va_end(args);
  if (!ok) return -1;
  machine::spend_us(machine::costs().call_us);
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (machine::trace_on()) {
      TraceEvent("cprintf").num("byte", byte).num("color", machine::text_console_colour()).emit();
    }
    machine::text_console_put(byte);
  }
  return static_cast<int>(text.size());
}

}  // namespace pc
