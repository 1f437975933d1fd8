// Raw single-byte reads from the terminal and the restore that undoes them.
#include "terminal/terminal.h"

#include "control/run_control.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "keyboard/terminal_keys.h"

namespace pc::machine {
namespace {

// Saved settings of stdin while a raw read is in progress. Written before the
// flag is raised, so a signal handler that sees the flag sees whole settings.
termios saved_termios{};
termios raw_termios{};
volatile std::sig_atomic_t raw_in_force = 0;
volatile std::sig_atomic_t colour_set = 0;
volatile std::sig_atomic_t colour_fd = STDOUT_FILENO;

}  // namespace

void terminal_note_colour_set(int fd) {
  colour_fd = fd;
  colour_set = 1;
}
bool terminal_colour_noted() { return colour_set != 0; }

void terminal_restore() {
  if (raw_in_force) {
    // TCSAFLUSH would throw away type-ahead the user already gave; keep it.
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
    raw_in_force = 0;
  }
  if (colour_set) {
    static const char reset[] = "\x1b[0m";
    ssize_t ignored = ::write(colour_fd, reset, sizeof reset - 1);
    (void)ignored;
    colour_set = 0;
  }
}

void terminal_pause() {
  if (raw_in_force) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
}

void terminal_resume() {
  if (raw_in_force) ::tcsetattr(STDIN_FILENO, TCSANOW, &raw_termios);
}

namespace {

// read(2) of one byte. A signal that interrupts it is waited through, unless
// it asked the program to stop: then the wait ends so the stop can be seen.
int read_one_byte() {
  unsigned char byte = 0;
  for (;;) {
    ssize_t n = ::read(STDIN_FILENO, &byte, 1);
    if (n == 1) return byte;
    if (n < 0 && errno == EINTR && stop_requested() == 0) continue;
    return -1;  // end of input, stdin not readable, or a stop was asked for
  }
}

// The next byte if the terminal sends it at once: the bytes of one key's escape
// sequence come together, a person's next key does not come within this time.
constexpr int kSequenceGapMs = 40;

int read_following_byte() {
  pollfd ready{STDIN_FILENO, POLLIN, 0};
  if (::poll(&ready, 1, kSequenceGapMs) <= 0 || !(ready.revents & POLLIN)) return -1;
  return read_one_byte();
}

// The scan code of an extended key read at the terminal, for the next call.
int pending_scan = -1;

// One key from the terminal in raw mode, as the PC's bytes.
int read_terminal_key() {
  for (;;) {
    const int first = read_one_byte();
    if (first < 0) return -1;
    const std::optional<PcKey> key = translate_terminal_key(first, read_following_byte);
    if (!key) continue;  // a sequence of no key the PC has
    pending_scan = key->second;
    return key->first;
  }
}

}  // namespace

int terminal_read_key() {
  if (pending_scan >= 0) {
    const int scan = pending_scan;
    pending_scan = -1;
    return scan;
  }
  termios original{};
  if (::tcgetattr(STDIN_FILENO, &original) != 0) {
    // Not a terminal (pipe, file, /dev/null) or closed: bytes come as they are.
    return read_one_byte();
  }
  termios raw = original;
  // No line buffering and no echo. Signal keys stay live so that Ctrl-C still
  // stops the program (its handler restores the terminal).
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ECHONL | IEXTEN));
  raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | INLCR | IGNCR | IXON));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  saved_termios = original;
  raw_termios = raw;
  raw_in_force = 1;
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
    raw_in_force = 0;
    return read_one_byte();
  }
  const int byte = read_terminal_key();
  if (raw_in_force) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
    raw_in_force = 0;
  }
  return byte;
}

}  // namespace pc::machine
