// Text mode: the text screen's rules (line feed keeps the column, carriage
// return, backspace, bell, glyph bytes, wrap, scroll), the bytes a terminal is
// sent for them, and what reaches a pseudo-terminal versus a pipe.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "console/terminal_text.h"
#include "console/text_bell.h"
#include "console/text_console.h"
#include "console/text_screen.h"
#include "clock/vclock.h"
#include "graphics/screen.h"
#include "machine/machine.h"
#include "platform/console.h"
#include "platform/speaker.h"
#include "speaker/timeline.h"
#include "terminal/terminal.h"
#include "trace/trace_writer.h"

namespace pc::machine {
namespace {

void put_text(TextScreen& s, const std::string& text, std::uint8_t attr = 7) {
  for (const char c : text) s.put(static_cast<std::uint8_t>(c), attr);
}

std::string row_text(const TextScreen& s, int row) {
  std::string out;
  for (int c = 0; c < TextScreen::kColumns; ++c) out += static_cast<char>(s.cell(row, c).byte);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

TEST(TextScreen, LineFeedKeepsTheColumnAndCarriageReturnGoesToColumnZero) {
  TextScreen s;
  put_text(s, "ab\ncd\re");
  EXPECT_EQ(row_text(s, 0), "ab");
  EXPECT_EQ(row_text(s, 1), "e cd");
  EXPECT_EQ(s.row(), 1);
  EXPECT_EQ(s.column(), 1);
}

TEST(TextScreen, BackspaceAndBellMoveAndDrawAsThePcDoes) {
  TextScreen s;
  put_text(s, "abc\b\bX");
  EXPECT_EQ(row_text(s, 0), "aXc");
  EXPECT_EQ(s.column(), 2);

  TextScreen t;
  const TextEffect at_left = t.put(8, 7);
  EXPECT_FALSE(at_left.moved);
  EXPECT_EQ(t.column(), 0);
  const TextEffect bell = t.put(7, 7);
  EXPECT_EQ(bell.action, TextAction::bell);
  EXPECT_EQ(t.bells(), 1);
  EXPECT_EQ(t.column(), 0);
  EXPECT_EQ(t.cell(0, 0).byte, ' ');
}

TEST(TextScreen, EveryOtherByteIsDrawnAsItsGlyphInTheColour) {
  const std::uint8_t glyph_bytes[] = {0, 9, 26, 27, 127, 252, 255, 'x'};
  TextScreen s;
  for (const std::uint8_t b : glyph_bytes) {
    const TextEffect e = s.put(b, 140);
    EXPECT_EQ(e.action, TextAction::glyph) << int(b);
  }
  for (int n = 0; n < static_cast<int>(sizeof glyph_bytes); ++n) {
    EXPECT_EQ(s.cell(0, n).byte, glyph_bytes[n]);
    EXPECT_EQ(s.cell(0, n).attr, 140);
  }
  EXPECT_EQ(s.column(), static_cast<int>(sizeof glyph_bytes));
}

TEST(TextScreen, WrapsAfterColumn79AndScrollsOffTheBottomRow) {
  TextScreen s;
  put_text(s, "top" + std::string(76, '-'));
  EXPECT_EQ(s.row(), 0);
  EXPECT_EQ(s.column(), 79);
  EXPECT_TRUE(s.put('+', 7).wrapped);  // the 80th glyph fills the row
  EXPECT_EQ(s.row(), 1);
  EXPECT_EQ(s.column(), 0);
  put_text(s, "go");
  for (int n = 0; n < 23; ++n) EXPECT_FALSE(s.put('\n', 7).scrolled) << n;
  EXPECT_EQ(s.row(), 24);
  EXPECT_EQ(s.scrolls(), 0);
  const TextEffect feed = s.put('\n', 7);
  EXPECT_TRUE(feed.scrolled);
  EXPECT_EQ(s.row(), 24);
  EXPECT_EQ(s.column(), 2);
  EXPECT_EQ(row_text(s, 0), "go");  // the first row left the screen
  EXPECT_EQ(row_text(s, 24), "");
  // A glyph in the bottom right corner wraps and scrolls too.
  s.put('\r', 7);
  put_text(s, std::string(79, 'z'));
  const TextEffect corner = s.put('Z', 7);
  EXPECT_TRUE(corner.wrapped && corner.scrolled);
  EXPECT_EQ(row_text(s, 23), std::string(79, 'z') + "Z");
  EXPECT_EQ(row_text(s, 24), "");
  EXPECT_EQ(s.row(), 24);
  EXPECT_EQ(s.column(), 0);
}

// What a terminal is sent for one byte, from a given column.
std::string encoded(std::uint8_t byte, std::uint8_t attr, int column, int& pen) {
  TextScreen s;
  for (int n = 0; n < column; ++n) s.put(' ', 7);
  std::string out;
  const TextEffect e = s.put(byte, attr);
  encode_for_terminal(byte, attr, e, column, pen, out);
  return out;
}

TEST(TerminalText, GlyphBytesBecomeUtf8AndControlsKeepTheirMeaning) {
  struct Case {
    std::uint8_t byte;
    int column;
    const char* expected;
  };
  const Case cases[] = {
      {'A', 0, "A"},
      {27, 0, "\u2190"},   // ESC is its arrow, never an escape sequence
      {252, 0, "\u207F"},  // the superscript n that ends the credit line
      {9, 0, "\u25CB"},    // tab is a glyph, not a jump
      {26, 0, "\u2192"},
      {127, 0, "\u2302"},
      {0, 0, " "},
      {7, 0, "\a"},
      {8, 5, "\b"},
      {8, 0, ""},          // nowhere to go at column 0
      {13, 5, "\r"},
      {10, 5, "\x1b" "D"}, // down one row, same column
      {10, 0, "\n"},
      {'q', 79, "q\r\n"},  // the text screen wraps at 80 whatever the terminal's width
  };
  for (const Case& c : cases) {
    int pen = kTerminalDefault;
    EXPECT_EQ(encoded(c.byte, 7, c.column, pen), c.expected) << "byte " << int(c.byte);
  }
}

TEST(TerminalText, ColoursAreSentOnlyWhenTheyChange) {
  int pen = kTerminalDefault;
  EXPECT_EQ(encoded('a', 10, 0, pen), "\x1b[0;92ma");
  EXPECT_EQ(encoded('b', 10, 0, pen), "b");
  EXPECT_EQ(encoded('c', 2, 0, pen), "\x1b[0;32mc");
  EXPECT_EQ(encoded('d', 3, 0, pen), "\x1b[0;36md");
  EXPECT_EQ(encoded('X', 140, 0, pen), "\x1b[0;91;5mX");
  EXPECT_EQ(encoded('\n', 140, 3, pen), "\x1b" "D");  // a line feed draws nothing
  EXPECT_EQ(encoded('e', 7, 0, pen), "\x1b[0me");
  EXPECT_EQ(pen, kTerminalDefault);
  const std::pair<int, const char*> sgr[] = {{0, "\x1b[0;30m"}, {1, "\x1b[0;34m"}, {4, "\x1b[0;31m"},
                                             {6, "\x1b[0;33m"}, {8, "\x1b[0;90m"}, {14, "\x1b[0;93m"},
                                             {15, "\x1b[0;97m"}, {135, "\x1b[0;37;5m"}};
  for (const auto& [attr, expected] : sgr) EXPECT_EQ(sgr_for(static_cast<std::uint8_t>(attr)), expected) << attr;
}

TEST(TerminalText, TheScreensCopyIsItsRowsInColoursWithNoControlByte) {
  TextScreen s;
  EXPECT_EQ(text_screen_for_terminal(s), "");  // a blank screen leaves nothing
  // Row 0: plain text with trailing blanks; row 1 empty; row 2: colours, blink and
  // control bytes as glyphs; row 3: a blank on a blue background still shows.
  for (const char c : std::string("plain  ")) s.put(static_cast<std::uint8_t>(c), 7);
  s.put('\r', 7);
  s.put('\n', 7);
  s.put('\n', 7);
  for (const std::uint8_t b : {std::uint8_t{'a'}, std::uint8_t{27}, std::uint8_t{1}}) s.put(b, 10);
  s.put('X', 140);
  s.put(0, 7);
  s.put(9, 7);
  s.put('\r', 7);
  s.put('\n', 7);
  s.put(' ', 0x10);
  s.put('\r', 7);
  s.put('\n', 7);
  s.put('\n', 7);
  EXPECT_EQ(s.used_rows(), 4);
  const std::string copy = text_screen_for_terminal(s);
  EXPECT_EQ(copy,
            "plain\n"
            "\n"
            "\x1b[0;92ma\u2190\u263A\x1b[0;91;5mX \x1b[0m\u25CB\n"  // a blank keeps the pen
            "\x1b[0;30;44m \x1b[0m\n");
}

// Runs body with standard output on fd, then puts standard output back.
template <typename Body>
void with_stdout_on(int fd, Body body) {
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  ::dup2(fd, STDOUT_FILENO);
  body();
  std::fflush(stdout);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
}

std::string drain(int fd) {
  std::string got;
  char buf[256];
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, 200) > 0 && (p.revents & POLLIN)) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

// The closing sequence's way of printing: a colour, then the bytes one by one.
void print_sample() {
  pc::printf("\n");
  pc::textcolor(10);
  pc::cprintf("%c", 'a');
  pc::textcolor(140);
  pc::cprintf("%c", 'X');
  pc::textcolor(2);
  pc::cprintf("%c", 27);
  pc::cprintf("%c", 252);
  pc::cprintf("%c", '\n');
  pc::cprintf("%c", 9);
}

TEST(TextConsole, TerminalGetsGlyphsAndColoursAPipeGetsTheBytes) {
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  ScopedMachine fresh;
  with_stdout_on(slave, [] {
    print_sample();
    terminal_restore();  // the exit path puts the terminal's colours back
  });
  const std::string on_terminal = drain(master);
  ::close(master);
  ::close(slave);
  // The terminal's own output processing turns the printf line feed into CR LF.
  EXPECT_EQ(on_terminal,
            "\r\r\n"
            "\x1b[0;92ma"
            "\x1b[0;91;5mX"
            "\x1b[0;32m\u2190\u207F"
            "\x1b" "D"
            "\u25CB"
            "\x1b[0m");

  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  fresh.renew();
  with_stdout_on(pipe_fds[1], [] { print_sample(); });
  ::close(pipe_fds[1]);
  const std::string on_pipe = drain(pipe_fds[0]);
  ::close(pipe_fds[0]);
  EXPECT_EQ(on_pipe, std::string("\naX\x1b\xfc\n\t"));
  // The text screen shows it so either way: the line feed kept column 4.
  EXPECT_EQ(text_screen().row(), 2);
  EXPECT_EQ(text_screen().column(), 5);
  EXPECT_EQ(text_screen().cell(1, 3).byte, 252);
  EXPECT_EQ(text_screen().cell(2, 4).byte, 9);
  EXPECT_EQ(text_screen().cell(1, 1).attr, 140);
}

// One step of a text-mode sequence: a colour for cprintf, cprintf text or printf text.
struct Step {
  enum Kind { colour, cprintf, printf } kind;
  std::string text;
  int colour_value = 0;
};

// Row r of the screen as text, with each cell's attribute when it is not 7:
// "a[140]" is an 'a' in colour 140. Trailing normal blanks are left out.
std::string row_cells(const TextScreen& s, int row) {
  std::string out;
  int last = TextScreen::kColumns - 1;
  while (last >= 0 && s.cell(row, last) == TextCell{}) --last;
  for (int c = 0; c <= last; ++c) {
    const TextCell& cell = s.cell(row, c);
    out += cell.byte >= 0x20 && cell.byte < 0x7F ? std::string(1, static_cast<char>(cell.byte))
                                                  : "<" + std::to_string(cell.byte) + ">";
    if (cell.attr != 7) out += "[" + std::to_string(cell.attr) + "]";
  }
  return out;
}

TEST(TextConsole, PrintfAndCprintfLeaveTheseCells) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::pair<int, std::string>> rows;  // row number, row_cells
    int row, column;
  };
  const std::string eighty(80, '=');
  const Case cases[] = {
      {"a cprintf line feed keeps the column", {{Step::cprintf, "ab\ncd"}}, {{0, "ab"}, {1, "  cd"}}, 1, 4},
      {"a printf line feed starts the next row", {{Step::printf, "ab\ncd"}}, {{0, "ab"}, {1, "cd"}}, 1, 2},
      {"carriage return goes to column 0", {{Step::cprintf, "abc\rX"}}, {{0, "Xbc"}}, 0, 1},
      {"backspace goes left and stops at column 0", {{Step::cprintf, "\b\babc\b\bY"}}, {{0, "aYc"}}, 0, 2},
      {"cprintf draws a tab as its glyph", {{Step::cprintf, "a\tb"}}, {{0, "a<9>b"}}, 0, 3},
      {"printf expands a tab to column 8", {{Step::printf, "a\tb"}}, {{0, "a       b"}}, 0, 9},
      {"ESC, 26 and 252 are glyphs", {{Step::cprintf, "\x1b\x1a\xfc"}}, {{0, "<27><26><252>"}}, 0, 3},
      {"the 81st glyph wraps to the next row", {{Step::cprintf, eighty + "w"}}, {{0, eighty}, {1, "w"}}, 1, 1},
      {"the 25th line feed scrolls the top row away",
       {{Step::cprintf, "top\r\n2nd"}, {Step::cprintf, std::string(23, '\n') + "\rend\n"}},
       {{0, "2nd"}, {22, ""}, {23, "end"}, {24, ""}},
       24, 3},
      {"colours, blink and the background kept",
       {{Step::colour, "", 10}, {Step::cprintf, "a"}, {Step::colour, "", 140}, {Step::cprintf, "X"},
        {Step::colour, "", 0x72}, {Step::cprintf, "c"}},
       {{0, "a[10]X[140]c[2]"}},
       0, 3},
      {"printf draws in the colour the screen has under the cursor",
       {{Step::colour, "", 3}, {Step::cprintf, "abc\r"}, {Step::printf, "xy"}},
       {{0, "x[3]y[3]c[3]"}},
       0, 2},
      {"the bell draws nothing and does not move", {{Step::cprintf, "a\ab"}, {Step::printf, "\a"}}, {{0, "ab"}}, 0, 2},
  };
  int sink[2];
  ASSERT_EQ(::pipe(sink), 0);
  ScopedMachine fresh;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh.renew();
    with_stdout_on(sink[1], [&] {
      for (const Step& step : c.steps) {
        if (step.kind == Step::colour) pc::textcolor(step.colour_value);
        if (step.kind == Step::cprintf)
          for (const char ch : step.text) pc::cprintf("%c", ch);
        if (step.kind == Step::printf) pc::printf("%s", step.text.c_str());
      }
    });
    drain(sink[0]);
    for (const auto& [row, cells] : c.rows) EXPECT_EQ(row_cells(text_screen(), row), cells) << "row " << row;
    EXPECT_EQ(text_screen().row(), c.row);
    EXPECT_EQ(text_screen().column(), c.column);
  }
  ::close(sink[0]);
  ::close(sink[1]);
}

