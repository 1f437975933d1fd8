// The text screen in the window: after closegraph (and for a start-up error) the
// window shows the 720 x 400 text picture in the same 4:3 area as the graphics,
// sending only the rows that changed, and nothing while the screen and the blink
// stay as they are.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/text_presenter.h"
#include "window_video.h"

namespace pc::machine {

class WindowText {
 public:
  // Whether the picture at virtual time t_ns differs from the one last taken.
  bool due(std::uint64_t t_ns) const;
  // Brings the picture up to t_ns; false when nothing in it changed. Then each run
  // of changed rows is one picture to send (run 0 .. runs() - 1).
  bool take(std::uint64_t t_ns);
  std::size_t runs() const { return presenter_.changed_runs().size(); }
  Picture run(std::size_t n) const;
  // The whole picture goes to the window next time (the mode changed).
  void reset() { presenter_.reset(); }
  // When the picture next changes by itself (the blink of the characters and the
  // cursor): the window need not look before then while the game waits.
  static std::uint64_t next_change_ns(std::uint64_t t_ns);

 private:
  TextPresenter presenter_;
};

}  // namespace pc::machine
