// The calls into the page's JavaScript (site/page.js sets up Module.page).
#include "page_bridge.h"

#include <emscripten.h>

namespace {

// clang-format off
// The page reads the indices and colours when it wants them: the views are made then,
// so that they see the memory as it is after any growth.
EM_JS(void, js_picture_size, (int width, int height, const std::uint8_t* indices, const std::uint32_t* colours), {
  Module.page.pictureSize(width, height, () => HEAPU8.subarray(indices, indices + width * height),
                          () => HEAPU32.subarray(colours >> 2, (colours >> 2) + 16));
});

// w, h and the scaling (0 sharp, 1 integer, 2 nearest) into out[0..2].
EM_JS(void, js_area, (int* out), {
  const a = Module.page.area;
  HEAP32[out >> 2] = a.width;
  HEAP32[(out >> 2) + 1] = a.height;
  HEAP32[(out >> 2) + 2] = a.scaling;
});

// The view covers h whole rows of pitch pixels at 4 bytes each, so pitch counts pixels, not bytes:
// pitch 640 and h 2 give 5120 bytes. It is a window on the program's memory, not a copy, and the
// caller overwrites those pixels in later frames.
EM_JS(void, js_put_part, (const std::uint8_t* rgba, int pitch, int x, int y, int w, int h), {
  Module.page.putPart(HEAPU8.subarray(rgba, rgba + h * pitch * 4), pitch, x, y, w, h);
});

EM_JS(void, js_frame_cost, (double ms), { Module.page.frameCost(ms); });

// Taking an event removes it from the queue. An empty queue gives -1, since 0 is a real press
// without modifiers; Alt with Shift gives 1 | 4 = 5. stringToUTF8 cuts a name that doesn't fit and
// still ends it with a zero byte.
EM_JS(int, js_take_key, (char* code, int code_size, char* key, int key_size), {
  const e = Module.page.keys.shift();
  if (e === undefined) return -1;
  stringToUTF8(e.code, code, code_size);
  stringToUTF8(e.key, key, key_size);
  return (e.alt ? 1 : 0) | (e.ctrl ? 2 : 0) | (e.shift ? 4 : 0) | (e.repeat ? 8 : 0);
});

// Copies all of e, so an event must hold at most the four ints the caller makes room for.
EM_JS(int, js_take_pad, (int* out), {
  const e = Module.page.padEvents.shift();
  if (e === undefined) return 0;
  HEAP32.set(e, out >> 2);
  return 1;
});

EM_JS(int, js_hold_wanted, (), { return Module.page.holdWanted() ? 1 : 0; });

EM_JS(void, js_phase, (const char* name), { Module.page.phase(UTF8ToString(name)); });

// The C++ stack is suspended until the page's promise settles, so the page can queue keys and pad
// events meanwhile.
EM_ASYNC_JS(void, js_wait_ms, (double ms, int until_key), { await Module.page.wait(ms, until_key !== 0); });

EM_JS(int, js_audio_rate, (), { return Module.page.audioRate(); });

// slice copies, because the caller reuses its sample buffer for the next stretch of sound.
EM_JS(void, js_audio_queue, (const float* samples, int n), {
  Module.page.queueAudio(HEAPF32.slice(samples >> 2, (samples >> 2) + n));
});

EM_JS(void, js_toggle_fullscreen, (), { Module.page.toggleFullscreen(); });

EM_JS(void, js_show_paused, (int paused), { Module.page.showPaused(paused !== 0); });

EM_JS(void, js_show_wanted, (const char* text), { Module.page.showWanted(UTF8ToString(text)); });

EM_JS(void, js_ended, (int status), { Module.page.ended(status); });

// A copy again: the caller's PNG buffer is freed soon after this returns.
EM_JS(void, js_offer_picture, (const std::uint8_t* png, int size), {
  Module.page.offerPicture(HEAPU8.slice(png, png + size));
});
// clang-format on

}  // namespace

namespace pc::machine {

// The page keeps these addresses, so a caller whose buffer may have moved must call again, as the
// presenter's resize does.
void page_picture_size(int width, int height, const std::uint8_t* indices, const std::uint32_t* colours) {
  js_picture_size(width, height, indices, colours);
}

PageArea page_area() {
  int out[3] = {};
  js_area(out);
  PageArea a{out[0], out[1], Scaling::sharp};
  // Any value but 1 or 2 leaves the scaling sharp.
  if (out[2] == 1) a.scaling = Scaling::integer;
  if (out[2] == 2) a.scaling = Scaling::nearest;
  return a;
}

void page_put_part(const std::uint8_t* rgba, int pitch, int x, int y, int w, int h) {
  js_put_part(rgba, pitch, x, y, w, h);
}
void page_frame_cost(double ms) { js_frame_cost(ms); }

bool page_take_key(char* code, int code_size, char* key, int key_size, int& flags) {
  flags = js_take_key(code, code_size, key, key_size);
  // When false, code and key are left unwritten and flags is -1.
  return flags >= 0;
}

bool page_take_pad(int& device, int& kind, int& index, int& value) {
  int e[4] = {};
  if (js_take_pad(e) == 0) return false;
  device = e[0];
  kind = e[1];
  index = e[2];
  value = e[3];
  return true;
}

void page_phase(const char* name) { js_phase(name); }
bool page_hold_wanted() { return js_hold_wanted() != 0; }

void page_wait_ms(double ms, bool until_key) { js_wait_ms(ms, until_key ? 1 : 0); }
int page_audio_rate() { return js_audio_rate(); }
void page_audio_queue(const float* samples, int n) { js_audio_queue(samples, n); }
void page_toggle_fullscreen() { js_toggle_fullscreen(); }
void page_show_paused(bool paused) { js_show_paused(paused ? 1 : 0); }
void page_show_wanted(const char* text) { js_show_wanted(text); }
// page_run_ended flushes stdout and stderr before calling this, so the output is out when the page
// hears of the end.
void page_ended(int status) { js_ended(status); }
void page_offer_picture(const std::uint8_t* png, int size) { js_offer_picture(png, size); }

}  // namespace pc::machine
