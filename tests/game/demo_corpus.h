// The demo corpus of tests/demos/: the list of demos, their recorded digests, and the
// digests of a run's trace, output, sound and snapshots, for the replay tests.
#pragma once

#include <png.h>
#include <zlib.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

namespace demo_corpus {

inline std::string demos_dir() { return std::string(VANTU_SOURCE_DIR) + "/tests/demos"; }

struct Demo {
  std::string name;               // NAME.keys, NAME.digest, NAME.trace.gz
  std::vector<std::string> args;  // options of its run besides the key script and the trace
};

// demos.txt: one demo a line, its name then its options; '#' starts a comment.
inline std::vector<Demo> list() {
  std::vector<Demo> out;
  std::istringstream in(harness::read_file(demos_dir() + "/demos.txt"));
  for (std::string line; std::getline(in, line);) {
    if (const auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    Demo d;
    if (!(words >> d.name)) continue;
    for (std::string w; words >> w;) d.args.push_back(w);
    out.push_back(d);
  }
  return out;
}

// FNV-1a, 64 bits, as 16 hex digits.
inline std::string fnv(const std::string& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016" PRIx64, h);
  return buf;
}

// The digest of a PNG's picture (its RGB pixels, not its encoding), or "unreadable".
inline std::string picture_digest(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return "unreadable";
  image.format = PNG_FORMAT_RGB;
  std::string pixels(PNG_IMAGE_SIZE(image), '\0');
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return "unreadable";
  return std::to_string(image.width) + "x" + std::to_string(image.height) + ":" + fnv(pixels);
}

// Digests by name: "trace", "stdout", "wav" and "snap FILE" for each snapshot.
using Digests = std::map<std::string, std::string>;

inline Digests read_digests(const std::string& path) {
  Digests d;
  std::istringstream in(harness::read_file(path));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const auto space = line.rfind(' ');
    if (space != std::string::npos) d[line.substr(0, space)] = line.substr(space + 1);
  }
  return d;
}

inline std::string digests_text(const Digests& d, const std::string& header) {
  std::string out = header;
  for (const auto& [key, value] : d) out += key + " " + value + "\n";
  return out;
}

inline std::string gunzip_file(const std::string& path) {
  std::string out;
  gzFile f = gzopen(path.c_str(), "rb");
  if (f == nullptr) return out;
  char buf[65536];
  for (int n; (n = gzread(f, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  gzclose(f);
  return out;
}

inline bool gzip_file(const std::string& path, const std::string& text) {
  gzFile f = gzopen(path.c_str(), "wb9");
  if (f == nullptr) return false;
  const bool ok = gzwrite(f, text.data(), static_cast<unsigned>(text.size())) == static_cast<int>(text.size());
  return gzclose(f) == Z_OK && ok;
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Where two traces part: the first line that differs, both versions, or "" when equal.
inline std::string first_difference(const std::vector<std::string>& want, const std::vector<std::string>& got) {
  const std::size_t n = std::min(want.size(), got.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (want[i] != got[i])
      return "first difference at trace line " + std::to_string(i + 1) + "\n  want: " + want[i] + "\n  got:  " + got[i];
  }
  if (want.size() != got.size())
    return "the traces agree for " + std::to_string(n) + " lines, then one ends (want " +
           std::to_string(want.size()) + " lines, got " + std::to_string(got.size()) + ")";
  return "";
}

}  // namespace demo_corpus
