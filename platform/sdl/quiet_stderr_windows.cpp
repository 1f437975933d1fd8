// stderr pointed at the null device (NUL) for a moment, and back.
#include "quiet_stderr.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace pc::machine {

QuietStderr::QuietStderr() {
  std::fflush(stderr);
  const int null_fd = ::_open("NUL", _O_WRONLY | _O_NOINHERIT);
  if (null_fd < 0) return;
  saved_fd_ = ::_dup(2);
  if (saved_fd_ >= 0) ::_dup2(null_fd, 2);
  ::_close(null_fd);
}

QuietStderr::~QuietStderr() {
  if (saved_fd_ < 0) return;
  std::fflush(stderr);
  ::_dup2(saved_fd_, 2);
  ::_close(saved_fd_);
}

}  // namespace pc::machine
