// Reading the program shell's scenarios back from the trace: events in order, the
// text events of outtextxy, and the phases' times.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "harness.h"

namespace shell_test {

inline std::string ev(const std::string& line) { return harness::field(line, "ev"); }
inline double t_ms(const std::string& line) { return std::strtod(harness::field(line, "t").c_str(), nullptr); }

// One outtextxy as the trace records it with --trace-text.
struct Text {
  std::string s;
  int x = 0, y = 0, color = 0, font = 0, size = 0, hjust = 0, vjust = 0;
  double t = 0;
};

inline Text text_of(const std::string& line) {
  Text tx;
  tx.s = harness::field(line, "s");
  tx.x = static_cast<int>(harness::num(line, "x"));
  tx.y = static_cast<int>(harness::num(line, "y"));
  tx.color = static_cast<int>(harness::num(line, "color"));
  tx.font = static_cast<int>(harness::num(line, "font"));
  tx.size = static_cast<int>(harness::num(line, "size"));
  tx.hjust = static_cast<int>(harness::num(line, "hjust"));
  tx.vjust = static_cast<int>(harness::num(line, "vjust"));
  tx.t = t_ms(line);
  return tx;
}

// The trace lines from the n-th (0-based) phase event named `from` up to the next
// phase event of any name (exclusive).
inline std::vector<std::string> in_phase(const harness::Run& run, const std::string& from, int n = 0) {
  std::vector<std::string> out;
  int seen = -1;
  bool inside = false;
  for (const auto& l : run.trace) {
    if (ev(l) == "phase") {
      if (inside) break;
      if (harness::field(l, "name") == from && ++seen == n) inside = true;
      continue;
    }
    if (inside) out.push_back(l);
  }
  return out;
}

inline std::vector<Text> texts(const std::vector<std::string>& lines) {
  std::vector<Text> out;
  for (const auto& l : lines)
    if (ev(l) == "text") out.push_back(text_of(l));
  return out;
}

inline std::vector<std::string> only(const std::vector<std::string>& lines, const std::string& name) {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (ev(l) == name) out.push_back(l);
  return out;
}

inline std::vector<long> menu_results(const harness::Run& run) {
  std::vector<long> out;
  for (const auto& l : harness::events(run, "menu")) out.push_back(harness::num(l, "result"));
  return out;
}

// Time of the n-th phase event of that name, or -1.
inline double phase_t(const harness::Run& run, const std::string& name, int n = 0) {
  int seen = -1;
  for (const auto& l : harness::events(run, "phase"))
    if (harness::field(l, "name") == name && ++seen == n) return t_ms(l);
  return -1;
}

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace shell_test
