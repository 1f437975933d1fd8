// The options of the run: the command line over the settings file (the table is in
// run/option_table.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "keyboard/chosen_keys.h"

namespace pc::machine {

struct SnapRequest {
  bool at_end = false;       // --snap end:FILE
  std::uint64_t time_ns = 0; // --snap MS:FILE (MS with up to six decimals)
  std::string file;
};

// How the picture fills the window's 4:3 area (see --scaling).
enum class Scaling { sharp, integer, nearest };

struct Options {
  bool headless = false;
  std::optional<std::uint32_t> seed;
  std::string input;    // key script
  std::string trace;
  bool trace_tones = false;
  bool trace_text = false;
  std::vector<SnapRequest> snaps;
  std::string wav;
  std::string video;           // --video FILE
  bool video_lossless = false;
  int video_scale = 2;         // 1..4
  std::optional<std::uint64_t> max_ms;
  std::string machine = "default";
  std::string record;
  int scale = 0;        // 0: the largest whole factor that fits
  Scaling scaling = Scaling::sharp;
  bool fullscreen = false;
  bool mute = false;
  int volume = 100;     // 0..100, applied to the sound device's output only
  bool pause_when_inactive = false;
  bool mute_when_inactive = false;
  std::vector<ChosenKey> chosen_keys = default_chosen_keys();  // key-left, key-right, key-fire, key-stop-rocket
  std::string settings_file;         // the settings file read, or empty
  std::vector<std::string> from_settings;  // the options the settings file set
  // The command line itself (not the settings file) gave --scale or --fullscreen: the
  // window's size so asked for wins over its kept state for the run.
  bool scale_asked = false;
  bool fullscreen_asked = false;
  bool skip_opening = false;  // test and demo aid: start at the main menu
};

const Options& options();
// The options in force for the run (options() returns them).
void set_options(const Options& options);

}  // namespace pc::machine
