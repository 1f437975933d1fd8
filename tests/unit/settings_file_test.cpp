// The settings file under the command line: its values take effect, the command line
// overrides them, a bad line is a usage error naming the file and line, and a headless
// run reads no settings file unless --config names one.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run/command_line.h"
#include "run/option_table.h"
#include "run/settings_file.h"
#include "run/settings_writer.h"

namespace pc::machine {
namespace {

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vantu_settings_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // The default file lives under this config home for the whole test.
    ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("XDG_CONFIG_HOME");
    ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0);
  }
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = dir_ + "/" + name;
    EXPECT_EQ(std::system(("mkdir -p \"$(dirname '" + path + "')\"").c_str()), 0);
    std::ofstream(path) << text;
    return path;
  }
  CommandLine parse(std::vector<std::string> args, Options& o, std::string& text) {
    args.insert(args.begin(), "vantu6");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    return parse_command_line(static_cast<int>(argv.size()), argv.data(), o, text);
  }
  static std::string harness_read(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string dir_;
};

TEST_F(SettingsFileTest, TheDefaultFileIsTheXdgConfigOne) {
  // No test step has written the file: the path follows from XDG_CONFIG_HOME alone, whether or not
  // the file exists.
  EXPECT_EQ(default_settings_path(), dir_ + "/vantu6/vantu6.ini");
}

