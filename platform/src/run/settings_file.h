// The player's settings file: the long options' names as keys ("scaling = sharp",
// "volume = 60", "mute"), read by CLI11's own INI reader, one line at a time so that
// a bad line is named by its number. The command line overrides every setting.
#pragma once

#include <CLI/CLI.hpp>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace pc::machine {

class SettingsFile final : public CLI::ConfigINI {
 public:
  // default_path is read when --config is not given and the run is not headless
  // (a missing default file is no error); empty when there is no home folder.
  SettingsFile(const CLI::App& app, std::string default_path);

  // Every line checked against the option table: an unknown key, a command-line-only
  // option, a bad value, a key given twice or a line that is no setting throws
  // CLI::ConfigError "FILE:LINE: what is wrong". The lines are those take() read (CLI11's
  // stream on the file is not read); a byte-order mark before the first is skipped.
  std::vector<CLI::ConfigItem> from_config(std::istream& input) const override;

  // The transform of --config, which CLI11 calls with the file's name (the given one or
  // the default) before it would open it: reads the file through the bounded reader
  // for regular files, so that a FIFO, a device or a huge file never holds up the start.
  // Throws CLI::FileError naming the file when it is there but cannot be read, or when
  // the given name is empty; empties the name when there is nothing to read (no default
  // file, or a headless run without --config), which CLI11 then skips.
  void take(std::string& file) const;

  // The keys the file set that the command line did not (after the parse).
  const std::set<std::string>& applied() const { return applied_; }
  // The file read (empty when none was).
  const std::string& file_read() const { return file_read_; }
  // The line of the file that set a key the command line did not, or 0.
  int line_of(const std::string& name) const {
    const auto it = lines_.find(name);
    return it == lines_.end() ? 0 : it->second;
  }

 private:
  const CLI::App& app_;
  std::string default_path_;
  mutable std::set<std::string> applied_;
  mutable std::map<std::string, int> lines_;
  mutable std::string file_read_;
  mutable std::string taken_;  // the name take() read last, and its text
  mutable std::string taken_text_;
};

// $XDG_CONFIG_HOME/vantu6/vantu6.ini, or ~/.config/vantu6/vantu6.ini; empty with no home.
std::string default_settings_path();

}  // namespace pc::machine
