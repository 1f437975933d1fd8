// kbhit, getch and getche over the type-ahead buffer.
#include "platform/keyboard.h"

#include "clock/costs.h"
#include "clock/vclock.h"
#include "keyboard/key_queue.h"
#include "machine/backend.h"
#include "trace/trace_writer.h"

namespace pc {
namespace {
int take(const char* call) {
  machine::spend_us(machine::costs().key_poll_us);
  while (!machine::key_waiting()) {
    machine::Backend* b = machine::current_backend();
    if (b == nullptr) throw machine::RunEnded{0};
    machine::trace_hand_over();
    // End of the terminal's input: the read returns at once, with no key.
    if (!b->wait_for_key()) return 0;
  }
  const std::uint8_t byte = machine::pop_key_byte();
  machine::trace_key(byte, call);
  return byte;
}
}  // namespace

int kbhit() {
  machine::spend_us(machine::costs().key_poll_us);
  return machine::key_waiting() ? -1 : 0;
}

int getch() { return take("getch"); }

// The echo goes to the text screen, which does not show while in graphics mode.
int getche() { return take("getche"); }

}  // namespace pc