TEST_F(SettingsFileTest, SettingsTakeEffectAndTheCommandLineOverridesThem) {
  // The text mixes the forms the parser must take: whole-line comments with # and ;, a comment
  // after a value, a blank line, and "mute" with no value, which means true.
  write("vantu6/vantu6.ini",
        "# the player's choices\n"
        "scaling = nearest\n"
        "volume = 60 ; quieter\n"
        "\n"
        "; INI comments too\n"
        "fullscreen = true\n"
        "mute\n"
        "machine = slow\n"
        "pause-when-inactive = yes\n"
        "scale = 2\n");
  struct Case {
    const char* what;
    std::vector<std::string> args;
    Scaling scaling;
    int volume;
    bool fullscreen, mute, pause;
    const char* machine;
    int scale;
  };
  // What the command line leaves out stays as the file has it: the second row names no flags, so
  // all three remain true, and the third still has "slow" and 2. A bare --mute would mean true, so
  // turning a flag off needs =false.
  const Case cases[] = {
      {"the file alone", {}, Scaling::nearest, 60, true, true, true, "slow", 2},
      {"the command line's values win",
       {"--scaling", "integer", "--volume", "100", "--machine", "486", "--scale", "3"},
       Scaling::integer, 100, true, true, true, "486", 3},
      {"a flag turned off on the command line", {"--fullscreen=false", "--mute=false"},
       Scaling::nearest, 60, false, false, true, "slow", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh set for each row, so that no value from the row before can satisfy a check.
    Options o;
    std::string text;
    ASSERT_EQ(parse(c.args, o, text), CommandLine::run) << text;
    EXPECT_EQ(o.scaling, c.scaling);
    EXPECT_EQ(o.volume, c.volume);
    EXPECT_EQ(o.fullscreen, c.fullscreen);
    EXPECT_EQ(o.mute, c.mute);
    EXPECT_EQ(o.pause_when_inactive, c.pause);
    // Neither the file nor any row sets this one, so it shows that pause-when-inactive does not
    // switch on its neighbour.
    EXPECT_FALSE(o.mute_when_inactive);
    EXPECT_EQ(o.machine, c.machine);
    EXPECT_EQ(o.scale, c.scale);
    EXPECT_EQ(o.settings_file, dir_ + "/vantu6/vantu6.ini");
  }
}

// What a key typed in a phase of the game types after the chosen keys: "ascii,scan".
std::string typed(const Options& o, const char* phase, std::uint8_t ascii, std::uint8_t scan) {
  apply_chosen_keys(o.chosen_keys, phase, ascii, scan);
  return std::to_string(ascii) + "," + std::to_string(scan);
}

TEST_F(SettingsFileTest, LeftRightAndSpaceComeChosenForTheStageOnly) {
  struct Case {
    const char* settings;
    const char* phase;
    std::string left, right, space;  // what Left, Right and Space type there
  };
  const std::string kLeft = "0,75", kRight = "0,77", kSpace = "32,0";
  const Case cases[] = {
      {"", "play", "52,0", "54,0", "70,0"},         // 4, 6, F
      {"", "stage_start", "52,0", "54,0", "70,0"},  // typed during the banner, read by the frames
      // Everywhere else the keys are themselves: the menu, the lock-on game and the
      // closing's two-key wait read an arrow as two bytes.
      {"", "menu", kLeft, kRight, kSpace},
      {"", "lockon", kLeft, kRight, kSpace},
      {"", "summary", kLeft, kRight, kSpace},
      {"", "textmode", kLeft, kRight, kSpace},
      {"", "", kLeft, kRight, kSpace},
      {"key-left = none\n", "play", kLeft, "54,0", "70,0"},
      {"key-left = none\nkey-right = none\nkey-fire = none\n", "play", kLeft, kRight, kSpace},
      // Another key for a move replaces its default; a default key is free to take.
      {"key-left = a\n", "play", kLeft, "54,0", "70,0"},
      {"key-fire = Left\n", "play", "70,0", "54,0", kSpace},
      {"key-left = Space\nkey-fire = Left\n", "play", "70,0", "54,0", "52,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.settings) + " in " + c.phase);
    const std::string file = write("keys.ini", c.settings);
    Options o;
    std::string text;
    ASSERT_EQ(parse({"--config", file}, o, text), CommandLine::run) << text;
    EXPECT_EQ(typed(o, c.phase, 0, 75), c.left);
    EXPECT_EQ(typed(o, c.phase, 0, 77), c.right);
    EXPECT_EQ(typed(o, c.phase, ' ', 0), c.space);
    EXPECT_EQ(typed(o, c.phase, '4', 0), "52,0") << "the game's own key";
    EXPECT_EQ(typed(o, c.phase, 0, 72), "0,72") << "Up, the menu's";
  }
}

TEST_F(SettingsFileTest, ChosenKeysStandForTheGamesKeysAndTheCommandLineChoosesLast) {
  const std::string file = write("keys.ini", "key-left = Left\nkey-fire = Space\nkey-reload = R\nkey-right = l\n");
  Options o;
  std::string text;
  ASSERT_EQ(parse({"--config", file, "--key-fire", "z"}, o, text), CommandLine::run) << text;
  struct Case {
    std::uint8_t ascii, scan;  // typed
    std::uint8_t ascii_out, scan_out;
  };
  const Case cases[] = {
      {0, 75, '4', 0},                     // Left: the chosen key for 4
      {'z', 0, 'F', 0},                    // z: the command line's choice for F
      {'Z', 0, 'F', 0},                    // the same key with Shift or CapsLock
      {' ', 0, ' ', 0},                    // Space: the file's choice, overridden
      {'R', 0, 'r', 0},                    // R for r (by its old name): the key stops the rocket in either case
      {'r', 0, 'r', 0}, {'L', 0, '6', 0},  // l chosen for 6, typed with Shift
      {'4', 0, '4', 0},                    // the game's own keys still type themselves
      {'F', 0, 'F', 0}, {0, 77, 0, 77},    // Right: l replaced it
      {0, 72, 0, 72},                      // Up: the menu's, never chosen
  };
  for (const Case& c : cases) {
    std::uint8_t ascii = c.ascii, scan = c.scan;
    apply_chosen_keys(o.chosen_keys, "play", ascii, scan);
    EXPECT_EQ(ascii, c.ascii_out) << int(c.ascii) << "," << int(c.scan);
    EXPECT_EQ(scan, c.scan_out) << int(c.ascii) << "," << int(c.scan);
  }
}

TEST_F(SettingsFileTest, AChosenKeyThatTheGameUsesOrThatIsChosenTwiceIsRefused) {
  const std::string kGameOwn = " (the game's own: Enter, Esc, Up, Down, Alt+F10, 4, 6, F, r, e, q, x, y)";
  struct Case {
    const char* what;
    const char* settings;
    std::vector<std::string> args;
    std::string message;  // after the file's name, or the whole message
  };
  const Case cases[] = {
      {"Enter chooses in the menu",
       "key-fire = Enter\n",
       {},
       ":1: key-fire wants a key the game leaves free, not 'Enter'" + kGameOwn},
      {"Q is q, which quits",
       "key-left = Q\n",
       {},
       ":1: key-left wants a key the game leaves free, not 'Q'" + kGameOwn},
      {"another move's own key",
       "\nkey-reload = 4\n",
       {},
       ":2: key-reload wants a key the game leaves free, not '4'" + kGameOwn},
      {"Up moves the menu's bar",
       "",
       {"--key-right", "Up"},
       "--key-right wants a key the game leaves free, not 'Up'" + kGameOwn},
      {"one key for two moves in the file",
       "key-left = a\nkey-right = A\n",
       {},
       ":2: key-right wants a key of its own, not 'A' (key-left is 'a')"},
      {"the command line's key is the file's other one",
       "key-fire = Tab\n",
       {"--key-left", "Tab"},
       ":1: key-fire wants a key of its own, not 'Tab' (key-left is 'Tab')"},
      {"no key at all",
       "key-fire = byte:0\n",
       {},
       ":1: key-fire wants a key named as in a key script (a, Left, Space ...) or none, not 'byte:0'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = write("keys.ini", c.settings);
    std::vector<std::string> args = {"--config", file};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Options o;
    std::string text;
    EXPECT_EQ(parse(args, o, text), CommandLine::usage_error);
    EXPECT_EQ(text, c.message[0] == ':' ? file + c.message : c.message);
  }
  // A move's own key, and a letter the game leaves free in either case, are choices.
  const std::string file = write("keys.ini", "key-fire = f\nkey-left = 4\nkey-reload = R\nkey-right = K\n");
  Options o;
  std::string text;
  EXPECT_EQ(parse({"--config", file}, o, text), CommandLine::run) << text;
}

TEST_F(SettingsFileTest, ABadLineIsAUsageErrorNamingTheFileAndLine) {
  struct Case {
    const char* text;
    const char* message;  // after "FILE:LINE: "
    int line;
  };
  const Case cases[] = {
      {"volume = 60\nvolume = 70\n", "volume is set twice (first on line 1)", 2},
      {"# ok\nvolume = loud\n", "volume wants a number 0..100, not 'loud'", 2},
      {"volume = 101\n", "volume wants a number 0..100, not '101'", 1},
      {"scaling = blurry\n", "scaling wants sharp, integer or nearest, not 'blurry'", 1},
      {"machine = pentium\n", "machine is one of: default, 486, slow, instant, not 'pentium'", 1},
      {"mute = maybe\n", "mute wants true or false, not 'maybe'", 1},
      {"colour = red\n", "'colour' is not a setting", 1},
      {"wav = out.wav\n", "'wav' is for the command line only, not a setting", 1},
      {"headless\n", "'headless' is for the command line only, not a setting", 1},
      {"[window]\nscale = 2\n", "the settings file has no sections, not '[window]'", 1},
      {"\n\nx\n", "'x' is not a setting", 3},
      {"key-fire = Banana\n",
       "key-fire wants a key named as in a key script (a, Left, Space ...) or none, not 'Banana'", 1},
      // A slip in a name is answered with the nearest names.
      {"keyleft = a\n", "'keyleft' is not a setting; did you mean key-left?", 1},
      {"Key_Fire = a\n", "'Key_Fire' is not a setting; did you mean key-fire?", 1},
      {"volmue = 50\n", "'volmue' is not a setting; did you mean volume?", 1},
      {"fulscreen\n", "'fulscreen' is not a setting; did you mean fullscreen?", 1},
      {"key-rigth = d\n", "'key-rigth' is not a setting; did you mean key-right?", 1},
      {"key = a\n", "'key' is not a setting; did you mean key-left, key-right, key-fire or key-stop-rocket?", 1},
      {"mute-when-inactiv\n", "'mute-when-inactiv' is not a setting; did you mean mute-when-inactive?", 1},
      {"scale = 1 2\n", "scale wants one value, not '1 2' (a comment after a value starts with ;)", 1},
      {"volume = 60 # quieter\n", "volume wants one value, not '60 # quieter' (a comment after a value starts with ;)",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string file = write("other.ini", c.text);
    Options o;
    std::string text;
    EXPECT_EQ(parse({"--config", file}, o, text), CommandLine::usage_error);
    EXPECT_EQ(text, file + ":" + std::to_string(c.line) + ": " + c.message);
  }
}

TEST_F(SettingsFileTest, AHeadlessRunReadsOnlyTheFileItIsGiven) {
  // A deliberately bad default file serves as a probe: any run that reads it ends in a usage
  // error, so a run that succeeds has not read it.
  write("vantu6/vantu6.ini", "volume = loud\n");
  const std::string given = write("given.ini", "volume = 30\n");
  Options o;
  std::string text;
  EXPECT_EQ(parse({}, o, text), CommandLine::usage_error) << "a window run reads the default file";
  EXPECT_EQ(text, dir_ + "/vantu6/vantu6.ini:1: volume wants a number 0..100, not 'loud'");

  o = Options{};
  ASSERT_EQ(parse({"--headless"}, o, text), CommandLine::run) << text;
  // 100 is the volume when nothing sets one; an empty settings_file says that no file was read.
  EXPECT_EQ(o.volume, 100);
  EXPECT_EQ(o.settings_file, "");

  o = Options{};
  // The bad default file is still there, so success here also shows that a file named by --config
  // is read instead of it, not on top of it.
  ASSERT_EQ(parse({"--headless", "--config", given}, o, text), CommandLine::run) << text;
  EXPECT_EQ(o.volume, 30);
  EXPECT_EQ(o.settings_file, given);
}

TEST_F(SettingsFileTest, AMisspeltOptionIsAnsweredWithTheNearestNames) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--keyleft", "a"}, "'--keyleft' is not an option; did you mean --key-left? (see --help)"},
      {{"--seed", "3", "--fullscren"}, "'--fullscren' is not an option; did you mean --fullscreen? (see --help)"},
      {{"--headles"}, "'--headles' is not an option; did you mean --headless? (see --help)"},
      {{"--tarce=t.jsonl"}, "'--tarce' is not an option; did you mean --trace? (see --help)"},
      {{"--input", "--keys", "--colour"}, "'--colour' is not an option (see --help)"},  // --keys is the value
      {{"-scale", "2"}, "'-scale' is not an option; did you mean --scale? (see --help)"},
      {{"play"}, "'play' is not an option (the program takes options only) (see --help)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    Options o;
    std::string text;
    EXPECT_EQ(parse(c.args, o, text), CommandLine::usage_error);
    EXPECT_EQ(text, c.message);
  }
}

// Every setting's value in one line, to compare two runs' settings.
std::string settings_of(const Options& o) {
  std::string s = o.machine + " " + std::to_string(o.scale) + " " + std::to_string(static_cast<int>(o.scaling)) + " " +
                  std::to_string(o.fullscreen) + std::to_string(o.mute) + std::to_string(o.pause_when_inactive) +
                  std::to_string(o.mute_when_inactive) + " " + std::to_string(o.volume) + " keys";
  std::set<std::string> keys;  // in any order
  for (const ChosenKey& k : o.chosen_keys)
    keys.insert(std::to_string(k.ascii) + "," + std::to_string(k.scan) + ">" + std::to_string(k.types));
  for (const std::string& k : keys) s += " " + k;
  return s;
}

TEST_F(SettingsFileTest, TheWrittenSettingsFileReadBackChangesNothing) {
  Options o;
  std::string text;
  ASSERT_EQ(parse({"--write-settings"}, o, text), CommandLine::write_settings);
  EXPECT_EQ(text, dir_ + "/vantu6/vantu6.ini");
  std::string error;
  ASSERT_TRUE(write_new_settings_file(text, error)) << error;
  const std::string written = harness_read(text);
  EXPECT_EQ(written, settings_file_text());
  const std::string defaults = settings_of(Options{});
  ASSERT_EQ(parse({}, o, text), CommandLine::run) << text;
  EXPECT_EQ(settings_of(o), defaults);

  // Each setting's line with its # taken away, alone, sets the default again.
  int lines = 0;
  std::istringstream in(written);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("# ", 0) != 0 || line.find(" = ") == std::string::npos || line.find(' ', 2) != line.find(" = "))
      continue;
    ++lines;
    SCOPED_TRACE(line);
    const std::string file = write("one.ini", line.substr(2) + "\n");
    Options one;
    ASSERT_EQ(parse({"--config", file}, one, text), CommandLine::run) << text;
    EXPECT_EQ(settings_of(one), defaults);
    EXPECT_EQ(one.from_settings.size(), 1u);
  }
  int settings = 0;
  for (const OptionSpec& spec : option_table()) settings += spec.setting ? 1 : 0;
  EXPECT_EQ(lines, settings) << "every setting has its line";

  // A file that is there is left as it is.
  std::ofstream(text) << "volume = 20\n";
  EXPECT_FALSE(write_new_settings_file(text, error));
  EXPECT_EQ(error, "the settings file " + text + " is there already; it is left as it is");
  EXPECT_EQ(harness_read(text), "volume = 20\n");
}

TEST_F(SettingsFileTest, NoDefaultFileIsNoErrorButAMissingGivenOneIs) {
  Options o;
  std::string text;
  // Nothing was written in this test, so the default path leads to no file, and the run goes on
  // without one.
  ASSERT_EQ(parse({}, o, text), CommandLine::run) << text;
  EXPECT_EQ(o.settings_file, "");
  EXPECT_EQ(parse({"--config", dir_ + "/none.ini"}, o, text), CommandLine::usage_error);
  // Only the path is looked for, which leaves the rest of the wording free.
  EXPECT_NE(text.find(dir_ + "/none.ini"), std::string::npos) << text;
}

// Every name and value from the file is shown escaped and cut in its message, as a key
// script's are: a shared settings file cannot retitle the terminal, clear it or write
// the clipboard, a NUL byte does not cut the message short, a huge value is not echoed whole.
TEST_F(SettingsFileTest, MessagesShowTheFilesBytesEscaped) {
  struct Case {
    const char* what;
    std::string text;
    std::string message;  // after "FILE:1: "
  };
  const std::string long_value(50000, '7');
  const Case cases[] = {
      {"a title in a key", "\x1b]0;owned\x07 = 1\n", "'\\x1b]0;owned\\x07' is not a setting"},
      {"a cleared screen as a key", "\x1b[2J\x1b[H = 1\n", "'\\x1b[2J\\x1b[H' is not a setting"},
      {"a line that is no setting", "\x1b[2J\n", "'\\x1b[2J' is not a setting"},
      {"a section", "[\x1b[2J]\n", "the settings file has no sections, not '[\\x1b[2J]'"},
      {"a number", "volume = \x1b[2J\n", "volume wants a number 0..100, not '\\x1b[2J'"},
      {"a flag", "mute = \x1b]52;c;aGk=\x07\n", "mute wants true or false, not '\\x1b]52'"},
      {"two values", "scale = \x1b[2J 2\n",
       "scale wants one value, not '\\x1b[2J 2' (a comment after a value starts with ;)"},
      {"a NUL byte", std::string("volume = 5\0x\n", 13), "volume wants a number 0..100, not '5\\x00x'"},
      {"a huge value", "volume = " + long_value + "\n",
       "volume wants a number 0..100, not '" + std::string(200, '7') + "... (50000 bytes)'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = write("other.ini", c.text);
    Options o;
    std::string text;
    EXPECT_EQ(parse({"--config", file}, o, text), CommandLine::usage_error);
    EXPECT_EQ(text, file + ":1: " + c.message);
  }
  // The command line's values and unknown options are shown the same way.
  const std::pair<std::vector<std::string>, std::string> given[] = {
      {{"--volume", "\x1b[2J"}, "--volume wants a number 0..100, not '\\x1b[2J'"},
      {{"--\x1b]0;owned\x07"}, "'--\\x1b]0;owned\\x07' is not an option"},
  };
  for (const auto& [args, message] : given) {
    SCOPED_TRACE(message);
    Options o;
    std::string text;
    EXPECT_EQ(parse(args, o, text), CommandLine::usage_error);
    EXPECT_EQ(text.substr(0, message.size()), message);
  }
  // The file's own name too, when it is named on the command line.
  const std::string odd = write("\x1b[2J.ini", "colour = red\n");
  Options o;
  std::string text;
  EXPECT_EQ(parse({"--config", odd}, o, text), CommandLine::usage_error);
  EXPECT_EQ(text, dir_ + "/\\x1b[2J.ini:1: 'colour' is not a setting");
}

// --help and --version answer even when the settings file is bad or cannot be read.
TEST_F(SettingsFileTest, HelpAndVersionAnswerWhateverTheSettingsFileIs) {
  write("vantu6/vantu6.ini", "colour = red\n");
  ASSERT_EQ(::mkfifo((dir_ + "/fifo.ini").c_str(), 0644), 0);
  const std::vector<std::string> cases[] = {{"--help"},
                                            {"--version"},
                                            {"--help", "--config", dir_ + "/fifo.ini"},
                                            {"--config", dir_ + "/fifo.ini", "--version"}};
  for (const auto& args : cases) {
    SCOPED_TRACE(args.front());
    Options o;
    std::string text;
    EXPECT_EQ(parse(args, o, text), CommandLine::answered) << text;
  }
}

// A default settings file that is there but cannot be read is no missing file: the
// player's settings would silently not apply. Read as a user who may not read it (the
// tests may run as root, who may read anything).
TEST_F(SettingsFileTest, ADefaultFileThatCannotBeReadIsAUsageErrorNamingIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string file = write("vantu6/vantu6.ini", "volume = 10\n");
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
  ASSERT_EQ(::chmod((dir_ + "/vantu6").c_str(), 0755), 0);
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
  }
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(3);
        Options o;
        std::string text;
        const bool refused = parse({}, o, text) == CommandLine::usage_error;
        std::fprintf(stderr, "%s\n", text.c_str());
        std::_Exit(refused ? 0 : 1);
      },
      testing::ExitedWithCode(0), "cannot read the settings file .*/vantu6/vantu6.ini: Permission denied");
}

