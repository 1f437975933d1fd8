// sound() and nosound(): the library routines that program timer channel 2 and
// the speaker gate, as a timestamped change on the speaker timeline.
#include "platform/speaker.h"

#include "clock/costs.h"
#include "speaker/timeline.h"
#include "trace/trace_writer.h"
#include "clock/vclock.h"

namespace pc {

void sound(std::uint16_t frequency_hz) {
  // The routine's own test: 18 Hz or less would need a divisor above 65535, so it
  // returns before touching a port; the call itself still takes its time.
  if (frequency_hz <= 18) {
    machine::spend_us(machine::costs().call_us);
    return;
  }
  // Control word 0B6h (channel 2, low byte then high byte, square wave), the two
  // divisor bytes, then port 61h bits 0 and 1 (timer gate and speaker data) on.
  const std::uint16_t divisor = machine::timer_divisor(frequency_hz);
  // Nobody reads the changes: none is stored (the dense sweeps make most of a run's calls).
  machine::SpeakerTimeline& timeline = machine::speaker_timeline();
  if (timeline.listening()) timeline.append({machine::now_ns(), divisor});
  machine::speaker_state() = {true, divisor, frequency_hz};
  if (machine::trace_on()) machine::trace_tone(frequency_hz);
  machine::spend_us(machine::costs().sound_call_us);
}

void nosound() {
  // Port 61h bits 0 and 1 off. Already silent: the write changes nothing.
  if (machine::speaker_state().gate_on) {
    machine::SpeakerTimeline& timeline = machine::speaker_timeline();
    if (timeline.listening()) timeline.append({machine::now_ns(), 0});
    machine::speaker_state() = {};
    if (machine::trace_on()) machine::trace_tone(0);
  }
  machine::spend_us(machine::costs().nosound_call_us);
}

}  // namespace pc
