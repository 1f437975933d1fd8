// Key scripts: the keys (and snapshot requests) that drive a run, one instruction a line.
//
//   0 x              at virtual time 0 ms, the key x
//   2500 Enter       at 2500 ms (times may carry up to six decimals: 12.5, 3.000125)
//   +120 F f         120 ms after the previous line's time, F then f
//   wait Enter       when the game waits for a key with an empty buffer and every
//                    earlier line has fired
//   wait snap:menu.png   at that moment, a PNG of the screen
//   seed 7           the run's seed when --seed is not given (recorded sessions)
//   machine 486      the machine profile when --machine is not given (recorded sessions)
//   skip-opening     start at the main menu, as --skip-opening (recorded sessions)
//
// `#` at the start of a token starts a comment; blank lines are skipped. Tokens: one
// printable character stands for itself; Enter Esc Space Tab Backspace Up Down Left
// Right F1..F10 Alt+F10 Alt+<letter> Alt+<digit> (names in any letter case); byte:N a
// raw key byte 0..255 (byte:35 is '#'; byte:0 reads as 0 then 0, since a key whose byte
// is 0 is an extended key); ext:N an extended key with scan code N (read as 0, then N).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc::machine {

// One key as it enters the type-ahead buffer (ascii 0: extended, read as 0 then scan).
struct ScriptKey {
  std::uint8_t ascii = 0;
  std::uint8_t scan = 0;
};

struct ScriptItem {
  bool is_snap = false;
  ScriptKey key;     // when !is_snap
  std::string file;  // when is_snap
};

enum class ScriptWhen { at, after, wait };

struct ScriptLine {
  int line_no = 0;
  ScriptWhen when = ScriptWhen::at;
  std::uint64_t time_ns = 0;  // at: since start-up; after: since the previous line's time
  std::vector<ScriptItem> items;
};

struct KeyScript {
  std::string file;  // the script's name, for messages
  std::vector<ScriptLine> lines;
  std::optional<std::uint32_t> seed;
  std::optional<std::string> machine;  // a `machine NAME` line
  bool skip_opening = false;           // a `skip-opening` line
};

// A key name, character, byte:N or ext:N; false when the token is none of these.
bool parse_key_token(std::string_view token, ScriptKey& key);
// A time in milliseconds with up to six decimals (a key script's, --snap's), to ns.
bool parse_ms_time(std::string_view text, std::uint64_t& ns);

// Parses a whole script. On a bad line: false, and error is "FILE:LINE: what 'TOKEN'".
bool parse_key_script(std::string_view text, const std::string& file, KeyScript& script, std::string& error);
// Reads and parses the file at path.
bool load_key_script(const std::string& path, KeyScript& script, std::string& error);

// The script given with --input, parsed before the game starts (null without one).
const KeyScript* loaded_key_script();
void set_loaded_key_script(const KeyScript* script);

}  // namespace pc::machine
