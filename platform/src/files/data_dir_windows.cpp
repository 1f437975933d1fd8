// The data folder and the font folder on Windows: the program's own folder, where the
// zip puts the information file, and the fonts folder beside the program.
#include "files/data_dir.h"
#include "files/host_file.h"

#include <windows.h>

#include <filesystem>
#include <vector>

namespace pc::machine {
namespace {

// The folder of the running program, empty when Windows cannot say.
std::filesystem::path program_folder() {
  std::vector<wchar_t> name(MAX_PATH);
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) return {};
    if (n < name.size()) return std::filesystem::path(std::wstring(name.data(), n)).parent_path();
    name.resize(name.size() * 2);  // a long path: ask again with more room
  }
}

}  // namespace

std::string built_data_dir() { return name_of(program_folder()); }

std::string built_font_dir() {
  const std::filesystem::path folder = program_folder();
  return folder.empty() ? std::string() : name_of(folder / "fonts");
}

}  // namespace pc::machine
