// The game's window: the picture (640 x 480 graphics or the 720 x 400 text screen) in
// its 4:3 area, scaled sharp, by whole factors or nearest, in a resizable window of at
// least 640 x 480 or full screen. Drawn by the CPU straight into the window's own
// pixels, and only the rows that changed are sent to the display.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "graphics/scaler.h"
#include "graphics/screen.h"
#include "window_card.h"
#include "window_place.h"

namespace pc::machine {

struct VideoSettings {
  int scale = 0;  // 0: the largest whole factor that fits the desktop
  bool fullscreen = false;
  Scaling scaling = Scaling::sharp;
  std::optional<WindowPlace> place;  // where the window was last time (used unless scale is given)
  std::string place_file;            // the file that kept it (named when it cannot be used)
};

// One picture to show: rows of colour indices, their colours, and the rows that
// changed since the last one (all of them the first time or after a size change).
struct Picture {
  const std::uint8_t* indices = nullptr;  // w x h, row by row
  int w = 0, h = 0;
  std::uint32_t lut[16] = {};  // index -> 0xRRGGBB
  int first_row = 0, last_row = -1;
  // The rows written as runs within first_row..last_row (the status bar and the XIA
  // in one frame are two short runs); none: every row from first_row to last_row.
  const Screen::RowRun* written = nullptr;
  int written_runs = 0;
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

  // Shows the changed rows of the picture. True when anything was sent.
  bool present(const Picture& picture);
  // The window was exposed, resized or went to full screen: the last picture again,
  // scaled for the window's size now, borders included.
  void redraw();
  void toggle_fullscreen();
  void set_title(const char* title);
  // A card of text over the middle of the picture (the pause's), or none for an empty
  // text; the window is drawn again with it or without it.
  void show_card(const std::string& text);
  SDL_Window* window() const { return window_; }
  // Where the window is now (its size before full screen when it is full screen).
  std::optional<WindowPlace> place() const;
  // The size a plain start opens the window with: the picture enlarged by the largest
  // whole factor that fits the desktop.
  static void plain_size(int& w, int& h);
  // The display connection is gone, or another client destroyed the window: forget the
  // window without a word to the display (every request would go to a dead connection,
  // or wait for news of a window that no longer exists).
  void abandon();

 private:
  bool make_window(const VideoSettings& settings, std::string& reason);
  bool use_renderer(std::string& reason);
  // The pixels to scale into for the window's size now; false when there are none.
  bool prepare_target();
  struct RowRun {
    int first, last;  // picture rows
  };
  // Scales the runs of changed rows (or the whole picture) and sends what they reach.
  void draw(std::vector<RowRun> runs, bool whole);
  // The card over the picture just drawn, sized for the area; its rectangle joins rects_.
  void draw_card(SDL_Surface* surface);
  void frame_position(int& x, int& y) const;
  // Full screen as SDL has it, or the window covering the display by itself.
  bool is_fullscreen() const;
  // Waits a moment for the window manager to give the window the whole display; where
  // none does (an X server with no window manager), the window covers the display
  // itself, without its frame, so the picture is never drawn for a size it has not.
  void make_sure_fullscreen();
  static constexpr int kFullscreenTries = 40;
  static constexpr int kFullscreenTryMs = 10;  // 0.4 s in all, once, only where nobody answers

  Scaling scaling_ = Scaling::sharp;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;  // only when a renderer is asked for by name
  SDL_Texture* texture_ = nullptr;
  bool video_started_ = false;
  bool stale_target_ = true;  // the window's size may have changed
  int target_w_ = 0, target_h_ = 0;
  Area area_;
  Scaler scaler_;
  std::vector<SDL_Rect> rects_;  // the window's rows to send
  std::vector<std::uint32_t> scaled_;  // the area's pixels when they cannot go straight to the window
  // The picture last shown, kept to draw it again at another size.
  std::vector<std::uint8_t> shown_;
  int shown_w_ = 0, shown_h_ = 0;
  std::uint32_t shown_lut_[16] = {};
  int windowed_w_ = 0, windowed_h_ = 0, windowed_x_ = 0, windowed_y_ = 0;  // before full screen
  bool covering_ = false;  // full screen made by the window itself (no window manager)
  std::string card_text_;  // the card over the picture, or empty
  CardPicture card_;       // its pixels at the area's size now
  int card_scale_ = 0;
};

}  // namespace pc::machine
