// Placeholder bodies until the console and file services land.
#include <cstdarg>
#include <cstdio>
#include "platform/console.h"
#include "platform/files.h"
namespace pc {
// The qualified std::vprintf takes the started va_list, so this forwards its arguments without
// calling itself.
int printf(const char* format, ...) { va_list a; va_start(a, format); int n = std::vprintf(format, a); va_end(a); return n; }
int fprintf(std::FILE* s, const char* format, ...) { va_list a; va_start(a, format); int n = std::vfprintf(s, format, a); va_end(a); return n; }
void textcolor(int) {}
int cprintf(const char* format, ...) { va_list a; va_start(a, format); int n = std::vprintf(format, a); va_end(a); return n; }
// Null for every path, so opening always reports failure.
TextFile* fopen(const char*, const char*) { return nullptr; }
// The end-of-file value, so a read loop stops at its first call.
int fgetc(TextFile*) { return -1; }
int fclose(TextFile*) { return 0; }
}  // namespace pc
