// Placeholder bodies until the speaker lands.
#include "platform/speaker.h"
namespace pc {
void sound(std::uint16_t) {}
void nosound() {}
}  // namespace pc