TEST(TextConsole, BellBeepsOnTheSpeakerAndTheToneBeforeItGoesOn) {
  ScopedMachine fresh;
  int sink[2];
  ASSERT_EQ(::pipe(sink), 0);
  with_stdout_on(sink[1], [] {
    pc::cprintf("%c", 7);
    pc::sound(440);
    pc::printf("\a");
  });
  EXPECT_EQ(drain(sink[0]), "\a\a");  // a pipe still gets the bytes
  ::close(sink[0]);
  ::close(sink[1]);
  std::vector<SpeakerEvent> events;
  speaker_timeline().copy(0, 16, events);
  ASSERT_EQ(events.size(), 5u);
  const std::uint64_t bell_ns = kBellMs * 1'000'000ULL;
  EXPECT_EQ(events[0].divisor, timer_divisor(kBellHz));
  EXPECT_EQ(events[1].divisor, 0);  // silent again after the first beep
  EXPECT_GE(events[1].t_ns - events[0].t_ns, bell_ns);
  EXPECT_EQ(events[2].divisor, timer_divisor(440));
  EXPECT_EQ(events[3].divisor, timer_divisor(kBellHz));
  EXPECT_EQ(events[4].divisor, timer_divisor(440));  // the program's tone sounds on
  EXPECT_GE(events[4].t_ns - events[3].t_ns, bell_ns);
  EXPECT_EQ(text_screen().column(), 0);
}

