// The terminal under getch in text mode: one byte in raw mode (no echo, no
// Enter), the settings back right after and from a signal handler, end of
// input and unreadable stdin as -1 at once, and the colour reset on the way out.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "control/run_control.h"
#include "keyboard/terminal_keys.h"
#include "terminal/terminal.h"

namespace pc::machine {
namespace {

bool canonical_with_echo(int fd) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return false;
  return (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
}

// Waits (up to 3 s) until the terminal on fd has left canonical mode.
bool wait_for_raw(int fd) {
  for (int n = 0; n < 300; ++n) {
    termios t{};
    if (::tcgetattr(fd, &t) == 0 && !(t.c_lflag & ICANON)) return true;
    ::usleep(10000);
  }
  return false;
}

std::string read_ready(int fd, int timeout_ms) {
  std::string got;
  char buf[64];
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, timeout_ms) > 0 && (p.revents & POLLIN)) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
    timeout_ms = 50;
  }
  return got;
}

struct Pty {
  int master = -1, slave = -1;
  Pty() { EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0); }
  ~Pty() {
    ::close(master);
    ::close(slave);
  }
};

// Ends a child that is still running, and gives its exit status (or -signal).
int reap(pid_t child) {
  int status = 0;
  for (int n = 0; n < 300; ++n) {
    if (::waitpid(child, &status, WNOHANG) == child) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    ::usleep(10000);
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  return -SIGKILL;
}

TEST(Terminal, ReadsOneKeyRawWithoutEchoAndRestoresAfterIt) {
  Pty pty;
  ASSERT_TRUE(canonical_with_echo(pty.slave));
  int result[2];
  ASSERT_EQ(::pipe(result), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(pty.slave, STDIN_FILENO);
    const unsigned char first[2] = {static_cast<unsigned char>(terminal_read_key()),
                                    static_cast<unsigned char>(canonical_with_echo(STDIN_FILENO) ? 'R' : 'r')};
    ssize_t ignored = ::write(result[1], first, 2);
    const unsigned char second = static_cast<unsigned char>(terminal_read_key());
    ignored = ::write(result[1], &second, 1);
    (void)ignored;
    ::_exit(0);
  }
  ::close(result[1]);
  ASSERT_TRUE(wait_for_raw(pty.slave)) << "the read never entered raw mode";
  // No Enter: the byte alone must come through. Enter itself arrives as 13.
  ASSERT_EQ(::write(pty.master, "a", 1), 1);
  std::string report = read_ready(result[0], 3000);
  EXPECT_EQ(report, "aR");  // the byte, and the settings were back after the read
  ASSERT_TRUE(wait_for_raw(pty.slave));
  ASSERT_EQ(::write(pty.master, "\r", 1), 1);
  report += read_ready(result[0], 3000);
  ::close(result[0]);
  EXPECT_EQ(reap(child), 0);
  EXPECT_EQ(report, "aR\r");
  EXPECT_EQ(read_ready(pty.master, 100), "") << "the keys were echoed";
  EXPECT_TRUE(canonical_with_echo(pty.slave));
}

void restore_and_leave(int) {
  terminal_restore();
  ::_exit(7);
}

TEST(Terminal, SignalHandlerDuringAReadPutsTheTerminalBack) {
  Pty pty;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(pty.slave, STDIN_FILENO);
    std::signal(SIGUSR1, restore_and_leave);
    terminal_read_key();
    ::_exit(0);
  }
  ASSERT_TRUE(wait_for_raw(pty.slave)) << "the read never entered raw mode";
  ASSERT_FALSE(canonical_with_echo(pty.slave));
  ::kill(child, SIGUSR1);
  EXPECT_EQ(reap(child), 7);
  EXPECT_TRUE(canonical_with_echo(pty.slave));
}

extern "C" void ignore_signal(int) {}

