// Opening the window and showing the picture in it: scaled by the CPU into the
// window's own pixels, only the changed rows sent.
#include "window_video.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "control/shown.h"
#include "graphics/screen.h"
#include "graphics/window_icon.h"
#include "quiet_stderr.h"
#include "x_errors.h"
#include "x_window.h"

namespace pc::machine {
namespace {

constexpr int kMinWidthPx = kScreenWidth;  // the picture is never shown smaller than its own size
constexpr int kMinHeightPx = kScreenHeight;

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

// A renderer chosen by name (SDL_RENDER_DRIVER=opengl ...) draws the scaled picture
// as a texture; otherwise the CPU writes the window's pixels itself, which needs no
// graphics context at all (creating one costs more than a whole session's drawing).
bool renderer_asked_for() {
  const char* wanted = std::getenv("SDL_RENDER_DRIVER");
  return wanted != nullptr && *wanted != '\0';
}

// The largest whole factor by which 640 x 480 fits in w x h (at least 1).
int fitting_scale(int w, int h) { return std::max(1, std::min(w / kScreenWidth, h / kScreenHeight)); }

// The display a remembered corner lies on (a monitor may be gone since), or -1.
int display_at(int x, int y) {
  const int n = SDL_GetNumVideoDisplays();
  for (int i = 0; i < n; ++i) {
    SDL_Rect r{};
    if (SDL_GetDisplayBounds(i, &r) == 0 && x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h) return i;
  }
  return -1;
}

// The part of display i that windows may take (without the panels), else all of it.
SDL_Rect usable_bounds(int i) {
  SDL_Rect usable{0, 0, kScreenWidth, kScreenHeight};
  if (SDL_GetDisplayUsableBounds(i, &usable) != 0) SDL_GetDisplayBounds(i, &usable);
  return usable;
}

bool is_xrgb32(const SDL_Surface* s) {
  return s->format->format == SDL_PIXELFORMAT_RGB888 || s->format->format == SDL_PIXELFORMAT_ARGB8888;
}

void set_icon(SDL_Window* window) {
  const WindowIcon& icon = window_icon();
  if (icon.argb == nullptr || icon.side_px <= 0) return;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon.argb), icon.side_px,
                                                      icon.side_px, 32, icon.side_px * 4, SDL_PIXELFORMAT_ARGB8888);
  if (s == nullptr) return;
  SDL_SetWindowIcon(window, s);
  SDL_FreeSurface(s);
}

}  // namespace

WindowVideo::~WindowVideo() { close(); }

bool WindowVideo::make_window(const VideoSettings& settings, std::string& reason) {
  int w = kScreenWidth, h = kScreenHeight;
  int x = static_cast<int>(SDL_WINDOWPOS_CENTERED), y = static_cast<int>(SDL_WINDOWPOS_CENTERED);
  const int kept_on = settings.place ? display_at(settings.place->x, settings.place->y) : -1;
  if (settings.scale > 0) {
    w = kScreenWidth * settings.scale;
    h = kScreenHeight * settings.scale;
  } else if (settings.place) {
    // The kept size, but never larger than the display it opens on can show (another
    // monitor then, or a damaged file): a window past the screen's edges cannot be used.
    const SDL_Rect usable = usable_bounds(std::max(kept_on, 0));
    w = std::max(std::min(settings.place->w, usable.w), kMinWidthPx);
    h = std::max(std::min(settings.place->h, usable.h), kMinHeightPx);
  } else {
    plain_size(w, h);
  }
  if (kept_on >= 0) {
    // The kept corner, moved in as far as the window needs to lie on its display.
    const SDL_Rect usable = usable_bounds(kept_on);
    x = std::max(std::min(settings.place->x, usable.x + usable.w - w), usable.x);
    y = std::max(std::min(settings.place->y, usable.y + usable.h - h), usable.y);
  }
  windowed_w_ = w;
  windowed_h_ = h;
  SDL_Rect desktop{0, 0, w, h};
  SDL_GetDisplayBounds(0, &desktop);
  // Where the window goes when it leaves full screen (when it starts there).
  windowed_x_ = x == static_cast<int>(SDL_WINDOWPOS_CENTERED) ? desktop.x + (desktop.w - w) / 2 : x;
  windowed_y_ = y == static_cast<int>(SDL_WINDOWPOS_CENTERED) ? desktop.y + (desktop.h - h) / 2 : y;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Hidden until it is set up, so the desktop never shows a half-made window.
  window_ = SDL_CreateWindow("Vantu VI", x, y, w, h, flags);
  if (window_ == nullptr && settings.place && settings.scale <= 0) {
    // The kept size or place cannot be had (the file says what no display allows): the
    // window opens as on a first run, and the player hears why once.
    std::fprintf(stderr, "vantu6: the window cannot open as %s keeps it (%d x %d): %s; it opens at its first size\n",
                 shown(settings.place_file).c_str(), w, h, SDL_GetError());
    VideoSettings first = settings;
    first.place.reset();
    return make_window(first, reason);
  }
  if (window_ == nullptr) {
    reason = sdl_error("cannot open the window");
    return false;
  }
  watch_window_errors(window_);
  SDL_SetWindowMinimumSize(window_, kMinWidthPx, kMinHeightPx);
  set_icon(window_);
  if (!settings.fullscreen) frame_position(windowed_x_, windowed_y_);
  return true;
}

