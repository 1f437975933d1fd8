// The run's trace (JSON Lines): where it goes, and the events the machine model
// itself records. The game's own events go through platform/trace.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/output_path.h"

namespace pc::machine {

struct TraceSettings {
  bool tones = false;  // a `tone` event at every effective speaker change
  bool text = false;   // a `text` event for every outtextxy
  // A window session's trace may be read while it plays (a watcher waits for an event
  // in it), so it reaches the file every 4 KB, in whole lines, and whole before the game
  // waits for a key. Nobody watches a headless run's: it goes in pieces of
  // kUnwatchedTraceBytes, with a fraction of the writes.
  bool watched = true;
};

constexpr std::size_t kUnwatchedTraceBytes = 256 * 1024;

// One machine's trace: written as it goes (a watcher may read it during the run), in place.
struct Trace {
  OutputFile file;
  bool on = false;
  std::string path;
  TraceSettings settings;
  // Told of every phase the game names, traced or not ("lockon", "menu", "play" ...):
  // the page's tap on the picture follows it.
  void (*phase_listener)(const char* name) = nullptr;
};
// The current machine's trace.
Trace& trace_state();

// Opens the trace file; false with a message when it cannot be written.
bool trace_open(const std::string& path, const TraceSettings& settings, std::string& error);
void trace_close();
bool trace_on();
const TraceSettings& trace_settings();
// Writes one finished JSON object line (without the newline).
void trace_write_line(const std::string& line);
void trace_write_line(const char* line, std::size_t size);
// A watched trace's lines so far reach the file: the game is about to wait for a key,
// and whoever reads the trace then sees every event up to the wait.
void trace_hand_over();

// The game's phase as it last named it ("lockon", "play", "textmode" ...; empty before
// the first), kept whether a trace is written or not: the chosen keys act by it, and
// the window's title and the page's status line tell by it what a wait wants.
std::string& game_phase();
// What the game wants in its phase now, where its own picture does not say it (for the
// window's title and the page's status line): "press any key to lock on" in the lock-on
// game, "press two keys to end" while the text screen at the end waits for a key
// (waiting: the game waits in getch); empty otherwise.
const char* wanted_now(bool waiting);

void trace_key(std::uint8_t byte, const char* call);
void trace_dropped(std::uint8_t ascii, std::uint8_t scan);
void trace_tone(unsigned hz);

}  // namespace pc::machine
