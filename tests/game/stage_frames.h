// Reading a stage run back from its trace: the `frame` events with their fields,
// and key times that land a key in the keyboard step of a chosen frame.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "harness.h"

namespace stage_frames {

// One `frame` event of the trace.
struct Frame {
  std::string line;
  long get(const char* key) const { return harness::num(line, key); }
  double real(const char* key) const { return std::stod(harness::field(line, key)); }
  // One element of an array field (fire_on, fire_at, bullet_y).
  long slot(const char* key, int index) const {
    const std::string arr = harness::field(line, key);
    std::size_t pos = 1;
    for (int n = 0; n < index; ++n) pos = arr.find(',', pos) + 1;
    return std::stol(arr.substr(pos));
  }
  // The position of the current rocket slot, or false when there is none.
  bool rocket(long& at_x, long& at_y) const {
    const long no_rock = get("no_rock");
    if (no_rock < 0 || no_rock > 9) return false;
    at_x = slot("fire_at", static_cast<int>(no_rock));
    at_y = slot("bullet_y", static_cast<int>(no_rock));
    return true;
  }
  bool in_flight() const {
    const long no_rock = get("no_rock");
    return no_rock >= 0 && no_rock <= 9 && slot("fire_on", static_cast<int>(no_rock)) == 1;
  }
};

// The frames of every stage run, in order; frames[0] is frame n 1 of the first run.
inline std::vector<Frame> frames(const harness::Run& run) {
  std::vector<Frame> out;
  for (const auto& line : harness::events(run, "frame")) out.push_back(Frame{line});
  return out;
}

// The trace lines of kind ev whose time lies in [from_ms, to_ms).
inline std::vector<std::string> events_between(const harness::Run& run, const std::string& ev,
                                               double from_ms, double to_ms) {
  std::vector<std::string> out;
  for (const auto& line : harness::events(run, ev)) {
    const double t = std::stod(harness::field(line, "t"));
    if (t >= from_ms && t < to_ms) out.push_back(line);
  }
  return out;
}

// A key time that the keyboard step of frames[index] reads: the middle of the
// frame before it, which lies inside that frame's 20 ms formation pause, after
// its own keyboard step. Runs with the same seed and the same earlier keys have
// the same frame times, so a first run tells where a second run's keys must go.
inline std::string key_time_for(const std::vector<Frame>& fs, std::size_t index) {
  const double before = fs.at(index - 1).real("t");
  const double start = index >= 2 ? fs.at(index - 2).real("t") : before - 20.0;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.3f", (start + before) / 2.0);
  return buf;
}

// The index of the frame in which the key line (byte) at or after from_ms was read,
// or -1: the first frame whose time lies after the key event.
inline long frame_of_key(const harness::Run& run, const std::vector<Frame>& fs, int byte,
                         double from_ms = 0.0) {
  for (const auto& line : harness::events(run, "key")) {
    const double t = std::stod(harness::field(line, "t"));
    if (t < from_ms || harness::num(line, "byte") != byte) continue;
    for (std::size_t n = 0; n < fs.size(); ++n) {
      if (fs[n].real("t") >= t) return static_cast<long>(n);
    }
  }
  return -1;
}

// The texts drawn with outtextxy (needs --trace-text).
inline std::vector<std::string> texts(const harness::Run& run) {
  std::vector<std::string> out;
  for (const auto& line : harness::events(run, "text")) out.push_back(harness::field(line, "s"));
  return out;
}

}  // namespace stage_frames
