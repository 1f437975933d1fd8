// The page's side of the web backend: the canvas, the keydown queue, timers, the
// AudioWorklet and the port's buttons, as plain calls. The JavaScript behind them is
// the page's own (site/page.js keeps the state in Module.page).
#pragma once

#include <cstdint>

#include "machine/options.h"  // Scaling

namespace pc::machine {

// The picture's size in pixels (640 x 480 graphics, 720 x 400 text), and where its
// colour indices as shown and their 16 RGBA colours stay (until the next call), for the
// page to read the picture itself (its tests do).
void page_picture_size(int width, int height, const std::uint8_t* indices, const std::uint32_t* colours);

// The canvas's size in device pixels (the picture's 4:3 area; none while 0) and the
// scaling the page asks for.
struct PageArea {
  int w = 0, h = 0;
  Scaling scaling = Scaling::sharp;
};
PageArea page_area();
// The w x h pixels at (x, y) of the canvas, from rows of pitch RGBA pixels that start
// at rgba with the canvas's row y (so its column x is rgba + 4 * x).
void page_put_part(const std::uint8_t* rgba, int pitch, int x, int y, int w, int h);
// A frame was drawn, its scaling and sending having taken ms.
void page_frame_cost(double ms);

// The oldest keydown not yet taken: false when none. Flags: 1 Alt, 2 Ctrl, 4 Shift,
// 8 the host's key repeat.
bool page_take_key(char* code, int code_size, char* key, int key_size, int& flags);

// The oldest change of a pad or of the on-screen controls not yet taken: false when
// none. device 0 is the on-screen controls, 1 the pads; kind 0 a button (index in the
// standard mapping, value 1 down, 0 up), kind 1 the left stick (index 0 across, 1 down
// it, value -32768 .. 32767).
bool page_take_pad(int& device, int& kind, int& index, int& value);

// The tab is hidden and the player wants the game held meanwhile (the page's setting).
bool page_hold_wanted();

// The game's screen has changed to this phase ("lockon", "menu", "play" ...).
void page_phase(const char* name);

// Waits (the game's call unwinds to the browser meanwhile) for ms milliseconds,
// or until a key comes when until_key is set.
void page_wait_ms(double ms, bool until_key);

// The sound: the rate of the running AudioWorklet, 0 while there is none (before the
// first key or click, or when the browser gives no audio); samples are queued for it,
// and none (n = 0) says the sound stops there: what is held is played out.
int page_audio_rate();
void page_audio_queue(const float* samples, int n);

void page_toggle_fullscreen();
// The pause card over the picture.
void page_show_paused(bool paused);
// What the game wants, on the page's status line ("press two keys to end"); empty: nothing.
void page_show_wanted(const char* text);
// The run has ended with this exit status (the page reads the trace then).
void page_ended(int status);
// Offers a PNG as a download (Print Screen).
void page_offer_picture(const std::uint8_t* png, int size);

}  // namespace pc::machine
