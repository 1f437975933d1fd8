// Opening the window, scaling the picture and presenting the framebuffer.
#include "window_video.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "quiet_stderr.h"
#include "x_errors.h"
#include "graphics/screen.h"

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

bool user_chose_renderer() {
  const char* wanted = std::getenv("SDL_RENDER_DRIVER");
  return wanted != nullptr && *wanted != '\0';
}

// An OpenGL renderer whose driver rasterises on the CPU.
bool drawn_by_cpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return false;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return false;
  constexpr unsigned kGlRenderer = 0x1F01;
  const auto* name = reinterpret_cast<const char*>(get_string(kGlRenderer));
  if (name == nullptr) return false;
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
    if (std::strstr(name, soft) != nullptr) return true;
  return false;
}

}  // namespace

bool WindowVideo::make_window(Uint32 renderer_flags, std::string& reason) {
  // Hidden until its renderer is settled, so no trial window ever shows.
  window_ = SDL_CreateWindow("Vantu VI", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_px_, height_px_,
                             flags_ | SDL_WINDOW_HIDDEN);
  if (window_ == nullptr) {
    reason = sdl_error("cannot open the window");
    close();
    return false;
  }
  watch_window_errors(window_);
  // No vsync: the pacer decides when a frame is shown, by virtual time.
  renderer_ = SDL_CreateRenderer(window_, -1, renderer_flags);
  if (renderer_ == nullptr && renderer_flags == 0) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ == nullptr) {
    reason = sdl_error("cannot draw in the window");
    close();
    return false;
  }
  return true;
}

int fitting_scale(int w, int h) { return std::max(1, std::min(w / kScreenWidth, h / kScreenHeight)); }

WindowVideo::~WindowVideo() { close(); }

bool WindowVideo::open(const VideoSettings& settings, std::string& reason) {
  if (window_ != nullptr) return true;
  int started = 0;
  prepare_window_errors();
  {
    QuietStderr quiet;
    started = SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  if (started != 0) {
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
  flags_ = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags_ |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  width_px_ = kScreenWidth * scale;
  height_px_ = kScreenHeight * scale;
  if (!make_window(0, reason)) return false;
  // OpenGL drawn by the CPU (no graphics card, a remote or virtual display) costs many
  // times what a plain copy to the window does: then draw without it, unless the
  // user chose a renderer by name.
  if (drawn_by_cpu(renderer_) && !user_chose_renderer()) {
    SDL_DestroyRenderer(renderer_);
    window_leaving(window_);
    SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!make_window(SDL_RENDERER_SOFTWARE, reason)) return false;
  }
  SDL_RendererInfo info{};
  keeps_contents_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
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
  SDL_ShowWindow(window_);
  rgb_.assign(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
  shown_pixels_.assign(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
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
  if (window_ != nullptr) {
    window_leaving(window_);
    SDL_DestroyWindow(window_);
  }
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  have_frame_ = false;
  if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  video_started_ = false;
}

void WindowVideo::abandon() {
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  have_frame_ = false;
  video_started_ = false;
}

bool WindowVideo::present(const Screen& screen, bool force) {
  if (window_ == nullptr) return false;
  if (have_frame_ && !force && screen.version == shown_version_) return false;
  // Only the rows that changed since the last frame are converted and uploaded: most
  // frames of the game touch a small part of the screen. A new background colour
  // changes every row that shows colour 0, so then all rows are redone.
  std::uint32_t lut[16];
  for (int c = 0; c < 16; ++c) lut[c] = palette_rgb(c);
  lut[0] = palette_rgb(screen.bkcolor);
  const bool all_rows = !have_frame_ || force || screen.bkcolor != shown_bkcolor_;
  int first_row = kScreenHeight, last_row = -1;
  for (int y = 0; y < kScreenHeight; ++y) {
    const std::uint8_t* row = &screen.pixels[static_cast<std::size_t>(y) * kScreenWidth];
    std::uint8_t* shown = &shown_pixels_[static_cast<std::size_t>(y) * kScreenWidth];
    if (!all_rows && std::memcmp(row, shown, kScreenWidth) == 0) continue;
    std::memcpy(shown, row, kScreenWidth);
    std::uint32_t* out = &rgb_[static_cast<std::size_t>(y) * kScreenWidth];
    for (int x = 0; x < kScreenWidth; ++x) out[x] = lut[row[x] & 15];
    if (first_row > y) first_row = y;
    last_row = y;
  }
  const bool first_frame = !have_frame_;
  shown_version_ = screen.version;
  shown_bkcolor_ = screen.bkcolor;
  have_frame_ = true;
  if (last_row < first_row) return false;  // drawn over with the same pixels: nothing new
  const SDL_Rect rows{0, first_row, kScreenWidth, last_row - first_row + 1};
  SDL_UpdateTexture(texture_, &rows, &rgb_[static_cast<std::size_t>(first_row) * kScreenWidth],
                    kScreenWidth * static_cast<int>(sizeof(std::uint32_t)));
  // Drawn by the CPU into a window surface that keeps its contents: copy only the
  // changed rows. Otherwise (a graphics card's back buffer is undefined after a
  // present) draw the whole picture with its borders.
  if (keeps_contents_ && !first_frame && !needs_full_draw_) {
    SDL_RenderCopy(renderer_, texture_, &rows, &rows);
    SDL_RenderPresent(renderer_);
  } else {
    redraw();
  }
  return true;
}

void WindowVideo::redraw() {
  if (renderer_ == nullptr) return;
  needs_full_draw_ = false;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (have_frame_) SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void WindowVideo::toggle_fullscreen() {
  if (window_ == nullptr) return;
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (!full) SDL_GetWindowSize(window_, &windowed_w_, &windowed_h_);
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  // Back to the window's size before full screen, also where no window manager
  // answers the change (SDL would keep the desktop's size as the window's).
  if (full && windowed_w_ > 0) SDL_SetWindowSize(window_, windowed_w_, windowed_h_);
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
  redraw();
}

}  // namespace pc::machine
