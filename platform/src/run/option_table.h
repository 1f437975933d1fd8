// The one table of the program's options, with the keys and the exit statuses: the
// command line and the settings file are read from it, and --help, the man page and
// the README's tables are all written from it, so they cannot drift apart.
#pragma once

#include <string>
#include <vector>

#include "machine/options.h"

namespace pc::machine {

struct OptionSpec {
  std::string name;   // the long name without its dashes, also the settings file's key
  std::string value;  // the value's name in the docs ("N", "FILE"); empty for a flag
  std::string help;   // one sentence for --help, the man page and the README
  bool setting = false;  // also a key of the settings file
  // A flag sets this field (true, or false with --flag=false / "flag = false").
  bool Options::*flag = nullptr;
  // A value checks itself and goes into the options; false with a one-line error
  // that names the option (as "--name" on the command line, as the key in the file).
  bool (*set)(const std::string& value, Options& options, std::string& error) = nullptr;
  bool repeatable = false;
  std::string old_name;       // a name it had before, still read (not shown in the docs)
  std::string default_value;  // a setting's value when none is given, as --write-settings writes it
};

// Every option in the order --help lists them (--help and --version last).
const std::vector<OptionSpec>& option_table();

struct KeyDoc {
  std::string where;
  std::string keys;
};
// The keys of the game and of the window, where they apply.
const std::vector<KeyDoc>& key_table();

struct ExitDoc {
  std::string status;
  std::string meaning;
};
const std::vector<ExitDoc>& exit_table();

}  // namespace pc::machine
