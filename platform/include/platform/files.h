// Reading a text file as the target PC's run-time library does in text mode:
// carriage returns are dropped and byte 26 ends the file.
#pragma once

namespace pc {

struct TextFile;

// Opens a regular, readable file for reading; anything else (a folder, a device,
// no permission, missing) gives nullptr. Only mode "r" is supported. A bare name
// (no '/') that is absent from the current folder is looked up in the installed
// data folder next.
TextFile* fopen(const char* filename, const char* mode);
// The next byte 0..255, or -1 at the end of the file.
int fgetc(TextFile* file);
int fclose(TextFile* file);

}  // namespace pc