void WindowVideo::plain_size(int& w, int& h) {
  SDL_Rect usable{0, 0, kScreenWidth, kScreenHeight};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  const int k = fitting_scale(usable.w, usable.h);
  w = kScreenWidth * k;
  h = kScreenHeight * k;
}

bool WindowVideo::use_renderer(std::string& reason) {
  // An OpenGL renderer makes the window again: the first one's end is ours, not a
  // window destroyed under the game, and the one made in its place is watched.
  window_leaving(window_);
  // No vsync: the pacer decides when a frame is shown, by virtual time.
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  watch_window_errors(window_);
  if (renderer_ == nullptr) {
    reason = sdl_error("cannot draw in the window");
    return false;
  }
  return true;
}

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
  scaling_ = settings.scaling;
  // The window's own pixels, not a texture SDL would make behind them with OpenGL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!make_window(settings, reason) || (renderer_asked_for() && !use_renderer(reason))) {
    close();
    return false;
  }
  if (settings.fullscreen) SDL_ShowCursor(SDL_DISABLE);
  SDL_ShowWindow(window_);
  if (settings.fullscreen) make_sure_fullscreen();
  SDL_StartTextInput();
  shown_.clear();
  shown_w_ = shown_h_ = 0;
  stale_target_ = true;
  // Black until the first frame.
  redraw();
  return true;
}

void WindowVideo::close() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) {
    window_leaving(window_);
    SDL_DestroyWindow(window_);
  }
  const bool started = video_started_;
  abandon();
  if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowVideo::abandon() {
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  video_started_ = false;
}

bool WindowVideo::prepare_target() {
  int w = 0, h = 0;
  SDL_Surface* surface = nullptr;
  if (renderer_ != nullptr) {
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return false;
  } else {
    // SDL makes the surface again after a resize; asking every time costs nothing.
    surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return false;
    w = surface->w;
    h = surface->h;
  }
  if (w != target_w_ || h != target_h_) stale_target_ = true;
  if (!stale_target_) return true;
  target_w_ = w;
  target_h_ = h;
  area_ = picture_area(scaling_, w, h);
  if (renderer_ != nullptr) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, area_.w, area_.h);
    if (texture_ == nullptr) return false;
  } else {
    SDL_FillRect(surface, nullptr, 0);  // the borders
  }
  if (renderer_ != nullptr || !is_xrgb32(surface))
    scaled_.assign(static_cast<std::size_t>(area_.w) * static_cast<std::size_t>(area_.h), 0);
  else
    scaled_.clear();
  return true;
}

