// Reading the information file as the PC's run-time library reads a text file:
// carriage returns are dropped and byte 26 (Ctrl-Z) ends the file.
#include "platform/files.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

#include <string>

#include "clock/costs.h"
#include "clock/vclock.h"
#include "files/data_dir.h"
#include "files/host_file.h"

namespace pc {

struct TextFile {
  int fd = -1;
  bool at_end = false;  // set by the read that found the end, and stays set
  int size = 0;         // bytes in buffer
  int next = 0;         // index of the next unread byte in buffer
  unsigned char buffer[4096];
};

namespace {

// Refills the buffer; false at the end of the file or on a read error.
bool refill(TextFile& file) {
  for (;;) {
    const ssize_t n = ::read(file.fd, file.buffer, sizeof file.buffer);
    if (n > 0) {
      file.size = static_cast<int>(n);
      file.next = 0;
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
}

// Without waiting, so that naming a FIFO cannot hang the open waiting for a writer;
// such a name is refused by fopen anyway.
int open_for_reading(const std::string& path) { return machine::open_file(path, machine::OpenFor::reading_no_wait); }

}  // namespace

TextFile* fopen(const char* filename, const char* mode) {
  machine::spend_us(machine::costs().call_us);
  if (filename == nullptr || mode == nullptr || std::strcmp(mode, "r") != 0) return nullptr;
  int fd = open_for_reading(filename);
  // The game names its information file bare and expects it in the current folder;
  // an installed game keeps it in the data folder, so a bare name that is absent here
  // is looked up there. A file that is present but unreadable is not passed over.
  if (fd < 0 && errno == ENOENT && filename[0] != '\0' && !machine::fs_path(filename).has_parent_path() &&
      !machine::data_dir().empty()) {
    const std::string installed = machine::data_dir() + "/" + filename;
    fd = open_for_reading(installed);
  }
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  machine::end_no_wait(fd);
  TextFile* file = new TextFile;
  file->fd = fd;
  return file;
}

int fgetc(TextFile* file) {
  machine::spend_us(machine::costs().call_us);
  if (file == nullptr) return -1;
  while (!file->at_end) {
    if (file->next == file->size && !refill(*file)) {
      file->at_end = true;
      break;
    }
    const unsigned char byte = file->buffer[file->next++];
    if (byte == 13) continue;
    if (byte == 26) {
      file->at_end = true;
      break;
    }
    return byte;
  }
  return -1;
}

int fclose(TextFile* file) {
  machine::spend_us(machine::costs().call_us);
  if (file == nullptr) return -1;
  const int status = ::close(file->fd);
  delete file;
  return status == 0 ? 0 : -1;
}

}  // namespace pc
