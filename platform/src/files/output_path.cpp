// Checking and writing the run's output files.
#include "files/output_path.h"
#include "control/run_control.h"
#include "control/shown.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "files/host_file.h"

namespace pc::machine {
namespace {

constexpr int kMaxLinkHops = 40;  // the system's own limit for a path's links
// A whole file goes out in large writes; a streamed one (the trace, which a watcher may
// read while the run goes) in the page-sized writes a standard stream would make.
constexpr std::size_t kWholeBufferBytes = 64 * 1024;
constexpr std::size_t kStreamedBufferBytes = 4096;

std::string folder_of(const std::string& path) {
  const std::filesystem::path parent = fs_path(path).parent_path();
  return parent.empty() ? "." : name_of(parent);
}

// A name that does not exist yet, as the folder's real path and the last component, so
// that "a.png" and "./x/../a.png" compare equal.
std::string new_name_key(const std::string& target) {
  const std::filesystem::path name = fs_path(target);
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(fs_path(folder_of(target)), error);
  if (error) return target;
  return name_of(real / name.filename());
}

}  // namespace

std::string follow_links(const std::string& path) {
  std::string p = path;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    std::error_code error;
    const std::filesystem::path here = fs_path(p);
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(here, error))) return p;
    const std::filesystem::path link = std::filesystem::read_symlink(here, error);
    if (error || link.empty()) return p;
    // A relative link is relative to the link's own folder.
    p = link.has_root_path() || !here.has_parent_path() ? name_of(link) : name_of(here.parent_path() / link);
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
    if (const int why = write_access(target, false)) return std::strerror(why);
    return "";
  }
  if (errno != ENOENT && errno != ENOTDIR) return std::strerror(errno);
  const std::string folder = folder_of(target);
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "no folder " + shown(folder);
  if (const int why = write_access(folder, true)) return std::strerror(why);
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
  std::error_code error_a, error_b;
  const std::filesystem::file_status sa = std::filesystem::status(fs_path(ta), error_a);
  const std::filesystem::file_status sb = std::filesystem::status(fs_path(tb), error_b);
  const bool a_exists = std::filesystem::exists(sa);
  if (a_exists != std::filesystem::exists(sb)) return false;
  // The system's own answer (device and inode, volume and file index): a file has as many
  // names as links and, on Windows, spellings of its path.
  std::error_code error;
  if (a_exists)
    return !std::filesystem::is_character_file(sa) && std::filesystem::equivalent(fs_path(ta), fs_path(tb), error);
  return new_name_key(ta) == new_name_key(tb);
}

std::string output_key(const std::string& path) {
  if (path.empty()) return "";
  const std::string target = follow_links(path);
  std::error_code error;
  const std::filesystem::file_status st = std::filesystem::status(fs_path(target), error);
  if (std::filesystem::is_character_file(st)) return "";
  if (std::filesystem::exists(st)) {
    const std::filesystem::path real = std::filesystem::canonical(fs_path(target), error);
    if (!error) return name_of(real);
  }
  return new_name_key(target);
}

bool OutputFile::open(const std::string& path, Way way, std::string& error) {
  abandon();
  target_ = follow_links(path);
  struct stat st {};
  const bool exists = ::stat(target_.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    // A FIFO or a device: renaming over it would replace the node, so write into it.
    // A FIFO's open waits for its reader, but not once the run is asked to stop: then
    // it is written only if a reader is there already.
    const bool stopping = stop_requested() != 0;
    fd_ = open_file(target_, stopping ? OpenFor::writing_in_place_no_wait : OpenFor::writing_in_place);
    if (fd_ >= 0 && stopping) end_no_wait(fd_);
    if (fd_ < 0 && (errno == EINTR || errno == ENXIO) && stop_requested() != 0) {
      error = "the run was stopped before a reader opened it";
      return false;
    }
  } else if (way == Way::streamed) {
    fd_ = open_file(target_, OpenFor::creating);
  } else {
    temp_ = target_ + ".tmp" + std::to_string(static_cast<long>(::getpid()));
    fd_ = open_file(temp_, OpenFor::creating_new);
    if (fd_ < 0 && errno == EEXIST) {
      // Left by an earlier run that was killed: it is ours to replace.
      ::unlink(temp_.c_str());
      fd_ = open_file(temp_, OpenFor::creating_new);
    }
    if (fd_ >= 0 && exists) {
      keep_permissions(fd_, st.st_mode);  // the file keeps its permissions
    } else if (fd_ < 0 && exists && (errno == EACCES || errno == EPERM)) {
      // A writable file in a folder we may not write: write it in place.
      temp_.clear();
      fd_ = open_file(target_, OpenFor::rewriting);
    }
  }
  if (fd_ < 0) {
    error = std::strerror(errno);
    temp_.clear();
    return false;
  }
  errno_ = 0;
  seekable_ = !exists || S_ISREG(st.st_mode);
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

std::int64_t OutputFile::seek(std::int64_t offset, int whence) {
  if (!seekable() || !flush()) return -EBADF;
  const off_t at = ::lseek(fd_, static_cast<off_t>(offset), whence);
  return at < 0 ? -errno : static_cast<std::int64_t>(at);
}

bool OutputFile::commit(std::string& error) {
  if (fd_ < 0) {
    error = std::strerror(EBADF);
    return false;
  }
  flush();
  if (::close(fd_) != 0 && errno_ == 0 && errno != EINTR) errno_ = errno;
  fd_ = -1;
  if (errno_ != 0) {
    error = std::strerror(errno_);
    abandon();
    return false;
  }
  // A rename that replaces the file the name had, on Windows too (where the C library's
  // rename refuses to).
  std::error_code renamed;
  if (!temp_.empty()) std::filesystem::rename(fs_path(temp_), fs_path(target_), renamed);
  if (renamed) {
    error = renamed.message();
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
