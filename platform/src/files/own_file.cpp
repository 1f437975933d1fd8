// The writer for the program's own files: a temporary beside the name, renamed over it.
#include "files/own_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "control/shown.h"
#include "files/host_file.h"
#include "files/user_folders.h"

namespace pc::machine {
namespace {

// Why the name cannot be replaced, or empty (a regular file, or nothing there yet).
std::string not_replaceable(const std::string& path) {
  std::error_code ec;
  const auto type = std::filesystem::symlink_status(fs_path(path), ec).type();
  switch (type) {
    case std::filesystem::file_type::not_found:
    case std::filesystem::file_type::regular:
      return "";
    case std::filesystem::file_type::symlink:
      return "it is a symbolic link, which is not followed";
    case std::filesystem::file_type::directory:
      return "it is a folder";
    default:
      return ec ? ec.message() : "it is not a regular file";
  }
}

// Writes all of content to fd; false with errno kept.
bool write_all(int fd, const std::string& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const auto n = ::write(fd, content.data() + done, static_cast<unsigned>(content.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool write_own_file(const std::string& path, const std::string& content, const char* what, std::string& error) {
  auto failed = [&](const std::string& why) {
    error = std::string("cannot write the ") + what + " " + shown(path) + ": " + why;
    return false;
  };
  if (path.empty()) return failed("no file name");
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !make_folders(path.substr(0, slash)))
    return failed("cannot make its folder: " + std::string(std::strerror(errno)));
  if (const std::string why = not_replaceable(path); !why.empty()) return failed(why);
  // A new file only: an exclusive create never follows a link of the temporary's name.
  const std::string temp = path + ".tmp" + std::to_string(static_cast<long>(::getpid()));
  int fd = open_file(temp, OpenFor::creating_new);
  if (fd < 0 && errno == EEXIST) {
    // Left by an earlier run that was killed (or anything else by that name): the name
    // is ours; unlink removes a link itself, never what it points at.
    ::unlink(temp.c_str());
    fd = open_file(temp, OpenFor::creating_new);
  }
  if (fd < 0) return failed(std::strerror(errno));
  const bool written = write_all(fd, content);
  const int write_errno = errno;
  const bool closed = ::close(fd) == 0;
  const int close_errno = errno;
  if (!written || !closed) {
    ::unlink(temp.c_str());
    return failed(std::strerror(!written ? write_errno : close_errno));
  }
  // Renaming replaces the name itself (on Windows too): whatever took it since the
  // check (a link, a FIFO) is replaced, never written through.
  std::error_code renamed;
  std::filesystem::rename(fs_path(temp), fs_path(path), renamed);
  if (renamed) {
    ::unlink(temp.c_str());
    return failed(renamed.message());
  }
  return true;
}

}  // namespace pc::machine
