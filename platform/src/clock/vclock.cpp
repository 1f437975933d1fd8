// The virtual clock and its deadline hook.
#include "clock/vclock.h"

#include <cstdint>

#include "run/backend.h"

namespace pc::machine {
namespace {
std::uint64_t g_now_ns = 0;
std::uint64_t g_deadline_ns = UINT64_MAX;

void run_deadline_hook() {
  // The hook sets the next deadline; guard against one that does not move on.
  Backend* b = current_backend();
  if (b == nullptr) {
    g_deadline_ns = UINT64_MAX;
    return;
  }
  b->on_deadline();
  if (g_deadline_ns <= g_now_ns) g_deadline_ns = g_now_ns + 1;
}
}  // namespace

std::uint64_t now_ns() { return g_now_ns; }

void spend_ns(std::uint64_t ns) {
  g_now_ns += ns;
  if (g_now_ns >= g_deadline_ns) run_deadline_hook();
}

void advance_to_ns(std::uint64_t t) {
  if (t > g_now_ns) spend_ns(t - g_now_ns);
}

void set_deadline_ns(std::uint64_t t) { g_deadline_ns = t; }
std::uint64_t deadline_ns() { return g_deadline_ns; }

void reset_clock() {
  g_now_ns = 0;
  g_deadline_ns = UINT64_MAX;
}

}  // namespace pc::machine
