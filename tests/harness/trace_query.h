// Picking a run's trace apart: a line's kind and time, the lines of one kind, of one
// phase or of a stretch of time, a phase's start, the texts drawn, the menu's results.
#pragma once

#include <string>
#include <vector>

#include "harness.h"

namespace harness {

// The kind ("ev") and the virtual time in ms ("t") of a trace line.
std::string ev(const std::string& line);
double t_ms(const std::string& line);

// The lines among these whose kind is `kind`, in order.
std::vector<std::string> only(const std::vector<std::string>& lines, const std::string& kind);

// The trace lines from the n-th (0-based) phase event named `from` up to the next
// phase event of any name (exclusive).
std::vector<std::string> in_phase(const Run& run, const std::string& from, int n = 0);

// Time of the n-th phase event of that name, or -1.
double phase_t(const Run& run, const std::string& name, int n = 0);

// The trace lines of kind `kind` whose time lies in [from_ms, to_ms).
std::vector<std::string> events_between(const Run& run, const std::string& kind, double from_ms, double to_ms);

// One outtextxy as the trace records it with --trace-text.
struct Text {
  std::string s;
  int x = 0, y = 0, color = 0, font = 0, size = 0, hjust = 0, vjust = 0;
  double t = 0;
};
Text text_of(const std::string& line);
// The outtextxy calls among these lines.
std::vector<Text> texts(const std::vector<std::string>& lines);
// The strings of every outtextxy of the run, in order (needs --trace-text).
std::vector<std::string> strings_drawn(const Run& run);

// What each menu returned, in order.
std::vector<long> menu_results(const Run& run);

}  // namespace harness
