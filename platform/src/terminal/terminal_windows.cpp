// Single-key reads from the Windows console and the restore that undoes them.
//
// The console is put in its virtual-terminal input mode for the read, so that it sends
// an arrow, a function key or Alt+letter as the escape sequence a terminal sends, and
// the terminal's own translation (keyboard/terminal_keys.h) gives the PC's bytes.
#include "terminal/terminal.h"

#include <windows.h>

#include <io.h>

#include <atomic>
#include <string>

#include "control/run_control.h"
#include "keyboard/terminal_keys.h"

namespace pc::machine {
namespace {

// The console's input mode saved while a read is in progress (for the restore).
std::atomic<DWORD> saved_mode{0};
std::atomic<bool> raw_in_force{false};
std::atomic<bool> colour_set{false};
std::atomic<int> colour_fd{1};

HANDLE input() { return ::GetStdHandle(STD_INPUT_HANDLE); }

// How long a wait looks away to see whether a stop was asked for.
constexpr DWORD kStopLookMs = 50;
// The next byte of a sequence comes at once; a person's next key does not come within this.
constexpr DWORD kSequenceGapMs = 40;

// One byte of a pipe or a file. A stop cancels the read (stop_signals_windows.cpp).
int read_one_byte() {
  unsigned char byte = 0;
  DWORD n = 0;
  if (::ReadFile(input(), &byte, 1, &n, nullptr) && n == 1) return byte;
  return -1;  // end of input, not readable, or a stop was asked for
}

// The bytes of key presses not yet handed out (a sequence, a character's UTF-8 bytes).
std::string pending_bytes;

// Key presses of the console as bytes, waiting at most wait_ms (INFINITE: until a key
// or a stop); false when none came.
bool console_bytes(DWORD wait_ms) {
  const HANDLE in = input();
  DWORD waited = 0;
  for (;;) {
    if (stop_requested() != 0) return false;
    const DWORD slice = wait_ms == INFINITE ? kStopLookMs : std::min(kStopLookMs, wait_ms - waited);
    if (::WaitForSingleObject(in, slice) == WAIT_OBJECT_0) {
      INPUT_RECORD records[16];
      DWORD n = 0;
      if (!::ReadConsoleInputW(in, records, 16, &n)) return false;
      for (DWORD i = 0; i < n; ++i) {
        const KEY_EVENT_RECORD& k = records[i].Event.KeyEvent;
        if (records[i].EventType != KEY_EVENT || !k.bKeyDown || k.uChar.UnicodeChar == 0) continue;
        char utf8[8];
        const wchar_t c = k.uChar.UnicodeChar;
        const int len = ::WideCharToMultiByte(CP_UTF8, 0, &c, 1, utf8, sizeof utf8, nullptr, nullptr);
        for (WORD r = 0; r < std::max<WORD>(k.wRepeatCount, 1); ++r) pending_bytes.append(utf8, len > 0 ? len : 0);
      }
      if (!pending_bytes.empty()) return true;
    } else {
      waited += slice;
      if (wait_ms != INFINITE && waited >= wait_ms) return false;
    }
  }
}

int next_console_byte(DWORD wait_ms) {
  if (pending_bytes.empty() && !console_bytes(wait_ms)) return -1;
  const unsigned char byte = static_cast<unsigned char>(pending_bytes.front());
  pending_bytes.erase(0, 1);
  return byte;
}

int pending_scan = -1;

int read_console_key() {
  for (;;) {
    const int first = next_console_byte(INFINITE);
    if (first < 0) return -1;
    const std::optional<PcKey> key = translate_terminal_key(first, [] { return next_console_byte(kSequenceGapMs); });
    if (!key) continue;  // a sequence of no key the PC has
    pending_scan = key->second;
    return key->first;
  }
}

}  // namespace

void terminal_note_colour_set(int fd) {
  colour_fd = fd;
  colour_set = true;
}
bool terminal_colour_noted() { return colour_set; }

void terminal_restore() {
  if (raw_in_force.exchange(false)) ::SetConsoleMode(input(), saved_mode);
  if (colour_set.exchange(false)) {
    static const char reset[] = "\x1b[0m";
    ::_write(colour_fd, reset, sizeof reset - 1);
  }
}

// There is no job control on Windows: nothing stops the program under the read.
void terminal_pause() {}
void terminal_resume() {}

int terminal_read_key() {
  if (pending_scan >= 0) {
    const int scan = pending_scan;
    pending_scan = -1;
    return scan;
  }
  DWORD mode = 0;
  // Not a console (a pipe, a file, NUL): bytes come as they are.
  if (!::GetConsoleMode(input(), &mode)) return read_one_byte();
  // No line editing and no echo; Ctrl+C stays live (processed input), so that it still
  // stops the program.
  const DWORD raw = (mode | ENABLE_VIRTUAL_TERMINAL_INPUT | ENABLE_PROCESSED_INPUT) &
                    ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT);
  saved_mode = mode;
  raw_in_force = true;
  if (!::SetConsoleMode(input(), raw)) {
    raw_in_force = false;
    return read_one_byte();
  }
  const int byte = read_console_key();
  if (raw_in_force.exchange(false)) ::SetConsoleMode(input(), mode);
  return byte;
}

}  // namespace pc::machine