// A stop signal ends the wait with -1 (the run then ends with its status); any
// other signal that interrupts the read is waited through.
TEST(Terminal, StopSignalEndsTheWaitOtherSignalsDoNot) {
  Pty pty;
  int result[2];
  ASSERT_EQ(::pipe(result), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(pty.slave, STDIN_FILENO);
    install_stop_handlers();
    struct sigaction sa {};
    sa.sa_handler = ignore_signal;  // no SA_RESTART: the read returns EINTR
    sigemptyset(&sa.sa_mask);
    sigaction(SIGUSR2, &sa, nullptr);
    const unsigned char key = static_cast<unsigned char>(terminal_read_key());
    ssize_t ignored = ::write(result[1], &key, 1);
    const int stopped = terminal_read_key();
    const unsigned char report[2] = {static_cast<unsigned char>(stopped == -1 ? 'E' : 'e'),
                                     static_cast<unsigned char>(stop_requested())};
    ignored = ::write(result[1], report, 2);
    (void)ignored;
    ::_exit(canonical_with_echo(STDIN_FILENO) ? 0 : 9);
  }
  ::close(result[1]);
  ASSERT_TRUE(wait_for_raw(pty.slave));
  ::kill(child, SIGUSR2);
  ::usleep(50000);
  ASSERT_EQ(::write(pty.master, "k", 1), 1);
  std::string report = read_ready(result[0], 3000);
  ASSERT_TRUE(wait_for_raw(pty.slave));
  ::kill(child, SIGINT);
  report += read_ready(result[0], 3000);
  ::close(result[0]);
  EXPECT_EQ(reap(child), 0) << "the terminal was left raw";
  EXPECT_EQ(report, std::string("kE\x82"));  // 130 after SIGINT
}

// The bytes a terminal sends for a key, all at once, and what the PC gives.
TEST(TerminalKeys, EscapeSequencesBecomeThePcsExtendedKeys) {
  struct Case {
    const char* sent;
    int first, second;  // second -1: one byte; first -2: no key at all
  };
  const Case cases[] = {
      {"a", 'a', -1},
      {"\r", 13, -1},
      {"\x7f", 8, -1},          // Backspace
      {"\x1b", 27, -1},         // Esc alone: nothing follows at once
      {"\x1b[A", 0, 72},        {"\x1b[B", 0, 80},   {"\x1b[D", 0, 75}, {"\x1b[C", 0, 77},
      {"\x1bOA", 0, 72},        // cursor keys in application mode
      {"\x1b[1;5A", 0, 72},     // with a modifier the PC key does not have
      {"\x1bOP", 0, 59},        {"\x1bOS", 0, 62},   {"\x1b[15~", 0, 63}, {"\x1b[21~", 0, 68},
      {"\x1b[[A", 0, 59},       // F1 on the Linux console
      {"\x1b[H", 0, 71},        {"\x1b[4~", 0, 79},  {"\x1b[3~", 0, 83}, {"\x1b[6~", 0, 81},
      {"\x1b" "x", 0, 45},      {"\x1b" "F", 0, 33}, {"\x1b" "1", 0, 120}, {"\x1b" "0", 0, 129},
      {"\x1b\x1b", 27, 27},     // Esc twice
      {"\x1b[99~", -2, -1},     // no such key on the PC: swallowed
      {"\x1b[999999999999999~", -2, -1},  // digits beyond any int: no key, no overflow
      {"\x1b[000000000000003~", 0, 83},   // leading zeros are still Delete
      {"\x1b[", -2, -1},        // cut short
  };
  for (const Case& c : cases) {
    const std::string sent = c.sent;
    std::size_t at = 1;
    const auto key = translate_terminal_key(static_cast<unsigned char>(sent[0]), [&] {
      return at < sent.size() ? static_cast<unsigned char>(sent[at++]) : -1;
    });
    if (c.first == -2) {
      EXPECT_FALSE(key.has_value()) << sent.substr(1);
    } else {
      ASSERT_TRUE(key.has_value()) << sent.substr(1);
      EXPECT_EQ(key->first, c.first) << sent.substr(1);
      EXPECT_EQ(key->second, c.second) << sent.substr(1);
    }
    EXPECT_EQ(at, sent.size()) << "every byte of " << sent.substr(1) << " is the one key's";
  }
}

