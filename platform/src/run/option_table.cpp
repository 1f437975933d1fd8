// The option table: every option's name, value, sentence and check, the keys and the
// exit statuses. Changing a line here changes --help, the man page and the README.
#include "run/option_table.h"

#include "clock/costs.h"
#include "clock/vclock.h"
#include "control/shown.h"
#include "keyboard/chosen_keys.h"
#include "script/key_script.h"

namespace pc::machine {
namespace {

// Holds the program's options as rows of data, each with the function that checks its text and
// stores it in Options. parse_command_line walks the rows twice: first to register them with
// CLI11, then to call each given option's set function in table order. A set function returns
// false with a message that starts after the option's name, since the caller puts "--seed " or the
// settings file's line before it. The key setters share o.chosen_keys, so their outcome depends on
// that order. The key and exit tables below are prose for the help and the documents.
bool parse_number(const std::string& s, std::uint64_t max, std::uint64_t& value) {
  // The largest 64-bit number has 20 digits; a longer text is refused even when it is only leading
  // zeros.
  if (s.empty() || s.size() > 20) return false;
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    const auto d = static_cast<std::uint64_t>(c - '0');
    // Asks whether v * 10 + d would pass max without computing it, so nothing can wrap. With max
    // 100, "100" reaches v = 10, d = 0 and 10 > 10 is false, so it is taken; "101" has (100 - 1) /
    // 10 = 9 and 10 > 9 refuses it. d > max comes first because max - d would wrap below zero.
    if (d > max || v > (max - d) / 10) return false;
    v = v * 10 + d;
  }
  // Written only on success; after a false the caller's value is as it was.
  value = v;
  return true;
}

// Returns false so that a setter can set its message and leave in one statement.
bool fail(std::string& error, const std::string& what) {
  error = what;
  return false;
}

bool set_seed(const std::string& s, Options& o, std::string& error) {
  std::uint64_t n = 0;
  if (!parse_number(s, 0xffffffffULL, n)) return fail(error, "wants a number 0..4294967295, not '" + shown(s) + "'");
  // The limit above is the largest 32-bit value, so the cast loses nothing. A seed of 0 counts as
  // given: randomize asks whether there is a seed, not whether it is zero.
  o.seed = static_cast<std::uint32_t>(n);
  return true;
}

bool set_max_ms(const std::string& s, Options& o, std::string& error) {
  std::uint64_t n = 0;
  if (!parse_number(s, kLongestRunMs, n)) return fail(error, "wants a number of milliseconds, not '" + shown(s) + "'");
  o.max_ms = n;
  return true;
}

// 0 is accepted and means the largest factor that fits; parse_command_line then does not count it
// as a size asked for.
bool set_scale(const std::string& s, Options& o, std::string& error) {
  std::uint64_t n = 0;
  if (!parse_number(s, 16, n)) return fail(error, "wants a whole factor 1..16 (0: fit), not '" + shown(s) + "'");
  o.scale = static_cast<int>(n);
  return true;
}

// parse_number has only an upper limit, so zero is turned down separately.
bool set_video_scale(const std::string& s, Options& o, std::string& error) {
  std::uint64_t n = 0;
  if (!parse_number(s, 4, n) || n == 0) return fail(error, "wants a whole factor 1..4, not '" + s + "'");
  o.video_scale = static_cast<int>(n);
  return true;
}

bool set_volume(const std::string& s, Options& o, std::string& error) {
  std::uint64_t n = 0;
  if (!parse_number(s, 100, n)) return fail(error, "wants a number 0..100, not '" + shown(s) + "'");
  o.volume = static_cast<int>(n);
  return true;
}

// The words must match exactly, in lower case; on a mismatch o.scaling keeps its value.
bool set_scaling(const std::string& s, Options& o, std::string& error) {
  if (s == "sharp") {
    o.scaling = Scaling::sharp;
  } else if (s == "integer") {
    o.scaling = Scaling::integer;
  } else if (s == "nearest") {
    o.scaling = Scaling::nearest;
  } else {
    return fail(error, "wants sharp, integer or nearest, not '" + shown(s) + "'");
  }
  return true;
}

bool set_machine(const std::string& s, Options& o, std::string& error) {
  // select_costs does the checking, so the names live with the cost profiles and not here.
  // parse_command_line calls it again with the final o.machine, which covers a run where the
  // option was not given.
  if (!select_costs(s)) return fail(error, "is one of: " + cost_profile_names() + ", not '" + shown(s) + "'");
  o.machine = s;
  return true;
}

bool set_snap(const std::string& s, Options& o, std::string& error) {
  // The first colon splits, so the file name may hold more of them: "1500:a:b.png" is time 1500
  // and file "a:b.png". "end:" with nothing after it is refused here.
  const std::size_t colon = s.find(':');
  if (colon == std::string::npos || colon + 1 == s.size())
    return fail(error, "wants MS:FILE or end:FILE, not '" + shown(s) + "'");
  SnapRequest r;
  const std::string when = s.substr(0, colon);
  r.file = s.substr(colon + 1);
  std::uint64_t ns = 0;
  if (when == "end") {
    r.at_end = true;
  } else if (when[0] >= '0' && when[0] <= '9' && parse_ms_time(when, ns)) {
    r.time_ns = ns;
  } else {
    return fail(error, "wants MS:FILE or end:FILE, not '" + shown(s) + "'");
  }
  // Called once for each --snap, in the order given, so the requests add up instead of replacing
  // one another.
  o.snaps.push_back(r);
  return true;
}

// The keys the game itself reads somewhere (the menu, the stage, the prompts, its
// hidden keys): chosen, such a key would lose its meaning in the stage (q, e, X), and
// one typed late in a stage, waiting in the buffer, would reach the summary or the menu
// as the move's key (an Enter would no longer start the next game). So only a move's own
// key may be chosen again for it.
struct GameKey {
  ScriptKey key;
  std::uint8_t move;  // the move it is the game's own key for, or 0
};
// A character key has its character first and 0 as scan code; a key without a character has 0 and
// then its scan code. set_chosen_key's message lists the same keys by hand, so a change here needs
// one there.
constexpr GameKey kGameKeys[] = {
    {{13, 0}, 0},  {{27, 0}, 0},  {{0, 72}, 0},    {{0, 80}, 0},    {{0, 113}, 0},   {{'q', 0}, 0},   {{'x', 0}, 0},
    {{'y', 0}, 0}, {{'e', 0}, 0}, {{'4', 0}, '4'}, {{'6', 0}, '6'}, {{'f', 0}, 'F'}, {{'r', 0}, 'r'},
};

// A move is known by the character the game reads for it; this gives back the option's name for
// the message about two moves wanting one key. 'r' is reached through default.
const char* move_option(std::uint8_t types) {
  switch (types) {
    case '4': return "key-left";
    case '6': return "key-right";
    case 'F': return "key-fire";
    default: return "key-stop-rocket";
  }
}

// key-left = a and the like: the player's own key for one of the stage's moves, in
// place of the one it came with; none leaves the move to the game's own key.
template <std::uint8_t types>
bool set_chosen_key(const std::string& s, Options& o, std::string& error) {
  if (s == "none") {
    // Removes the key that came with the move as well as one chosen earlier, which is how "none"
    // leaves only the game's own key.
    std::erase_if(o.chosen_keys, [](const ChosenKey& k) { return k.types == types; });
    return true;
  }
  ScriptKey key;
  // A token that parses to neither a character nor a scan code names no key that could be compared
  // or typed, so it is refused too.
  if (!parse_key_token(s, key) || (key.ascii == 0 && key.scan == 0))
    return fail(error, "wants a key named as in a key script (a, Left, Space ...) or none, not '" + shown(s) + "'");
  ChosenKey c;
  c.ascii = key.ascii;
  // A key with a character is kept by the character alone, in the form kGameKeys uses, so that
  // same_key compares like with like.
  c.scan = key.ascii == 0 ? key.scan : 0;
  c.types = types;
  c.name = s;
  // A move's own key passes for that move only: key-left = 4 is accepted, key-right = 4 is
  // refused.
  for (const GameKey& g : kGameKeys)
    if (g.move != types && same_key(c.ascii, c.scan, g.key.ascii, g.key.scan))
      return fail(error, "wants a key the game leaves free, not '" + shown(s) +
                             "' (the game's own: Enter, Esc, Up, Down, Alt+F10, 4, 6, F, r, e, q, x, y)");
  // The move's earlier key goes before the clash test below, or choosing the same key again would
  // clash with itself. An error after this point leaves o changed, but parse_command_line copies
  // its Options out only on success.
  std::erase_if(o.chosen_keys, [](const ChosenKey& k) { return k.types == types; });
  // A key that came chosen for another move is the player's to take for this one.
  std::erase_if(o.chosen_keys,
                [&](const ChosenKey& k) { return k.by_default && same_key(c.ascii, c.scan, k.ascii, k.scan); });
  // What is left belongs to other moves and was chosen by the player. With key-left = a and
  // key-right = a the first is stored and the second fails, naming key-left, because the table
  // sets key-left first.
  for (const ChosenKey& k : o.chosen_keys)
    if (same_key(c.ascii, c.scan, k.ascii, k.scan))
      return fail(error,
                  "wants a key of its own, not '" + shown(s) + "' (" + move_option(k.types) + " is '" + k.name + "')");
  o.chosen_keys.push_back(c);
  return true;
}

// The field is a template argument, so each use is a plain function that fits the row's set
// pointer. It never fails; parse_command_line has already refused an empty text.
template <std::string Options::*field>
bool set_text(const std::string& s, Options& o, std::string&) {
  o.*field = s;
  return true;
}

std::string machine_names() {
  // "default, 486, slow, instant" read as a sentence: "default, 486, slow or instant".
  std::string names = cost_profile_names();
  // With a single name there is no ", " and the text stays as it is.
  if (const std::size_t last = names.rfind(", "); last != std::string::npos) names.replace(last, 2, " or ");
  return names;
}

// The order of the rows is the order of the help, the man page and the README, and the order in
// which values are set. Help sentences have no full stop at the end, because sentence() may add ";
// also a setting" and the man page adds the stop.
std::vector<OptionSpec> make_option_table() {
  std::vector<OptionSpec> t;
  // CLI11 writes a flag straight into the Options member, so there is no text to check. A null
  // field is for the rows that parse_command_line handles by name.
  auto flag = [&](const char* name, bool Options::*field, bool setting, std::string help) {
    OptionSpec s;
    s.name = name;
    s.flag = field;
    s.setting = setting;
    s.help = std::move(help);
    t.push_back(std::move(s));
  };
  // The set function gets the text as typed. A null one makes parse_command_line skip the row when
  // it stores values, as for config.
  auto value = [&](const char* name, const char* value_name,
                   bool (*set)(const std::string&, Options&, std::string&), bool setting, std::string help) {
    OptionSpec s;
    s.name = name;
    s.value = value_name;
    s.set = set;
    s.setting = setting;
    s.help = std::move(help);
    t.push_back(std::move(s));
  };
  flag("headless", &Options::headless, false,
       "Run on the virtual clock, with no window and no sound device, as fast as the machine goes");
  value("seed", "N", set_seed, false, "Seed the random generator with N (0 to 4294967295) instead of the time of day");
  value("input", "FILE", set_text<&Options::input>, false,
        "Take the keys from a key script; in a window too, for a scripted demo");
  value("record", "FILE", set_text<&Options::record>, false,
        "Write the keys typed, with their times, the seed, the machine and the start, as a key script that "
        "--input replays as the same game, with no other option");
  value("trace", "FILE", set_text<&Options::trace>, false,
        "Write a trace of the run, one JSON object a line (screens, keys, every frame of a stage)");
  flag("trace-tones", &Options::trace_tones, false, "Add every change of the speaker's tone to the trace");
  flag("trace-text", &Options::trace_text, false,
       "Add every text drawn on the graphics screen to the trace, with its place, colour, font and size");
  value("snap", "MS:FILE", set_snap, false,
        "With --headless: a PNG of the screen at virtual time MS (up to six decimals), or at the end with end:FILE (640 x 480 in "
        "graphics mode, the 720 x 400 text screen in text mode); repeatable");
  // t.back() is the row just added, so such a line must directly follow its value call.
  // parse_command_line gathers repeated values in one list, which serves a single repeatable row;
  // a second would receive this one's values too.
  t.back().repeatable = true;
  value("wav", "FILE", set_text<&Options::wav>, false, "With --headless: the speaker's sound as a 48 kHz WAV file");
  value("video", "FILE", set_text<&Options::video>, false,
        "With --headless: the run as a video, a frame at every refresh (59.94 Hz) as the window shows it, with the "
        "speaker's sound; by the name's end: .webm (VP9 and Opus), .mp4 (H.264 and AAC), .mkv with --video-lossless");
  flag("video-lossless", &Options::video_lossless, false,
       "Make the .mkv video lossless (FFV1 and FLAC): every frame decodes to the picture exactly");
  value("video-scale", "N", set_video_scale, false,
        "The video's size: N times 640 x 480, 1 to 4 (default 2), whole pixels with no smoothing");
  value("max-ms", "N", set_max_ms, false, "With --headless: stop after N virtual milliseconds, with exit status 3");
  value("machine", "NAME", set_machine, true, "The modelled PC: " + machine_names());
  // Each setting that takes a value has its default here as text. Where the help sentence names
  // the default as well, the two must be changed together.
  t.back().default_value = "default";
  value("scale", "N", set_scale, true,
        "Make the window N times the picture's size, 1 to 16 (default 0: the largest whole factor that fits); "
        "on the command line it wins over the size and full screen the window kept from last time");
  t.back().default_value = "0";
  value("scaling", "MODE", set_scaling, true,
        "How the picture fills the window: sharp (the default: the largest 4:3 area, enlarged crisply), "
        "integer (whole factors only, black borders) or nearest (plain pixel doubling to the largest 4:3 area)");
  t.back().default_value = "sharp";
  flag("fullscreen", &Options::fullscreen, true,
       "Start in full screen (otherwise the window opens as it was left last time, full screen or not)");
  value("volume", "N", set_volume, true, "The sound's volume in the window, 0 to 100 (default 100)");
  t.back().default_value = "100";
  flag("mute", &Options::mute, true, "Play without sound");
  flag("pause-when-inactive", &Options::pause_when_inactive, true,
       "Pause the game while the window is not the active one");
  flag("mute-when-inactive", &Options::mute_when_inactive, true, "Silence the sound while the window is not the active one");
  // The template argument is the character the game reads for the move; it must agree with
  // move_option and with the move column of kGameKeys.
  value("key-left", "KEY", set_chosen_key<'4'>, true,
        "The key besides 4 that steers left in the stage (default Left), named as in a key script: a, Left, "
        "Space, F1 ... (a letter with or without Shift; not a key the game uses elsewhere); none leaves only 4");
  t.back().default_value = "Left";
  value("key-right", "KEY", set_chosen_key<'6'>, true,
        "The key besides 6 that steers right in the stage (default Right; none leaves only 6)");
  t.back().default_value = "Right";
  value("key-fire", "KEY", set_chosen_key<'F'>, true,
        "The key besides F and f that fires in the stage (default Space; none leaves only F and f)");
  t.back().default_value = "Space";
  value("key-stop-rocket", "KEY", set_chosen_key<'r'>, true,
        "A key besides r that stops the rocket in flight where it is drawn, so that the next F fires the next "
        "rocket at once (default none; the old name key-reload is read too)");
  // The old name is read into a value of its own and used only when the new name is not on the
  // command line or in the file. The help leaves it out of its option list; the settings paragraph
  // names it by hand.
  t.back().old_name = "key-reload";
  t.back().default_value = "none";
  // parse_command_line knows config, write-settings, help and version by these exact names;
  // renaming a row here without changing it there would leave the option without its handling.
  value("config", "FILE", nullptr, false,
        "Read the settings from FILE instead of $XDG_CONFIG_HOME/vantu6/vantu6.ini (~/.config/vantu6/vantu6.ini); "
        "a headless run reads settings only from this option");
  flag("write-settings", nullptr, false,
       "Write a settings file of every setting with its default, each commented out, at the default place "
       "(never over one that is there), name it on standard output, and exit");
  flag("skip-opening", &Options::skip_opening, false, "Start at the main menu (a test and demo aid)");
  flag("help", nullptr, false, "Print the options, the keys and the exit statuses, and exit");
  flag("version", nullptr, false, "Print the version and exit");
  return t;
}

}  // namespace

