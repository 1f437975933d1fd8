// Checking and writing the run's output files.
#include "files/output_path.h"
#include "control/run_control.h"
#include "control/shown.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pc::machine {
namespace {

constexpr int kMaxLinkHops = 40;  // the system's own limit for a path's links
// A whole file goes out in large writes; a streamed one (the trace, which a watcher may
// read while the run goes) in the page-sized writes a standard stream would make.
constexpr std::size_t kWholeBufferBytes = 64 * 1024;
constexpr std::size_t kStreamedBufferBytes = 4096;

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A name that does not exist yet, as the folder's real path and the last component, so
// that "a.png" and "./x/../a.png" compare equal.
std::string new_name_key(const std::string& target) {
  const std::size_t slash = target.find_last_of('/');
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  char real[PATH_MAX];
  if (::realpath(folder_of(target).c_str(), real) == nullptr) return target;
  return std::string(real) + "/" + base;
}

}  // namespace

std::string follow_links(const std::string& path) {
  std::string p = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(p.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return p;
    const std::string link(buf, static_cast<std::size_t>(n));
    const std::size_t slash = p.find_last_of('/');
    p = link[0] == '/' || slash == std::string::npos ? link : p.substr(0, slash + 1) + link;
  }
  return p;
}

std::string output_problem(const std::string& path) {
  if (path.empty()) return "no file name";
  const std::string target = follow_links(path);
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    // The file's own permission decides, whatever its folder allows (a device in /dev).
    if (::access(target.c_str(), W_OK) != 0) return std::strerror(errno);
    return "";
  }
  if (errno != ENOENT && errno != ENOTDIR) return std::strerror(errno);
  const std::string folder = folder_of(target);
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "no folder " + shown(folder);
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return std::strerror(errno);
  return "";
}

bool output_path_ok(const std::string& path, const char* what, std::string& error) {
  if (path.empty()) {
    error = std::string("an empty file name for the ") + what;
    return false;
  }
  const std::string problem = output_problem(path);
  if (problem.empty()) return true;
  error = std::string("cannot write the ") + what + " " + shown(path) + ": " + problem;
  return false;
}

bool same_output(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  const std::string ta = follow_links(a);
  const std::string tb = follow_links(b);
  struct stat sa {}, sb {};
  const bool a_exists = ::stat(ta.c_str(), &sa) == 0;
  const bool b_exists = ::stat(tb.c_str(), &sb) == 0;
  if (a_exists != b_exists) return false;
  if (a_exists) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino && !S_ISCHR(sa.st_mode);
  return new_name_key(ta) == new_name_key(tb);
}

bool OutputFile::open(const std::string& path, Way way, std::string& error) {
  abandon();
  target_ = follow_links(path);
  struct stat st {};
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  constexpr int kFlags = O_WRONLY | O_NOCTTY | O_CLOEXEC;
  if (exists && !S_ISREG(st.st_mode)) {
    // A FIFO or a device: renaming over it would replace the node, so write into it.
    // A FIFO's open waits for its reader, but not once the run is asked to stop: then
    // it is written only if a reader is there already.
    const bool stopping = stop_requested() != 0;
    fd_ = ::open(target_.c_str(), kFlags | (stopping ? O_NONBLOCK : 0));
    if (fd_ >= 0 && stopping) ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    if (fd_ < 0 && (errno == EINTR || errno == ENXIO) && stop_requested() != 0) {
      error = "the run was stopped before a reader opened it";
      return false;
    }
  } else if (way == Way::streamed) {
    fd_ = ::open(target_.c_str(), kFlags | O_CREAT | O_TRUNC, 0666);
  } else {
    temp_ = target_ + ".tmp" + std::to_string(static_cast<long>(::getpid()));
    fd_ = ::open(temp_.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
    if (fd_ < 0 && errno == EEXIST) {
      // Left by an earlier run that was killed: it is ours to replace.
      ::unlink(temp_.c_str());
      fd_ = ::open(temp_.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
    }
    if (fd_ >= 0 && exists) {
      ::fchmod(fd_, st.st_mode & 07777);  // the file keeps its permissions
    } else if (fd_ < 0 && exists && (errno == EACCES || errno == EPERM)) {
      // A writable file in a folder we may not write: write it in place.
      temp_.clear();
      fd_ = ::open(target_.c_str(), kFlags | O_TRUNC);
    }
  }
  if (fd_ < 0) {
    error = std::strerror(errno);
    temp_.clear();
    return false;
  }
  errno_ = 0;
  buffer_.clear();
  buffer_limit_ = way == Way::whole ? kWholeBufferBytes : kStreamedBufferBytes;
  return true;
}

void OutputFile::write(const void* data, std::size_t size) {
  if (fd_ < 0 || errno_ != 0) return;
  buffer_.append(static_cast<const char*>(data), size);
  if (buffer_.size() >= buffer_limit_) flush();
}

void OutputFile::set_buffer_bytes(std::size_t bytes) {
  buffer_limit_ = bytes;
  buffer_.reserve(bytes + 4096);
}

void OutputFile::write_line(const char* data, std::size_t size) {
  if (fd_ < 0 || errno_ != 0) return;
  buffer_.append(data, size);
  buffer_ += '\n';
  if (buffer_.size() >= buffer_limit_) flush();
}

bool OutputFile::flush() {
  if (fd_ < 0) return false;
  std::size_t done = 0;
  while (errno_ == 0 && done < buffer_.size()) {
    const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      errno_ = errno;
    }
  }
  buffer_.clear();
  return errno_ == 0;
}

bool OutputFile::commit(std::string& error) {
  if (fd_ < 0) {
    error = std::strerror(EBADF);
    return false;
  }
  flush();
  if (::close(fd_) != 0 && errno_ == 0 && errno != EINTR) errno_ = errno;
  fd_ = -1;
  if (errno_ == 0 && !temp_.empty() && std::rename(temp_.c_str(), target_.c_str()) != 0) errno_ = errno;
  if (errno_ != 0) {
    error = std::strerror(errno_);
    abandon();
    return false;
  }
  temp_.clear();
  return true;
}

void OutputFile::abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  buffer_.clear();
}

bool write_file_whole(const std::string& path, const std::string& content, const char* what, std::string& error) {
  OutputFile out;
  std::string why;
  if (out.open(path, OutputFile::Way::whole, why)) {
    out.write(content);
    if (out.commit(why)) return true;
  }
  error = std::string("cannot write the ") + what + " " + shown(path) + ": " + why;
  return false;
}

}  // namespace pc::machine
