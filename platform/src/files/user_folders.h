// The user's folders as the desktop names them (the XDG base and user folders; on Windows
// the shell's known folders): where the settings file, the window's remembered state and
// the screenshots go. One file per system: user_folders_posix.cpp, user_folders_windows.cpp.
#pragma once

#include <string>

namespace pc::machine {

// $HOME when it is an absolute path, else the password database's home; empty if neither.
// (Windows: %USERPROFILE%, else the profile folder.)
std::string home_folder();

// $XDG_CONFIG_HOME when absolute, else home/.config (a relative value is ignored, as the
// XDG rules say). Empty when there is no home folder and no usable variable. (Windows:
// %APPDATA%, else the roaming application data folder.)
std::string config_home();

// $XDG_STATE_HOME when absolute, else home/.local/state; empty as config_home. (Windows:
// %LOCALAPPDATA%, else the local application data folder.)
std::string state_home();

// The pictures folder: XDG_PICTURES_DIR in the user-dirs.dirs file of config_home
// ("$HOME/..." or an absolute path), else home/Pictures. An empty or relative
// config_home means home/.config. A user-dirs.dirs that is there but cannot be read
// (not a regular file, too large) is passed over; problem, when given, then says so.
// (Windows: the shell's Pictures folder, else home\Pictures.)
std::string pictures_folder(const std::string& home, const std::string& config_home, std::string* problem = nullptr);

// Makes folder and any missing parents; true when it exists as a folder afterwards.
bool make_folders(const std::string& folder);

}  // namespace pc::machine
