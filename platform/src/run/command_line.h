// Reading the command line into the run's Options.
#pragma once

#include <string>

#include "machine/options.h"

namespace pc::machine {

enum class CommandLine {
  run,             // options parsed: run the game
  answered,        // --help or --version: text holds the answer for stdout
  usage_error,     // text holds one line saying what is wrong
  write_settings,  // --write-settings: text holds the default settings file's path (empty: no home)
};

// Parses argv into options. Checks each value (numbers, --snap forms, --machine names),
// and the options that need --headless; it opens no file.
CommandLine parse_command_line(int argc, const char* const* argv, Options& options, std::string& text);

}  // namespace pc::machine
