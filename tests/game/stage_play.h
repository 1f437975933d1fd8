// Stage runs read back frame by frame, and key scripts whose keys are placed in
// chosen frames of the stage, for the stage's scenarios.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "stage_frames.h"

namespace stage_play {

using stage_frames::Frame;

inline const std::vector<std::string> kArgs = {"--skip-opening", "--seed", "1"};

// One stage run read back from the trace: its frames in order and, for each frame,
// the other events that happened during it (keys, texts, tones).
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
  std::vector<std::string> of(std::size_t f, const std::string& ev) const {
    std::vector<std::string> out;
    for (const auto& e : during.at(f))
      if (harness::field(e, "ev") == ev) out.push_back(e);
    return out;
  }
};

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

// A key script line for each key, `gap_ms` apart.
inline std::string repeat(const std::string& key, int times, int gap_ms) {
  std::string out;
  for (int n = 0; n < times; ++n) out += "+" + std::to_string(gap_ms) + " " + key + "\n";
  return out;
}

inline harness::Run run_stage(const std::string& keys, std::vector<std::string> extra = {}) {
  std::vector<std::string> args = kArgs;
  args.insert(args.end(), extra.begin(), extra.end());
  return harness::run_vantu6(keys, args);
}

// The play of the stage starts some 2 s after the menu's Enter (banner, pause,
// scrolling). The keys follow a byte that is no stage key, typed at 2.5 s.
inline std::string start_then(const std::string& keys) { return "wait Enter\n+2500 byte:255\n" + keys; }

// A key script built against earlier runs: a key meant for a frame is typed inside
// the frame before it. Runs with the same seed and the same earlier keys keep the
// same frame times, so keys can be added one after another, each placed by a run
// that had all the keys before it.
class Script {
 public:
  void key_for_frame(const Play& p, std::size_t index, const std::string& key) {
    text_ += stage_frames::key_time_for(p.frames, index) + " " + key + "\n";
  }
  void line(const std::string& l) { text_ += l + "\n"; }
  // The script so far with a tail that ends the stage run and the program.
  harness::Run run(const std::string& tail, std::vector<std::string> extra = {}) const {
    return run_stage(text_ + tail, std::move(extra));
  }

 private:
  std::string text_ = "wait Enter\n";
};

// A probe to place keys by: a stage run in which nothing is typed for a while.
inline Play untouched_play() { return plays(run_stage("wait Enter\n+6000 q\nwait n\n")).at(0); }

}  // namespace stage_play
