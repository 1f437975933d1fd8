// The icon the program gave for its window.
#include "graphics/window_icon.h"

#include "platform/program.h"

namespace pc {
namespace {

machine::WindowIcon g_icon;

}  // namespace

void set_window_icon(const std::uint32_t* argb, int side_px) { g_icon = {argb, side_px}; }

namespace machine {

const WindowIcon& window_icon() { return g_icon; }

}  // namespace machine
}  // namespace pc
