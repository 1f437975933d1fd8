// The command line as parsed (see the README for the options).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pc::machine {

struct SnapRequest {
  bool at_end = false;       // --snap end:FILE
  std::uint64_t time_ms = 0; // --snap MS:FILE
  std::string file;
};

struct Options {
  bool headless = false;
  std::optional<std::uint32_t> seed;
  std::string input;    // key script
  std::string trace;
  bool trace_tones = false;
  bool trace_text = false;
  std::vector<SnapRequest> snaps;
  std::string wav;
  std::optional<std::uint64_t> max_ms;
  std::string machine = "default";
  std::string record;
  int scale = 0;        // 0: the largest whole factor that fits
  bool fullscreen = false;
  bool mute = false;
  bool skip_opening = false;  // test and demo aid: start at the main menu
};

const Options& options();

}  // namespace pc::machine
