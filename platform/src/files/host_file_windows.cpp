// The system's calls on files on Windows, with the C runtime's _open and _access. The
// program runs in the UTF-8 code page (its manifest), so narrow names are UTF-8 here.
#include "files/host_file.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

namespace pc::machine {

int open_file(const std::string& path, OpenFor how) {
  // Binary: no CR is added before a line feed, none dropped; not inherited.
  constexpr int kRead = _O_RDONLY | _O_BINARY | _O_NOINHERIT;
  constexpr int kWrite = _O_WRONLY | _O_BINARY | _O_NOINHERIT;
  // Windows keeps no FIFOs in its folders: no open waits, so the no_wait ways are the others.
  switch (how) {
    case OpenFor::reading:
    case OpenFor::reading_no_wait: return ::_open(path.c_str(), kRead);
    case OpenFor::writing_in_place:
    case OpenFor::writing_in_place_no_wait: return ::_open(path.c_str(), kWrite);
    case OpenFor::rewriting: return ::_open(path.c_str(), kWrite | _O_TRUNC);
    case OpenFor::creating: return ::_open(path.c_str(), kWrite | _O_CREAT | _O_TRUNC, _S_IREAD | _S_IWRITE);
    case OpenFor::creating_new: return ::_open(path.c_str(), kWrite | _O_CREAT | _O_EXCL, _S_IREAD | _S_IWRITE);
  }
  return -1;
}

void end_no_wait(int /*fd*/) {}

// Windows files have no permission bits to carry over: a new file may be written.
void keep_permissions(int /*fd*/, unsigned /*mode*/) {}

int write_access(const std::string& path, bool folder) {
  // A folder's read-only attribute does not stop files being made in it.
  if (folder) return ::_access(path.c_str(), 0) == 0 ? 0 : errno;
  return ::_access(path.c_str(), 2) == 0 ? 0 : errno;
}

// Through Windows' own conversions, which never fail: a byte that is no UTF-8 becomes
// U+FFFD (the name then reaches no file, and the message says so).
std::filesystem::path fs_path(const std::string& name) {
  if (name.empty()) return {};
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), wide.data(), n);
  return std::filesystem::path(wide);
}

std::string name_of(const std::filesystem::path& path) {
  const std::wstring& wide = path.native();
  if (wide.empty()) return {};
  const int n =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n, nullptr, nullptr);
  return utf8;
}

}  // namespace pc::machine