// A byte-order mark before the first line (some editors write one) is no part of it.
TEST_F(SettingsFileTest, AByteOrderMarkIsSkipped) {
  const std::string file = write("bom.ini", "\xef\xbb\xbfvolume = 40\nscale = 2\n");
  Options o;
  std::string text;
  ASSERT_EQ(parse({"--config", file}, o, text), CommandLine::run) << text;
  EXPECT_EQ(o.volume, 40);
  EXPECT_EQ(o.scale, 2);
}

// An empty name is a mistake, as for every other FILE; a folder or a missing file is
// said to be one.
TEST_F(SettingsFileTest, AGivenFileThatCannotBeReadIsSaidToBeWhatItIs) {
  ASSERT_EQ(::mkdir((dir_ + "/folder.ini").c_str(), 0755), 0);
  struct Case {
    std::string name;
    std::string message;
  };
  const Case cases[] = {
      {"", "--config wants a FILE, not an empty one"},
      {dir_ + "/folder.ini", "cannot read the settings file " + dir_ + "/folder.ini: it is a folder"},
      {dir_ + "/none.ini", "cannot read the settings file " + dir_ + "/none.ini: no such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Options o;
    std::string text;
    EXPECT_EQ(parse({"--config", c.name}, o, text), CommandLine::usage_error);
    EXPECT_EQ(text, c.message);
  }
}

}  // namespace
}  // namespace pc::machine
