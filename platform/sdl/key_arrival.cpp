// The X server's time stamp of a key press (its clock is the monotonic clock, as
// ours is); other display systems give no stamp and nothing is measured.
#include "key_arrival.h"

#include <chrono>

#if __has_include(<X11/Xlib.h>)
#ifndef SDL_VIDEO_DRIVER_X11
#define SDL_VIDEO_DRIVER_X11 1
#endif
#include <SDL_syswm.h>
#define VANTU_KEY_ARRIVAL_X11 1
#endif

namespace pc::machine {

void watch_key_arrivals() { SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE); }

std::optional<std::uint32_t> key_arrival_ms(const SDL_Event& event) {
#ifdef VANTU_KEY_ARRIVAL_X11
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr) return std::nullopt;
  const SDL_SysWMmsg& m = *event.syswm.msg;
  if (m.subsystem != SDL_SYSWM_X11 || m.msg.x11.event.type != KeyPress) return std::nullopt;
  return static_cast<std::uint32_t>(m.msg.x11.event.xkey.time);
#else
  (void)event;
  return std::nullopt;
#endif
}

std::uint32_t monotonic_ms() {
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

}  // namespace pc::machine
