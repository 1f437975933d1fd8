// The system's calls on files, with POSIX's open flags, fcntl, fchmod and access.
#include "files/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pc::machine {

int open_file(const std::string& path, OpenFor how) {
  constexpr int kRead = O_RDONLY | O_NOCTTY | O_CLOEXEC;
  constexpr int kWrite = O_WRONLY | O_NOCTTY | O_CLOEXEC;
  switch (how) {
    case OpenFor::reading: return ::open(path.c_str(), kRead);
    case OpenFor::reading_no_wait: return ::open(path.c_str(), kRead | O_NONBLOCK);
    case OpenFor::writing_in_place: return ::open(path.c_str(), kWrite);
    case OpenFor::writing_in_place_no_wait: return ::open(path.c_str(), kWrite | O_NONBLOCK);
    case OpenFor::rewriting: return ::open(path.c_str(), kWrite | O_TRUNC);
    // The umask takes bits away from 0666: with 022 a new file gets 0644.
    case OpenFor::creating: return ::open(path.c_str(), kWrite | O_CREAT | O_TRUNC, 0666);
    // O_EXCL also refuses a symbolic link at the name, even a dangling one, so nothing is created
    // through it.
    case OpenFor::creating_new: return ::open(path.c_str(), kWrite | O_CREAT | O_EXCL, 0666);
  }
  return -1;
}

void end_no_wait(int fd) {
  // The flags are read first so that clearing O_NONBLOCK leaves the others set.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// The mask drops the file type bits of st_mode: 0100644 becomes 0644. Unlike open's mode, fchmod's
// is not cut by the umask.
void keep_permissions(int fd, unsigned mode) { ::fchmod(fd, static_cast<mode_t>(mode & 07777)); }

// Making a file in a folder takes search permission (X_OK) as well as write.
int write_access(const std::string& path, bool folder) {
  return ::access(path.c_str(), folder ? W_OK | X_OK : W_OK) == 0 ? 0 : errno;
}

std::filesystem::path fs_path(const std::string& name) { return name; }
std::string name_of(const std::filesystem::path& path) { return path.string(); }

}  // namespace pc::machine
