// A name or token from outside (a file name, a key-script token) as a message may show
// it: every byte outside printable ASCII as \xNN, so that no byte of a shared key
// script or recording becomes a terminal command, and a long one cut to a readable
// length with its size said.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace pc::machine {

inline constexpr std::size_t kShownMaxBytes = 200;

inline std::string shown(std::string_view text) {
  std::string out;
  const std::size_t n = text.size() > kShownMaxBytes ? kShownMaxBytes : text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  if (n < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

}  // namespace pc::machine
