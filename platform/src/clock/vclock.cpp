// The virtual clock and its deadline hook.
#include "clock/vclock.h"

#include <cstdint>

#include "machine/backend.h"

namespace pc::machine {
namespace {
void run_deadline_hook() {
  // The hook sets the next deadline; guard against one that does not move on.
  VirtualClock& c = virtual_clock();
  Backend* b = current_backend();
  if (b == nullptr) {
    c.deadline_ns = UINT64_MAX;
    return;
  }
  b->on_deadline();
  if (c.deadline_ns <= c.now_ns) c.deadline_ns = c.now_ns + 1;
}
}  // namespace

std::uint64_t now_ns() { return virtual_clock().now_ns; }

void spend_ns(std::uint64_t ns) {
  VirtualClock& c = virtual_clock();
  c.now_ns += ns;
  if (c.now_ns >= c.deadline_ns) run_deadline_hook();
}

void advance_to_ns(std::uint64_t t) {
  const std::uint64_t now = virtual_clock().now_ns;
  if (t > now) spend_ns(t - now);
}

void set_deadline_ns(std::uint64_t t) { virtual_clock().deadline_ns = t; }
std::uint64_t deadline_ns() { return virtual_clock().deadline_ns; }

}  // namespace pc::machine
