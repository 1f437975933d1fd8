// Queries over a run's trace lines: by kind, by phase, by time; texts and menu results.
#include "trace_query.h"

#include <cstdlib>

namespace harness {

// Turns a run's trace lines into filtered lists, times and typed records. Lines stay strings whose
// fields are looked up by key when needed, so each query is a fresh pass that keeps trace order
// and shares no state with the others. Queries for one kind of event start from events(), while
// in_phase walks the whole trace because it needs the markers and what lies between them.
std::string ev(const std::string& line) { return field(line, "ev"); }
// Text that is not a number gives 0 here, where the stod in events_between throws.
double t_ms(const std::string& line) { return std::strtod(field(line, "t").c_str(), nullptr); }

std::vector<std::string> only(const std::vector<std::string>& lines, const std::string& kind) {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (ev(l) == kind) out.push_back(l);
  return out;
}

std::vector<std::string> in_phase(const Run& run, const std::string& from, int n) {
  std::vector<std::string> out;
  int seen = -1;
  bool inside = false;
  for (const auto& l : run.trace) {
    if (ev(l) == "phase") {
      // Tested before the name, so a second phase of the same name also ends the stretch.
      if (inside) break;
      // Only matching names advance the count: with play, menu, play and n = 1, seen goes 0, 0, 1.
      if (field(l, "name") == from && ++seen == n) inside = true;
      continue;
    }
    if (inside) out.push_back(l);
  }
  return out;
}

double phase_t(const Run& run, const std::string& name, int n) {
  int seen = -1;
  for (const auto& l : events(run, "phase"))
    if (field(l, "name") == name && ++seen == n) return t_ms(l);
  return -1;
}

std::vector<std::string> events_between(const Run& run, const std::string& kind, double from_ms, double to_ms) {
  std::vector<std::string> out;
  for (const auto& line : events(run, kind)) {
    const double t = std::stod(field(line, "t"));
    // Half-open, so adjoining windows never share an event.
    if (t >= from_ms && t < to_ms) out.push_back(line);
  }
  return out;
}

Text text_of(const std::string& line) {
  Text tx;
  tx.s = field(line, "s");
  tx.x = static_cast<int>(num(line, "x"));
  tx.y = static_cast<int>(num(line, "y"));
  tx.color = static_cast<int>(num(line, "color"));
  tx.font = static_cast<int>(num(line, "font"));
  tx.size = static_cast<int>(num(line, "size"));
  tx.hjust = static_cast<int>(num(line, "hjust"));
  tx.vjust = static_cast<int>(num(line, "vjust"));
  tx.t = t_ms(line);
  return tx;
}

std::vector<Text> texts(const std::vector<std::string>& lines) {
  std::vector<Text> out;
  for (const auto& l : lines)
    if (ev(l) == "text") out.push_back(text_of(l));
  return out;
}

std::vector<std::string> strings_drawn(const Run& run) {
  std::vector<std::string> out;
  for (const auto& line : events(run, "text")) out.push_back(field(line, "s"));
  return out;
}

std::vector<long> menu_results(const Run& run) {
  std::vector<long> out;
  for (const auto& l : events(run, "menu")) out.push_back(num(l, "result"));
  return out;
}

}  // namespace harness
