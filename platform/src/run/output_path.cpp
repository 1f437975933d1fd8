// Checking and writing the run's output files.
#include "run/output_path.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace pc::machine {

bool output_path_ok(const std::string& path, const char* what, std::string& error) {
  if (path.empty()) {
    error = std::string("an empty file name for the ") + what;
    return false;
  }
  struct stat st {};
  // A failing stat is no error here, since the file usually doesn't exist yet.
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    error = std::string("cannot write the ") + what + " " + path + ": it is a folder";
    return false;
  }
  const std::size_t slash = path.find_last_of('/');
  // "a.png" gives ".", "/a.png" gives "/", and "out/a.png" gives "out".
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = std::string("cannot write the ") + what + " " + path + ": no folder " + folder;
    return false;
  }
  // Creating an entry in a folder needs both write and search permission on it.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    error = std::string("cannot write the ") + what + " " + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool write_file_whole(const std::string& path, const std::string& content, std::string& error) {
  const std::string temp = path + ".part";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  // Empty content counts as written (0 == 0) and produces an empty file.
  const bool written = std::fwrite(content.data(), 1, content.size(), f) == content.size();
  // Kept before fclose, which may overwrite the reason for a short write.
  const int saved_errno = errno;
  // Closing flushes the buffer, so a full disk may show up only here.
  const bool closed = std::fclose(f) == 0;
  // The rename is reached only after a complete write and close, so any earlier failure leaves an
  // existing file at path as it was.
  if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot write " + path + ": " + std::strerror(written && closed ? errno : saved_errno);
    // Comes after the message is built, because remove can change errno.
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace pc::machine
