// The text-mode bell on the speaker.
#include "console/text_bell.h"

#include "platform/speaker.h"
#include "speaker/timeline.h"
#include "clock/vclock.h"

namespace pc::machine {

// Saves the speaker's state first because sound() overwrites it; once the beep's time is spent, a
// gated tone resumes at its old frequency, otherwise silence.
void ring_bell() {
  const SpeakerState before = speaker_state();
  pc::sound(static_cast<std::uint16_t>(kBellHz));
  spend_ns(static_cast<std::uint64_t>(kBellMs) * kNsPerMs);
  if (before.gate_on) {
    pc::sound(static_cast<std::uint16_t>(before.hz));
  } else {
    pc::nosound();
  }
}

}  // namespace pc::machine
