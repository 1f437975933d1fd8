// Output files of a run (trace, snapshots, WAV, recording): checked before the game
// starts, and written without ever replacing what the name stands for.
//
// A regular file or a new name is written under a temporary name beside it and renamed
// into place, so a reader never sees a torn file and a failure leaves nothing behind.
// A symbolic link is followed and the file it reaches is written (the link stays). Any
// other kind of file (a FIFO, a terminal, a device such as a null device) is opened and
// written where it is: renaming over it would replace the node itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pc::machine {

// True when the run can write path. A folder, a missing folder, a file the system says
// we may not write are refused with a message naming the file and saying what it was for
// (what: "snapshot", "WAV file" ...). Never opens path: a FIFO must not block the check.
bool output_path_ok(const std::string& path, const char* what, std::string& error);
// The same check: "" when path can be written, else why not ("it is a folder" ...).
std::string output_problem(const std::string& path);

// True when the two names reach one file (through links too), so that two outputs would
// write over each other. Character devices (a null device, a terminal) are shared
// without harm and never count as the same output.
bool same_output(const std::string& a, const std::string& b);
// One name for the file an output reaches, for many outputs at once (a key script's
// snapshots): its real path, links followed (a new name: its folder's real path and the
// name). Empty for a character device, which is shared without harm. Unlike
// same_output, two hard links to one file have two keys.
std::string output_key(const std::string& path);

// The name with every symbolic link of its last component followed (relative links
// from the folder of the link). Errors (a loop) leave the last name reached.
std::string follow_links(const std::string& path);

// One output being written, through a buffer of its own so that the first failing
// write's errno is the one reported (a full disk says so). open() picks the way
// (temporary + rename, or in place); commit() flushes, closes and renames; a file not
// committed is removed when the OutputFile goes (only a temporary: a file written in
// place stays as it is).
class OutputFile {
 public:
  enum class Way {
    whole,     // a regular file or a new name: temporary + rename at commit
    streamed,  // written as it goes (the trace): a regular file is truncated in place
  };
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { abandon(); }

  // False with errno's text in error (the caller names the file in its message).
  bool open(const std::string& path, Way way, std::string& error);
  bool is_open() const { return fd_ >= 0; }
  // Buffered; a failure is kept and reported by flush() and commit().
  // Buffers up to bytes before handing them to the system (after open()).
  void set_buffer_bytes(std::size_t bytes);
  void write(const void* data, std::size_t size);
  void write(const std::string& s) { write(s.data(), s.size()); }
  // The bytes and a newline, handed to the system together: a reader of a file written
  // as it goes sees whole lines only.
  void write_line(const char* data, std::size_t size);
  // Hands the buffer to the system; false once any write has failed.
  bool flush();
  // False with the first failure's errno text: a write, the close, the rename.
  bool commit(std::string& error);
  void abandon();
  // False once a write has failed.
  bool ok() const { return errno_ == 0; }
  // True when the bytes go to a regular file (its temporary or itself), where a
  // container may go back to fill in a size or an index; a FIFO or a device is not.
  bool seekable() const { return fd_ >= 0 && seekable_; }
  // Hands the buffer to the system and moves the file's offset (lseek's whence); the
  // new offset, or a negative errno when it cannot.
  std::int64_t seek(std::int64_t offset, int whence);

 private:
  int fd_ = -1;
  int errno_ = 0;  // the first failure's
  bool seekable_ = false;
  std::string buffer_;
  std::size_t buffer_limit_ = 0;
  std::string target_;
  std::string temp_;  // empty when written in place
};
// Writes content to path (as OutputFile does); false with a message naming the file and
// what it was for (what: "recording" ...).
bool write_file_whole(const std::string& path, const std::string& content, const char* what, std::string& error);

}  // namespace pc::machine