const std::vector<OptionSpec>& option_table() {
  // Built once, at the first call, and not changed afterwards, so references to its rows stay
  // valid for the rest of the run. Building it late also means cost_profile_names is not called
  // before main on this table's account.
  static const std::vector<OptionSpec> table = make_option_table();
  return table;
}

// Each row is a place and its keys, in plain text: the help pads the place into a column, the man
// page capitalises it and adds the full stop after the keys.
const std::vector<KeyDoc>& key_table() {
  static const std::vector<KeyDoc> table = {
      {"opening (lock-on)", "Any key tries to lock on while the target is between the white lines (the window's title "
                            "and the page's status line say \"press any key to lock on\")"},
      {"main menu", "Up and Down move the highlight, Enter chooses; Esc or q quits; x draws the menu afresh"},
      {"stage", "Left or 4 moves left, Right or 6 moves right, Space, F or f fires, q ends the stage; r stops the "
                "rocket in flight where it was last drawn, so that the next F fires the next rocket at once (the "
                "magazine refills by itself at the press of F after the tenth rocket). key-left, key-right, key-fire "
                "and key-stop-rocket choose other keys (none turns Left, Right or Space off); a recording holds the "
                "game's own 4, 6 and F"},
      {"continue prompt", "y or Y plays again; any other key returns to the main menu"},
      {"text screen at the end", "Two keys end the program (an arrow or a function key counts as both); the window's "
                                 "title and the page's status line say \"press two keys to end\""},
      {"window", "Alt+Enter toggles full screen; Print Screen saves the picture as shown as vantu6-DATE-TIME.png in the pictures folder "
                 "(XDG_PICTURES_DIR of ~/.config/user-dirs.dirs, else ~/Pictures) and names the file on standard "
                 "error; Pause stops everything (the game, its time, the sound) until the next key press, with a "
                 "\"Paused: press a key\" card over the picture, in full screen too; the game "
                 "never sees any of these keys, nor the key that ends a pause"},
      {"gamepad", "The d-pad or the left stick: left and right type 4 and 6, up and down the Up and Down keys, "
                  "repeating while held as a key does; A types F (fire), X types r (stops the rocket in flight), Y types y, "
                  "Start types Enter, Back types Esc; a pad plugged in while playing works"},
  };
  return table;
}

