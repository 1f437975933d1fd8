// Trace events that the game adds to the run's trace (JSON Lines, see the README).
// Building an event costs nothing when no trace is being written.
#pragma once

#include <string>

namespace pc {

bool trace_enabled();

// {"t":..., "ev":"phase", "name": name}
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
  bool on_;
  std::string line_;
};

}  // namespace pc
