// The user's folders on Windows, as the shell names them: the profile for home, the
// roaming application data for the settings, the local one for the window's remembered
// state, and the Pictures folder (wherever the user moved it).
#include "files/user_folders.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "files/host_file.h"

namespace pc::machine {
namespace {

// The shell's folder, empty when it has none for this user.
std::string known_folder(REFKNOWNFOLDERID id) {
  PWSTR wide = nullptr;
  std::string folder;
  if (::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &wide) == S_OK && wide != nullptr)
    folder = name_of(std::filesystem::path(std::wstring(wide)));
  ::CoTaskMemFree(wide);
  return folder;
}

// The variable's value when it is an absolute path (C:\..., \\server\...), else the shell's.
std::string variable_or_known(const char* variable, REFKNOWNFOLDERID id) {
  if (const char* v = std::getenv(variable); v != nullptr && fs_path(v).is_absolute()) return v;
  return known_folder(id);
}

}  // namespace

std::string home_folder() { return variable_or_known("USERPROFILE", FOLDERID_Profile); }

std::string config_home() { return variable_or_known("APPDATA", FOLDERID_RoamingAppData); }

std::string state_home() { return variable_or_known("LOCALAPPDATA", FOLDERID_LocalAppData); }

// The XDG arguments do not apply: Windows keeps the Pictures folder itself.
std::string pictures_folder(const std::string& home, const std::string& /*config_home*/, std::string* /*problem*/) {
  std::string folder = known_folder(FOLDERID_Pictures);
  if (folder.empty() && !home.empty()) folder = name_of(fs_path(home) / "Pictures");
  return folder;
}

bool make_folders(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(fs_path(folder), error);
  if (error) {
    // For the caller's message, as errno's text.
    errno = error.default_error_condition().category() == std::generic_category()
                ? error.default_error_condition().value()
                : EACCES;
    return false;
  }
  return std::filesystem::is_directory(fs_path(folder), error);
}

}  // namespace pc::machine