void WindowVideo::draw(std::vector<RowRun> runs, bool whole) {
  if (window_ == nullptr || !prepare_target()) return;
  if (stale_target_) whole = true;
  stale_target_ = false;
  SDL_Surface* surface = renderer_ != nullptr ? nullptr : SDL_GetWindowSurface(window_);
  rects_.clear();
  if (shown_w_ > 0) {
    if (!scaler_.configured_for(scaling_, shown_w_, shown_h_, area_.w, area_.h)) {
      scaler_.configure(scaling_, shown_w_, shown_h_, area_.w, area_.h);
      whole = true;
    }
    if (whole) runs.assign(1, RowRun{0, shown_h_ - 1});
    std::uint32_t* dst = scaled_.data();
    int pitch_px = area_.w;
    if (scaled_.empty()) {
      pitch_px = surface->pitch / 4;
      dst = static_cast<std::uint32_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(area_.y) * pitch_px + area_.x;
    }
    for (const RowRun& run : runs) {
      int out_first = 0, out_last = -1;
      scaler_.scale_rows(shown_.data(), shown_lut_, run.first, run.last, dst, pitch_px, out_first, out_last);
      if (out_first > out_last) continue;
      if (surface != nullptr && !scaled_.empty()) {
        // A display of another depth: SDL converts the rows into the window's format.
        auto* pixels = static_cast<std::uint8_t*>(surface->pixels) +
                       static_cast<std::ptrdiff_t>(area_.y + out_first) * surface->pitch +
                       static_cast<std::ptrdiff_t>(area_.x) * surface->format->BytesPerPixel;
        SDL_ConvertPixels(area_.w, out_last - out_first + 1, SDL_PIXELFORMAT_RGB888,
                          &scaled_[static_cast<std::size_t>(out_first) * static_cast<std::size_t>(area_.w)],
                          area_.w * 4, surface->format->format, pixels, surface->pitch);
      }
      // Runs one row apart may share an output row where sharp mixes them: one rectangle.
      const SDL_Rect r{area_.x, area_.y + out_first, area_.w, out_last - out_first + 1};
      if (!rects_.empty() && r.y <= rects_.back().y + rects_.back().h) {
        rects_.back().h = r.y + r.h - rects_.back().y;
      } else {
        rects_.push_back(r);
      }
    }
    if (rects_.empty() && !whole) return;
  }
  // The card is drawn over every picture it is shown with, so a change under it (the
  // window resized while paused) never leaves it half covered.
  if (!card_text_.empty()) draw_card(surface);
  if (renderer_ != nullptr) {
    for (const SDL_Rect& r : rects_) {
      const int first = r.y - area_.y;
      const SDL_Rect rows{0, first, area_.w, r.h};
      SDL_UpdateTexture(texture_, &rows, &scaled_[static_cast<std::size_t>(first) * static_cast<std::size_t>(area_.w)],
                        area_.w * 4);
    }
    // A graphics card's back buffer is undefined after a present: the whole picture.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect to{area_.x, area_.y, area_.w, area_.h};
    if (shown_w_ > 0) SDL_RenderCopy(renderer_, texture_, nullptr, &to);
    if (!card_text_.empty()) {
      SDL_Surface* card = SDL_CreateRGBSurfaceWithFormatFrom(card_.xrgb.data(), card_.w, card_.h, 32, card_.w * 4,
                                                             SDL_PIXELFORMAT_RGB888);
      SDL_Texture* shown = card != nullptr ? SDL_CreateTextureFromSurface(renderer_, card) : nullptr;
      const SDL_Rect at{area_.x + (area_.w - card_.w) / 2, area_.y + (area_.h - card_.h) / 2, card_.w, card_.h};
      if (shown != nullptr) SDL_RenderCopy(renderer_, shown, nullptr, &at);
      SDL_DestroyTexture(shown);
      SDL_FreeSurface(card);
    }
    SDL_RenderPresent(renderer_);
    return;
  }
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else {
    SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  }
}

bool WindowVideo::present(const Picture& p) {
  if (window_ == nullptr || p.indices == nullptr || p.w <= 0 || p.h <= 0) return false;
  bool whole = false;
  if (p.w != shown_w_ || p.h != shown_h_) {
    // The other screen (graphics or text): a new picture size in the same area.
    shown_w_ = p.w;
    shown_h_ = p.h;
    shown_.assign(static_cast<std::size_t>(p.w) * static_cast<std::size_t>(p.h), 0);
    whole = true;
  }
  // A new background colour changes every pixel of colour 0.
  if (std::memcmp(p.lut, shown_lut_, sizeof shown_lut_) != 0) {
    std::memcpy(shown_lut_, p.lut, sizeof shown_lut_);
    whole = true;
  }
  const int first = whole ? 0 : std::max(p.first_row, 0);
  const int last = whole ? p.h - 1 : std::min(p.last_row, p.h - 1);
  if (first > last) return false;
  const Screen::RowRun all{first, last};
  const Screen::RowRun* written = whole || p.written == nullptr ? &all : p.written;
  const int written_runs = whole || p.written == nullptr ? 1 : p.written_runs;
  // Of the rows written, only those that differ from what is shown: the game redraws
  // much with the same pixels (the status bar's labels, the sight), which costs nothing.
  const auto row = static_cast<std::size_t>(p.w);
  std::vector<RowRun> runs;
  for (int n = 0; n < written_runs; ++n) {
    for (int y = std::max(written[n].first, first); y <= std::min(written[n].last, last); ++y) {
      const std::uint8_t* in = &p.indices[static_cast<std::size_t>(y) * row];
      std::uint8_t* kept = &shown_[static_cast<std::size_t>(y) * row];
      if (!whole && std::memcmp(in, kept, row) == 0) continue;
      std::memcpy(kept, in, row);
      if (!runs.empty() && runs.back().last == y - 1) {
        runs.back().last = y;
      } else {
        runs.push_back({y, y});
      }
    }
  }
  if (runs.empty()) return false;
  draw(std::move(runs), whole);
  return true;
}

