// A stage run read back from its trace: the `frame` events with their fields, and the
// frames of each play with the other events (keys, texts, tones) that came during them.
#pragma once

#include <string>
#include <vector>

#include "harness.h"
#include "trace_query.h"

namespace stage_trace {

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

// One play of the stage: its frames in order and, for each frame, the other events
// that happened during it (since the frame before).
struct Play {
  std::vector<Frame> frames;
  std::vector<std::vector<std::string>> during;

  // The index of the frame whose keyboard step read the n-th (0-based) key byte b.
  long frame_of_key(int byte, int nth = 0) const {
    int seen = -1;
    for (std::size_t f = 0; f < during.size(); ++f)
      for (const auto& e : during[f])
        if (harness::field(e, "ev") == "key" && harness::num(e, "byte") == byte && ++seen == nth)
          return static_cast<long>(f);
    return -1;
  }
  std::vector<long> frames_of_key(int byte) const {
    std::vector<long> out;
    for (std::size_t f = 0; f < during.size(); ++f)
      for (const auto& e : during[f])
        if (harness::field(e, "ev") == "key" && harness::num(e, "byte") == byte) out.push_back(static_cast<long>(f));
    return out;
  }
  // The events of kind ev during frame f.
  std::vector<std::string> of(std::size_t f, const std::string& ev) const { return harness::only(during.at(f), ev); }
};

// Every play of the run (each `play` phase), in order.
inline std::vector<Play> plays(const harness::Run& run) {
  std::vector<Play> out;
  std::vector<std::string> bucket;
  bool playing = false;
  for (const auto& line : run.trace) {
    const std::string ev = harness::field(line, "ev");
    if (ev == "phase") {
      playing = harness::field(line, "name") == "play";
      if (playing) out.emplace_back();
      bucket.clear();
    } else if (!playing) {
      continue;
    } else if (ev == "frame") {
      out.back().frames.push_back(Frame{line});
      out.back().during.push_back(bucket);
      bucket.clear();
    } else {
      bucket.push_back(line);
    }
  }
  return out;
}

}  // namespace stage_trace
