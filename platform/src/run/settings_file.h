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
  // CLI::ConfigError "FILE:LINE: what is wrong".
  std::vector<CLI::ConfigItem> from_config(std::istream& input) const override;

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
};

// $XDG_CONFIG_HOME/vantu6/vantu6.ini, or ~/.config/vantu6/vantu6.ini; empty with no home.
std::string default_settings_path();

}  // namespace pc::machine
