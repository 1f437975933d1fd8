// Opening the window, scaling the picture and presenting the framebuffer.
#include "window_video.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "screen.h"

namespace pc::machine {
namespace {

// SDL falls back quietly to drivers that draw nowhere when there is no display;
// unless the user asked for one by name, that is no display at all.
bool draws_nowhere(const char* driver) {
  if (driver == nullptr) return true;
  const char* wanted = std::getenv("SDL_VIDEODRIVER");
  if (wanted != nullptr && *wanted != '\0') return false;
  return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

std::string sdl_error(const char* what) {
  const char* e = SDL_GetError();
  return std::string(what) + ": " + (e != nullptr && *e != '\0' ? e : "unknown error");
}

}  // namespace

int fitting_scale(int w, int h) { return std::max(1, std::min(w / kScreenWidth, h / kScreenHeight)); }

WindowVideo::~WindowVideo() { close(); }

bool WindowVideo::open(const VideoSettings& settings, std::string& reason) {
  if (window_ != nullptr) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    reason = sdl_error("cannot start video");
    return false;
  }
  video_started_ = true;
  if (draws_nowhere(SDL_GetCurrentVideoDriver())) {
    close();
    reason = "no display";
    return false;
  }

  int scale = settings.scale;
  if (scale <= 0) {
    SDL_Rect usable{0, 0, kScreenWidth, kScreenHeight};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    scale = fitting_scale(usable.w, usable.h);
  }
  // Nearest-neighbour scaling keeps every PC pixel a sharp square block.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("Vantu VI", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth * scale,
                             kScreenHeight * scale, flags);
  if (window_ == nullptr) {
    reason = sdl_error("cannot open the window");
    close();
    return false;
  }
  // No vsync: the pacer decides when a frame is shown, by virtual time.
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    reason = sdl_error("cannot draw in the window");
    close();
    return false;
  }
  SDL_RenderSetLogicalSize(renderer_, kScreenWidth, kScreenHeight);
  SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                               kScreenHeight);
  if (texture_ == nullptr) {
    reason = sdl_error("cannot make the picture's texture");
    close();
    return false;
  }
  if (settings.fullscreen) SDL_ShowCursor(SDL_DISABLE);
  rgb_.assign(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
  have_frame_ = false;
  SDL_StartTextInput();
  // Black until the first frame.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  return true;
}

void WindowVideo::close() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  have_frame_ = false;
  if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  video_started_ = false;
}

bool WindowVideo::present(const Screen& screen, bool force) {
  if (window_ == nullptr) return false;
  if (have_frame_ && !force && screen.version == shown_version_) return false;
  screen_to_rgb(screen, rgb_.data());
  SDL_UpdateTexture(texture_, nullptr, rgb_.data(), kScreenWidth * static_cast<int>(sizeof(std::uint32_t)));
  shown_version_ = screen.version;
  have_frame_ = true;
  redraw();
  return true;
}

void WindowVideo::redraw() {
  if (renderer_ == nullptr) return;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (have_frame_) SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void WindowVideo::toggle_fullscreen() {
  if (window_ == nullptr) return;
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
  redraw();
}

}  // namespace pc::machine
