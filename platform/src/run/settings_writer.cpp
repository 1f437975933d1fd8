// The commented settings file, from the option table.
#include "run/settings_writer.h"

#include <filesystem>
#include <system_error>

#include "control/shown.h"
#include "files/own_file.h"
#include "files/user_folders.h"
#include "run/option_table.h"

namespace pc::machine {
namespace {

// Builds the settings text by walking the option table, wrapping each help sentence into # lines
// and adding a commented-out default below it. The writer then puts that text in a new file, after
// checking that nothing holds the name and that the folder can be made.
constexpr std::size_t kWidth = 80;

// The sentence as comment lines of at most kWidth columns.
std::string commented(const std::string& text) {
  std::string out, line = "#";
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t end = std::min(text.find(' ', i), text.size());
    const std::string word = text.substr(i, end - i);
    // Steps past the space; after the last word this lands beyond the end and stops the loop.
    i = end + 1;
    if (word.empty()) continue;
    // A line of 75 columns still takes a 4-letter word (75 + 1 + 4 = 80) but not a 5-letter one. A
    // bare # takes a word of any length, so an overlong word never leaves an empty comment line
    // before it.
    if (line.size() > 1 && line.size() + 1 + word.size() > kWidth) {
      out += line + "\n";
      line = "#";
    }
    line += " " + word;
  }
  return out + line + "\n";
}

}  // namespace

std::string settings_file_text() {
  std::string text = commented(
      "Vantu VI's settings, read at every start in a window (a headless run reads settings only from the file "
      "of --config). One setting a line: \"name = value\", or a flag's name alone; a line starting with # or ; is a "
      "comment. Every setting is here with its default, commented out: take away the # before one to change it. "
      "The command line wins over this file; vantu6 --help says more.");
  for (const OptionSpec& o : option_table()) {
    if (!o.setting) continue;
    text += "\n" + commented(o.help);
    text += "# " + o.name + " = " + (o.flag != nullptr ? "false" : o.default_value) + "\n";
  }
  return text;
}

bool write_new_settings_file(const std::string& path, std::string& error) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is gone still counts as there.
  if (std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
    error = "the settings file " + shown(path) + " is there already; it is left as it is";
    return false;
  }
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !make_folders(path.substr(0, slash))) {
    error = "cannot make the folder of the settings file " + shown(path);
    return false;
  }
  // A file the program names itself: never written through a link put there meanwhile.
  return write_own_file(path, settings_file_text(), "settings file", error);
}

}  // namespace pc::machine