TEST(TextConsole, TraceTellsWhereEachTextWent) {
  ScopedMachine fresh;
  char path[] = "/tmp/vantu_console_trace_XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ::close(fd);
  std::string error;
  ASSERT_TRUE(trace_open(path, TraceSettings{}, error)) << error;
  int sink[2];
  ASSERT_EQ(::pipe(sink), 0);
  with_stdout_on(sink[1], [&] {
    const int saved_err = ::dup(STDERR_FILENO);
    ::dup2(sink[1], STDERR_FILENO);
    screen().graphics_mode = true;
    pc::printf("Stage %d\n", 1);
    screen().graphics_mode = false;
    pc::printf("summary %s", "x");
    pc::fprintf(stderr, "\nCannot open");
    pc::textcolor(140);
    pc::cprintf("%c", 'X');
    ::dup2(saved_err, STDERR_FILENO);
    ::close(saved_err);
  });
  ::close(sink[1]);
  ::close(sink[0]);
  trace_close();
  std::ifstream in(path);
  std::stringstream lines;
  lines << in.rdbuf();
  ::unlink(path);
  const std::string trace = lines.str();
  EXPECT_NE(trace.find("\"ev\":\"console\",\"text\":\"Stage 1\\u000a\"}"), std::string::npos) << trace;
  EXPECT_NE(trace.find("\"ev\":\"stdout\",\"text\":\"summary x\"}"), std::string::npos) << trace;
  EXPECT_NE(trace.find("\"ev\":\"stderr\",\"text\":\"\\u000aCannot open\"}"), std::string::npos) << trace;
  EXPECT_NE(trace.find("\"ev\":\"cprintf\",\"byte\":88,\"color\":140}"), std::string::npos) << trace;
}

TEST(TextConsole, TextColourKeepsTheBackgroundAndTakesForegroundAndBlink) {
  ScopedMachine fresh;
  pc::textcolor(140);
  EXPECT_EQ(text_console_colour(), 140);
  pc::textcolor(0x7A);  // background bits of the argument are not the text colour's to set
  EXPECT_EQ(text_console_colour(), 10);
}

}  // namespace
}  // namespace pc::machine
