// The key script parser: every token kind, the three kinds of time, comments, and the
// messages that name the file, the line and the bad token.
#include <gtest/gtest.h>

#include "script/key_script.h"
#include "script/recorder.h"

namespace pc::machine {
namespace {

// The key a token must give, as the pair of codes the parser fills in. An extended key has ascii 0
// and its code in scan, so Up is 0, 72; a plain character has scan 0, while a named key such as
// Enter has both, 13 and 28.
struct TokenCase {
  const char* token;
  int ascii;
  int scan;
};

TEST(KeyScriptTokens, EveryKindOfTokenGivesItsKey) {
  // Key names are read in either case (Enter and enter, Alt+Q and Alt+q), but a single character
  // stands for itself: F is the letter with code 70, and only F with a number is a function key.
  const TokenCase cases[] = {
      {"x", 'x', 0},        {"F", 'F', 0},        {"~", '~', 0},        {"!", '!', 0},
      {"Enter", 13, 28},    {"enter", 13, 28},    {"Esc", 27, 1},       {"Space", 32, 57},
      {"Tab", 9, 15},       {"Backspace", 8, 14}, {"Up", 0, 72},        {"Down", 0, 80},
      {"Left", 0, 75},      {"Right", 0, 77},     {"F1", 0, 59},        {"F10", 0, 68},
      {"f5", 0, 63},        {"Alt+F10", 0, 113},  {"Alt+Q", 0, 16},     {"Alt+q", 0, 16},
      {"Alt+M", 0, 50},     {"Alt+A", 0, 30},     {"Alt+Z", 0, 44},     {"Alt+X", 0, 45},
      {"Alt+1", 0, 120},    {"Alt+9", 0, 128},    {"Alt+0", 0, 129},    {"byte:0", 0, 0},
      {"byte:35", 35, 0},   {"byte:255", 255, 0}, {"ext:71", 0, 71},    {"ext:255", 0, 255},
  };
  for (const TokenCase& c : cases) {
    ScriptKey key;
    ASSERT_TRUE(parse_key_token(c.token, key)) << c.token;
    EXPECT_EQ(key.ascii, c.ascii) << c.token;
    EXPECT_EQ(key.scan, c.scan) << c.token;
  }
}

TEST(KeyScriptTokens, NonKeysAreRefused) {
  // Most of these sit just past a limit: F11 after F10, byte:256 after 255. The last three are
  // single characters that can't stand for themselves: a control code, DEL and a byte above ASCII.
  // Such keys have to be written as byte:N.
  for (const char* token : {"", "Entr", "F11", "F0", "Alt+", "Alt+F11", "Alt+!", "byte:", "byte:256", "byte:-1",
                            "byte:1x", "ext:", "ext:300", "xy", "\x01", "\x7f", "\xe9"}) {
    ScriptKey key;
    EXPECT_FALSE(parse_key_token(token, key)) << token;
  }
}

TEST(KeyScriptTokens, RecorderNamesReadBackAsTheSameKey) {
  // Every key the recorder can write must parse back to itself, or a replay differs.
  for (int ascii = 1; ascii < 256; ++ascii) {
    // Starts at 1 because ascii 0 marks an extended key, which the second loop covers. Only ascii
    // is compared: the token is made with scan 0, but a name such as Enter reads back with scan
    // 28.
    const std::string token = key_token(static_cast<std::uint8_t>(ascii), 0);
    ScriptKey key;
    ASSERT_TRUE(parse_key_token(token, key)) << token;
    EXPECT_EQ(key.ascii, ascii) << token;
  }
  for (int scan = 0; scan < 256; ++scan) {
    const std::string token = key_token(0, static_cast<std::uint8_t>(scan));
    ScriptKey key;
    ASSERT_TRUE(parse_key_token(token, key)) << token;
    EXPECT_EQ(key.ascii, 0) << token;
    EXPECT_EQ(key.scan, scan) << token;
  }
  // A bare # would start a comment when the recording is read back, so it is written by number.
  EXPECT_EQ(key_token('#', 0), "byte:35");
  EXPECT_EQ(key_token(0, 72), "Up");
  EXPECT_EQ(key_token(0, 16), "Alt+Q");
}

// A failed parse is reported but the script is still returned, so callers must assert the number
// of lines before indexing into them.
KeyScript parse_ok(const std::string& text) {
  KeyScript script;
  std::string error;
  EXPECT_TRUE(parse_key_script(text, "keys.txt", script, error)) << error;
  return script;
}

TEST(KeyScriptParse, TimesCommentsAndBlankLines) {
  const KeyScript s = parse_ok(
      "# a demo\n"
      "\n"
      "0 x\n"
      "   2500\tEnter   # the menu\n"
      "+120 F f\r\n"
      "wait Esc snap:menu.png\n"
      "+0.5 Up\n"
      "12.000125 Down\n"
      "seed 7\n"
      "machine 486\n"
      "skip-opening\n"
      "wait snap:out/end.png");
  // Twelve lines of text give seven entries: the comment, the blank line and the seed, machine and
  // skip-opening lines add none.
  ASSERT_EQ(s.lines.size(), 7u);
  EXPECT_EQ(s.seed, 7u);
  EXPECT_EQ(s.machine, "486");
  EXPECT_TRUE(s.skip_opening);

  // Line numbers start at 1 and count comments and blank lines too, so messages match what an
  // editor shows.
  EXPECT_EQ(s.lines[0].line_no, 3);
  EXPECT_EQ(s.lines[0].when, ScriptWhen::at);
  EXPECT_EQ(s.lines[0].time_ns, 0u);

  EXPECT_EQ(s.lines[1].line_no, 4);
  EXPECT_EQ(s.lines[1].time_ns, 2'500'000'000u);
  ASSERT_EQ(s.lines[1].items.size(), 1u);
  EXPECT_EQ(s.lines[1].items[0].key.ascii, 13);

  EXPECT_EQ(s.lines[2].when, ScriptWhen::after);
  // A relative line keeps its own offset, 120 ms, and not the sum 2620 ms.
  EXPECT_EQ(s.lines[2].time_ns, 120'000'000u);
  // The carriage return before the newline must not turn into a third item.
  ASSERT_EQ(s.lines[2].items.size(), 2u);
  EXPECT_EQ(s.lines[2].items[0].key.ascii, 'F');
  EXPECT_EQ(s.lines[2].items[1].key.ascii, 'f');

  EXPECT_EQ(s.lines[3].when, ScriptWhen::wait);
  ASSERT_EQ(s.lines[3].items.size(), 2u);
  EXPECT_FALSE(s.lines[3].items[0].is_snap);
  EXPECT_TRUE(s.lines[3].items[1].is_snap);
  EXPECT_EQ(s.lines[3].items[1].file, "menu.png");

  // Fractions go down to one nanosecond, the sixth decimal of a millisecond: 0.5 is 500,000 ns and
  // 12.000125 is 12,000,125 ns.
  EXPECT_EQ(s.lines[4].time_ns, 500'000u);
  // After a wait line an absolute time may be earlier than the wait's moment: it is not known yet.
  EXPECT_EQ(s.lines[5].time_ns, 12'000'125u);
  EXPECT_EQ(s.lines[5].line_no, 8);
  // The text ends without a newline, and its last line still counts.
  EXPECT_EQ(s.lines[6].when, ScriptWhen::wait);
  ASSERT_EQ(s.lines[6].items.size(), 1u);
  EXPECT_EQ(s.lines[6].items[0].file, "out/end.png");
}

TEST(KeyScriptParse, EmptyScriptsHaveNoLines) {
  EXPECT_TRUE(parse_ok("").lines.empty());
  EXPECT_TRUE(parse_ok("\n\n# nothing\n   \n").lines.empty());
  // The seed is optional, so a script without one can be told from a script that says seed 0.
  EXPECT_FALSE(parse_ok("").seed.has_value());
}

struct BadCase {
  const char* text;
  const char* error;
};

TEST(KeyScriptParse, BadLinesNameTheFileTheLineAndTheToken) {
  const BadCase cases[] = {
      {"0 x\n+100 Entr\n", "keys.txt:2: unknown key 'Entr'"},
      {"0 x\n\n# c\n100 F11\n", "keys.txt:4: unknown key 'F11'"},
      {"x 0\n", "keys.txt:1: a line starts with a time (ms, +ms or wait), not 'x'"},
      {"100\n", "keys.txt:1: no key after the time '100'"},
      {"wait\n", "keys.txt:1: no key after the time 'wait'"},
      {"1e3 x\n", "keys.txt:1: bad time '1e3'"},
      {"-5 x\n", "keys.txt:1: a line starts with a time (ms, +ms or wait), not '-5'"},
      {"+ x\n", "keys.txt:1: bad relative time '+'"},
      {"+-3 x\n", "keys.txt:1: bad relative time '+-3'"},
      {"1.2345678 x\n", "keys.txt:1: bad time '1.2345678'"},
      {"1. x\n", "keys.txt:1: bad time '1.'"},
      {"99999999999999999999999 x\n", "keys.txt:1: bad time '99999999999999999999999'"},
      {"500 x\n400 y\n", "keys.txt:2: time before the previous line's time '400'"},
      {"500 x\n+10 y\n505 z\n", "keys.txt:3: time before the previous line's time '505'"},
      {"+999999999999 x\n+999999999999 y\n", "keys.txt:2: time beyond the longest run '+999999999999'"},
      {"0 snap:\n", "keys.txt:1: snap: needs a file name 'snap:'"},
      {"seed\n", "keys.txt:1: a seed line is `seed N`, not 'seed'"},
      {"seed 4294967296\n", "keys.txt:1: bad seed (0..4294967295) '4294967296'"},
      {"seed 1\nseed 2\n", "keys.txt:2: a second seed line 'seed 2'"},
      {"machine\n", "keys.txt:1: a machine line is `machine NAME`, not 'machine'"},
      {"machine 486\nmachine slow\n", "keys.txt:2: a second machine line 'machine slow'"},
      {"skip-opening now\n", "keys.txt:1: a skip-opening line has nothing after it, not 'skip-opening now'"},
      // The bad token is shown with its control bytes escaped, never raw to the terminal.
      {"0 \x1b[2J\n", "keys.txt:1: unknown key '\\x1b[2J'"},
  };
  for (const BadCase& c : cases) {
    KeyScript script;
    std::string error;
    EXPECT_FALSE(parse_key_script(c.text, "keys.txt", script, error)) << c.text;
    // The whole message is compared, so any change of wording in the parser has to be made here
    // too.
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(KeyScriptParse, AMissingFileIsAClearError) {
  KeyScript script;
  std::string error;
  EXPECT_FALSE(load_key_script("/nonexistent/keys.txt", script, error));
  EXPECT_NE(error.find("/nonexistent/keys.txt"), std::string::npos) << error;
  // A folder exists and on Linux can even be opened for reading, so it needs a message of its own.
  EXPECT_FALSE(load_key_script("/tmp", script, error));
  EXPECT_NE(error.find("folder"), std::string::npos) << error;
}

}  // namespace
}  // namespace pc::machine
