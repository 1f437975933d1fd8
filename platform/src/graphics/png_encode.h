// The PNG encoder behind snapshots: 8-bit RGB rows in, the PNG file's bytes out.
// Natively libpng; the web builds use the host's own encoder (platform/web).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc::machine {

// rgb holds height rows of width * 3 bytes. False with a reason when encoding failed.
bool encode_png(const std::vector<std::uint8_t>& rgb, int width, int height, std::vector<std::uint8_t>& png,
                std::string& why);

}  // namespace pc::machine
