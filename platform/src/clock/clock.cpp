// delay: the only service whose cost is the time it is asked to take.
#include "platform/clock.h"

#include "clock/vclock.h"

namespace pc {

void delay(std::uint16_t delay_ms) { machine::spend_ns(static_cast<std::uint64_t>(delay_ms) * machine::kNsPerMs); }

}  // namespace pc