// On a real terminal an arrow gives 0 and 72 over two reads, and the Esc key
// alone is 27 once the terminal has sent nothing after it.
TEST(Terminal, ArrowKeyReadsAsTwoBytesAndEscAloneAsOne) {
  Pty pty;
  int result[2];
  ASSERT_EQ(::pipe(result), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(pty.slave, STDIN_FILENO);
    unsigned char got[4];
    for (unsigned char& g : got) g = static_cast<unsigned char>(terminal_read_key());
    ssize_t ignored = ::write(result[1], got, sizeof got);
    (void)ignored;
    ::_exit(0);
  }
  ::close(result[1]);
  ASSERT_TRUE(wait_for_raw(pty.slave));
  ASSERT_EQ(::write(pty.master, "\x1b[A", 3), 3);
  ::usleep(200000);
  ASSERT_EQ(::write(pty.master, "\x1b", 1), 1);
  ::usleep(200000);
  ASSERT_EQ(::write(pty.master, "z", 1), 1);
  const std::string got = read_ready(result[0], 3000);
  ::close(result[0]);
  EXPECT_EQ(reap(child), 0);
  EXPECT_EQ(got, std::string("\0\x48\x1bz", 4));
  EXPECT_TRUE(canonical_with_echo(pty.slave));
}

// Runs body with standard input on fd (or closed for -1), then puts it back.
template <typename Body>
void with_stdin_on(int fd, Body body) {
  const int saved = ::dup(STDIN_FILENO);
  if (fd >= 0) {
    ::dup2(fd, STDIN_FILENO);
  } else {
    ::close(STDIN_FILENO);
  }
  body();
  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
}

TEST(Terminal, InputThatIsNotATerminalComesAsItIsAndEndsWithMinusOne) {
  int in[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::write(in[1], "x\xff", 2), 2);
  ::close(in[1]);
  int got[4] = {};
  with_stdin_on(in[0], [&] {
    for (int& g : got) g = terminal_read_key();
  });
  ::close(in[0]);
  EXPECT_EQ(got[0], 'x');
  EXPECT_EQ(got[1], 0xff);
  EXPECT_EQ(got[2], -1);
  EXPECT_EQ(got[3], -1);

  const int null_fd = ::open("/dev/null", O_RDONLY);
  int from_null = 0, from_closed = 0, from_write_only = 0;
  with_stdin_on(null_fd, [&] { from_null = terminal_read_key(); });
  ::close(null_fd);
  with_stdin_on(-1, [&] { from_closed = terminal_read_key(); });
  const int write_only = ::open("/dev/null", O_WRONLY);
  with_stdin_on(write_only, [&] { from_write_only = terminal_read_key(); });
  ::close(write_only);
  EXPECT_EQ(from_null, -1);
  EXPECT_EQ(from_closed, -1);
  EXPECT_EQ(from_write_only, -1);
}

TEST(Terminal, RestoreResetsAColourOnceAndIsOtherwiseSilent) {
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  ::dup2(out[1], STDOUT_FILENO);
  terminal_restore();  // nothing to undo
  terminal_note_colour_set(STDOUT_FILENO);
  const bool noted = terminal_colour_noted();
  terminal_restore();
  terminal_restore();
  const bool still_noted = terminal_colour_noted();
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  ::close(out[1]);
  EXPECT_EQ(read_ready(out[0], 100), "\x1b[0m");
  ::close(out[0]);
  EXPECT_TRUE(noted);
  EXPECT_FALSE(still_noted);
}

}  // namespace
}  // namespace pc::machine
