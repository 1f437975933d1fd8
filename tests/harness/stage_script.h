// Key scripts for stage runs: keys placed in chosen frames of the stage, repeated
// keys, the stage started from the menu, and the runs that play them.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "stage_trace.h"

namespace stage_script {

using stage_trace::Frame;
using stage_trace::Play;

inline const std::vector<std::string> kArgs = {"--skip-opening", "--seed", "1"};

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
    text_ += key_time_for(p.frames, index) + " " + key + "\n";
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
inline Play untouched_play() { return stage_trace::plays(run_stage("wait Enter\n+6000 q\nwait n\n")).at(0); }

}  // namespace stage_script
