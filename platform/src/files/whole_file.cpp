// The bounded whole-file reader.
#include "files/whole_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

#include "files/host_file.h"

namespace pc::machine {
namespace {

// Uses the largest unit that divides evenly, so the limit is never rounded: 16777216 gives "16
// MB", but 1536 leaves 512 over a KB and gives "1536 bytes".
std::string size_text(std::size_t bytes) {
  if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MB";
  if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KB";
  return std::to_string(bytes) + " bytes";
}

// Why a file that is neither a folder nor a kind the caller takes is refused: what it
// is, when that has a name a player knows.
std::string refused_kind(unsigned mode, bool pipes_too) {
  const char* wanted = pipes_too ? "not a regular file or a pipe" : "not a regular file";
  if (S_ISFIFO(mode)) return std::string("it is a FIFO, ") + wanted;
  if (S_ISCHR(mode)) return std::string("it is a device, ") + wanted;
  return wanted;
}

}  // namespace

bool read_whole_file(const std::string& path, const WholeFileRules& rules, std::string& out, std::string& why) {
  out.clear();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    why = std::strerror(errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    why = "it is a folder";
    return false;
  }
  const bool pipe_ok = rules.pipes_too && S_ISFIFO(st.st_mode);
  if (!S_ISREG(st.st_mode) && !pipe_ok) {
    why = refused_kind(st.st_mode, rules.pipes_too);
    return false;
  }
  // A regular file never blocks its open; a FIFO waits here for its writer.
  const int fd = open_file(path, OpenFor::reading);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  // The file opened may not be the one looked at (renamed in between): ask again.
  if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || (rules.pipes_too && S_ISFIFO(st.st_mode)))) {
    ::close(fd);
    why = refused_kind(st.st_mode, rules.pipes_too);
    return false;
  }
  if (S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) > rules.max_bytes) {
    ::close(fd);
    why = "larger than " + size_text(rules.max_bytes);
    return false;
  }
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      why = std::strerror(errno);
      ::close(fd);
      out.clear();
      return false;
    }
    if (out.size() + static_cast<std::size_t>(n) > rules.max_bytes) {
      ::close(fd);
      out.clear();
      why = "larger than " + size_text(rules.max_bytes);
      return false;
    }
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

OptionalFile read_optional_file(const std::string& path, const WholeFileRules& rules, std::string& out,
                                std::string& why) {
  out.clear();
  why.clear();
  std::error_code ec;
  const auto name = std::filesystem::symlink_status(fs_path(path), ec).type();
  if (name == std::filesystem::file_type::not_found) return OptionalFile::missing;
  if (name == std::filesystem::file_type::symlink &&
      std::filesystem::status(fs_path(path), ec).type() == std::filesystem::file_type::not_found) {
    why = "a link to nothing";
    return OptionalFile::refused;
  }
  return read_whole_file(path, rules, out, why) ? OptionalFile::read : OptionalFile::refused;
}

}  // namespace pc::machine
