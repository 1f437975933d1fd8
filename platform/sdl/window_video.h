// The game's window: the 640 x 480 picture scaled by a whole factor with black
// borders, in a resizable window or full screen.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pc::machine {

struct Screen;

struct VideoSettings {
  int scale = 0;           // 0: the largest whole factor that fits the desktop
  bool fullscreen = false;
};

class WindowVideo {
 public:
  WindowVideo() = default;
  WindowVideo(const WindowVideo&) = delete;
  WindowVideo& operator=(const WindowVideo&) = delete;
  ~WindowVideo();

  // Starts the video subsystem and opens the window. False with a reason when
  // there is no display to show it on.
  bool open(const VideoSettings& settings, std::string& reason);
  void close();
  bool is_open() const { return window_ != nullptr; }

  // Shows the screen when it changed since the last present (or force).
  // True when a frame was presented.
  bool present(const Screen& screen, bool force = false);
  // Draws the last picture whole, borders included, and shows it (the window was
  // exposed or resized, or went to full screen).
  void redraw();
  void toggle_fullscreen();
  Uint32 window_id() const { return window_ != nullptr ? SDL_GetWindowID(window_) : 0; }
  SDL_Window* window() const { return window_; }
  // The display connection is gone: forget the window without a word to the display
  // (every request would go to a dead connection).
  void abandon();

 private:
  bool make_window(Uint32 renderer_flags, std::string& reason);

  Uint32 flags_ = 0;
  int width_px_ = 0, height_px_ = 0;  // the window's size when it opens
  int windowed_w_ = 0, windowed_h_ = 0;  // its size before full screen
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool video_started_ = false;
  bool have_frame_ = false;
  bool keeps_contents_ = false;  // the software renderer's window surface survives a present
  bool needs_full_draw_ = true;  // borders and picture to be drawn whole next time
  std::uint64_t shown_version_ = 0;
  int shown_bkcolor_ = 0;
  std::vector<std::uint8_t> shown_pixels_;  // the colour indices last shown
  std::vector<std::uint32_t> rgb_;          // and their colours
};

// The largest whole factor by which 640 x 480 fits in w x h (at least 1).
int fitting_scale(int w, int h);

}  // namespace pc::machine