// The status is text and not a number because of rows like "128+N", where signal 2 gives 130.
// Meanings start in lower case and have no full stop, as man_block supplies both; one that starts
// with an option, such as --max-ms, is still marked as an option.
const std::vector<ExitDoc>& exit_table() {
  static const std::vector<ExitDoc> table = {
      {"0", "a normal end: the game's own, the window closed, or a key script used up while the game waits for a key"},
      {"1", "the halt after a graphics start-up error, by its key or by closing the window"},
      {"2", "a usage error, a bad key script or a bad settings file (the message names the file and line)"},
      {"3", "--max-ms stopped a headless run, or a headless run's key script can give no more keys and the game "
            "has not waited for one in 600 virtual seconds"},
      {"4", "an output (trace, snapshot, WAV file, video, recording, the file of --write-settings) could not be written"},
      {"70", "an internal error, such as the memory running out (the message says which)"},
      {"128+N", "signal N ended the program: any signal whose default is to end it (130 SIGINT, 143 SIGTERM, 129 SIGHUP, "
                "131 SIGQUIT, 138 SIGUSR1, 142 SIGALRM ...), with the terminal restored and every output finished (a "
                "FIFO only when its reader is there); a closed standard output (SIGPIPE) ends only the text output"},
  };
  return table;
}

}  // namespace pc::machine
