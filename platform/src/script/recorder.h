// --record: the keys typed during a session, written as a key script that replays it.
//
// Every key offered to the type-ahead buffer is recorded with the virtual time at which
// it was offered (dropped keys too: a replay then drops them at the same moment). The
// file starts with the seed the run used, so `vantu6 --headless --input FILE` plays the
// same game. Keys are kept in memory and the file is written whole at the end of the
// run (a temp file beside it, then a rename), so an interrupted run leaves no torn file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc::machine {

// Starts recording to path with the run's seed. Checks at once that the file can be
// written (so a bad path is found before the game starts); false with a message naming
// the file when it cannot.
// One machine's recording: the keys offered to its buffer, with their times.
struct Recording {
  struct Key {
    std::uint64_t t_ns;
    std::uint8_t ascii;
    std::uint8_t scan;
  };
  bool on = false;
  std::string path;
  std::uint32_t seed = 0;
  std::vector<Key> keys;
};
// The current machine's recording.
Recording& recording();

bool record_open(const std::string& path, std::uint32_t seed, std::string& error);
// A key offered to the type-ahead buffer at virtual time t_ns (ascii 0: extended key,
// scan its scan code). Does nothing when no recording is open.
void record_key(std::uint64_t t_ns, std::uint8_t ascii, std::uint8_t scan);
// Writes the recording; false with a message when that fails. Safe to call twice.
bool record_close(std::string& error);
bool record_on();

// The key script token for a key: "x", "Enter", "Up", "Alt+Q", "F10", "byte:7", "ext:71"...
std::string key_token(std::uint8_t ascii, std::uint8_t scan);

}  // namespace pc::machine