void WindowVideo::redraw() {
  stale_target_ = true;
  draw({}, true);
}

void WindowVideo::show_card(const std::string& text) {
  card_text_ = text;
  card_ = {};
  redraw();
}

void WindowVideo::draw_card(SDL_Surface* surface) {
  if (const int scale = card_scale(area_.h); card_.w == 0 || scale != card_scale_) {
    card_ = card_picture(card_text_, scale);
    card_scale_ = scale;
  }
  if (surface == nullptr) return;  // the renderer copies it over the picture
  SDL_Surface* card =
      SDL_CreateRGBSurfaceWithFormatFrom(card_.xrgb.data(), card_.w, card_.h, 32, card_.w * 4, SDL_PIXELFORMAT_RGB888);
  if (card == nullptr) return;
  SDL_Rect at{area_.x + (area_.w - card_.w) / 2, area_.y + (area_.h - card_.h) / 2, card_.w, card_.h};
  SDL_BlitSurface(card, nullptr, surface, &at);
  SDL_FreeSurface(card);
  rects_.push_back(at);
}

bool WindowVideo::is_fullscreen() const {
  return covering_ ||
         (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void WindowVideo::make_sure_fullscreen() {
  SDL_Rect display{};
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0) return;
  for (int tries = 0; tries < kFullscreenTries; ++tries) {
    int w = 0, h = 0;
    if (!x_window_size(window_, w, h)) return;  // not an X window: SDL's size is the window's
    if (w == display.w && h == display.h) return;
    SDL_Delay(kFullscreenTryMs);
  }
  // Nobody answered: the window covers the display itself, without its frame.
  SDL_SetWindowFullscreen(window_, 0);
  SDL_SetWindowBordered(window_, SDL_FALSE);
  SDL_SetWindowPosition(window_, display.x, display.y);
  SDL_SetWindowSize(window_, display.w, display.h);
  covering_ = true;
}

void WindowVideo::toggle_fullscreen() {
  if (window_ == nullptr) return;
  const bool full = is_fullscreen();
  if (full) {
    if (covering_) {
      covering_ = false;
      SDL_SetWindowBordered(window_, SDL_TRUE);
      SDL_SetWindowPosition(window_, windowed_x_, windowed_y_);
    } else {
      SDL_SetWindowFullscreen(window_, 0);
    }
    // Back to the window's size before full screen, also where no window manager
    // answers the change (SDL would keep the desktop's size as the window's).
    if (windowed_w_ > 0) SDL_SetWindowSize(window_, windowed_w_, windowed_h_);
  } else {
    SDL_GetWindowSize(window_, &windowed_w_, &windowed_h_);
    frame_position(windowed_x_, windowed_y_);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    make_sure_fullscreen();
  }
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
  redraw();
}

void WindowVideo::set_title(const char* title) {
  if (window_ != nullptr) SDL_SetWindowTitle(window_, title);
}

void WindowVideo::frame_position(int& x, int& y) const {
  // The window manager puts its frame where the window was asked to go and the picture
  // inside it: the frame's corner is the place to ask for again.
  SDL_GetWindowPosition(window_, &x, &y);
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
    x -= left;
    y -= top;
  }
}

std::optional<WindowPlace> WindowVideo::place() const {
  if (window_ == nullptr) return std::nullopt;
  WindowPlace p;
  p.fullscreen = is_fullscreen();
  if (p.fullscreen) {
    p.x = windowed_x_;
    p.y = windowed_y_;
    p.w = windowed_w_;
    p.h = windowed_h_;
  } else {
    frame_position(p.x, p.y);
    SDL_GetWindowSize(window_, &p.w, &p.h);
  }
  return p;
}

}  // namespace pc::machine
