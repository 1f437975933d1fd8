// Trace events that the game adds to the run's trace (JSON Lines, see the README).
// Building an event costs nothing when no trace is being written.
#pragma once

#include <cstddef>
#include <string>

namespace pc {

bool trace_enabled();

// {"t":..., "ev":"phase", "name": name}. The machine keeps the phase named last even
// without a trace: the window and the page tell the player by it what a wait wants, and
// the page follows it (a tap on the picture is the lock-on game's key).
void trace_phase(const char* name);

// One trace line: TraceEvent("menu").num("result", 2).emit();
class TraceEvent {
 public:
  explicit TraceEvent(const char* ev);
  TraceEvent& num(const char* key, long value);
  TraceEvent& real(const char* key, double value);
  TraceEvent& str(const char* key, const char* value);
  TraceEvent& nums(const char* key, const int* values, int count);
  void emit();

 private:
  // The line is built in place: in the event's own room while it fits (every event but
  // a long text), then in a string.
  void put(const char* s, std::size_t n);
  void put(const char* s);
  void put_number(long value);
  void put_json_string(const char* s);

  bool on_;
  std::size_t size_ = 0;
  char room_[200];
  std::string long_;
};

}  // namespace pc
