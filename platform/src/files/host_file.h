// The system's calls on files where Linux and Windows differ: how a file is opened (a
// descriptor of the C library on both), a replacement given the permissions of what it
// replaces, whether a file or a folder may be written, and file names as the standard
// library's paths. One file per system: host_file_posix.cpp and host_file_windows.cpp.
#pragma once

#include <filesystem>
#include <string>

namespace pc::machine {

enum class OpenFor {
  reading,                   // an existing file; a FIFO's open waits for its writer
  reading_no_wait,           // the same, but a FIFO's open does not wait
  writing_in_place,          // an existing file, FIFO or device, written where it is; a
                             // FIFO's open waits for its reader
  writing_in_place_no_wait,  // the same, but fails (ENXIO) when a FIFO has no reader yet
  rewriting,                 // an existing file, emptied first
  creating,                  // a new file, or an existing one emptied
  creating_new,              // a new file only: fails (EEXIST) when the name exists
};

// A descriptor for path, or -1 with errno set. Bytes pass as they are (no line-end
// translation), the descriptor is not inherited by programs the run starts, and a
// terminal opened never becomes the controlling one.
int open_file(const std::string& path, OpenFor how);
// A descriptor opened with a no_wait way waits again in its reads and writes.
void end_no_wait(int fd);
// A file written to replace another gets the other's permission bits (st_mode).
void keep_permissions(int fd, unsigned mode);
// 0 when the run may write the file at path (folder: may make files in the folder at
// path), else the errno value that says why not.
int write_access(const std::string& path, bool folder);

// A file name as the run has it (the command line's, a key script's: UTF-8 on Windows,
// whose program runs in the UTF-8 code page) as the standard library's path, and back.
std::filesystem::path fs_path(const std::string& name);
std::string name_of(const std::filesystem::path& path);

}  // namespace pc::machine
