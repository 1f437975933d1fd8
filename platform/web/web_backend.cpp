// The web backend: the game on a page, paced by the virtual clock against the
// browser's clock, the changed rows of the picture on the canvas at each refresh of
// virtual time, the page's keys in the type-ahead buffer, and the speaker through the
// shared synthesiser into the page's AudioWorklet.
//
// The game's blocking calls stay blocking: a sleep unwinds the game's stack to the
// browser and rewinds it when the timer fires (Asyncify), so the page stays live.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "clock/pacer.h"
#include "clock/vclock.h"
#include "console/text_console.h"
#include "console/text_picture.h"
#include "console/text_presenter.h"
#include "control/run_control.h"
#include "graphics/picture.h"
#include "graphics/png_encode.h"
#include "graphics/scaler.h"
#include "graphics/screen.h"
#include "graphics/snapshot.h"
#include "keyboard/chosen_keys.h"
#include "keyboard/key_queue.h"
#include "keyboard/pad_keys.h"
#include "machine/backend.h"
#include "machine/options.h"
#include "page_bridge.h"
#include "page_keys.h"
#include "platform/speaker.h"
#include "script/recorder.h"
#include "script/script_player.h"
#include "speaker/synth.h"
#include "speaker/timeline.h"
#include "trace/trace_writer.h"

namespace pc::machine {
namespace {

using Clock = Pacer::Clock;

// The longest stretch the page waits in one go while the game waits for a key and
// nothing changes by itself (a stop is looked for every so often).
constexpr double kLongestWaitMs = 250;
// Sound queued ahead of the AudioWorklet at most; beyond it the stream jumps to the
// game's time (the tab was hidden, the host stalled).
constexpr std::uint64_t kMostQueuedNs = 250'000'000;

// The picture on the canvas, scaled here into the canvas's device pixels by the
// window's own scaler (the browser then shows them as they are, no smoothing): what
// was shown last, to scale and send only the rows that changed.
class CanvasPresenter {
 public:
  // Shows the monitor's picture at virtual time t_ns if it changed since the last time,
  // or all of it again when the page's area or scaling changed.
  void present(std::uint64_t t_ns) {
    const double start_ms = emscripten_get_now();
    sent_ = false;
    if (text_mode_shown()) {
      present_text(t_ns);
    } else {
      present_graphics();
    }
    if (sent_) page_frame_cost(emscripten_get_now() - start_ms);
  }

 private:
  void resize(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    shown_.assign(static_cast<std::size_t>(width) * height, 0xff);  // no index: every row differs
    page_picture_size(width, height, shown_.data(), colours_);
    text_.reset();
  }

  // The page's area for the picture now; true when it is another than the scaler's.
  bool area_changed() {
    PageArea a = page_area();
    if (a.w <= 0 || a.h <= 0) a = {0, 0, a.scaling};
    const bool changed = a.w != area_.w || a.h != area_.h || a.scaling != area_.scaling;
    area_ = a;
    return changed;
  }

  void present_graphics() {
    Screen& s = screen();
    const bool fresh = width_ != kScreenWidth;
    resize(kScreenWidth, kScreenHeight);
    const bool moved = area_changed();
    if (!fresh && !moved && s.version == version_ && s.bkcolor == bkcolor_) return;
    const bool all = fresh || moved || s.bkcolor != bkcolor_;
    version_ = s.version;
    bkcolor_ = s.bkcolor;
    // Only the rows the painter wrote since the last frame are looked at.
    s.take_dirty_runs(written_);
    if (all) written_.assign(1, Screen::RowRun{0, kScreenHeight - 1});
    send_changed_rows(s.pixels.data(), written_, all);
  }

  void present_text(std::uint64_t t_ns) {
    resize(kTextPictureWidth, kTextPictureHeight);
    const bool moved = area_changed();
    if (!text_.due(text_screen(), t_ns) && !first_text_ && !moved) return;
    first_text_ = false;
    const PixelRows rows = text_.update(text_screen(), t_ns);
    bkcolor_ = 0;      // text mode shows the palette's own black
    version_ = ~0ULL;  // graphics again later: all of it
    if (moved) {
      written_.assign(1, Screen::RowRun{0, kTextPictureHeight - 1});
    } else if (!rows.none()) {
      written_.assign(1, Screen::RowRun{rows.first, rows.last});
    } else {
      return;
    }
    send_changed_rows(text_.indices(), written_, moved);
  }

  // Takes the rows of the runs whose indices differ from those shown (all of them
  // when `all`), scales each run of them (runs a few rows apart as one) into the
  // area's pixels and sends the rows of the area they reach.
  void send_changed_rows(const std::uint8_t* indices, const std::vector<Screen::RowRun>& runs, bool all) {
    for (int i = 0; i < 16; ++i) {
      const std::uint32_t rgb = palette_rgb(i == 0 ? bkcolor_ : i);
      // RGBA in memory order: R, G, B, then an opaque alpha.
      colours_[i] = 0xff000000u | ((rgb & 0xff) << 16) | (rgb & 0xff00) | ((rgb >> 16) & 0xff);
    }
    const bool drawable = area_.w > 0 && area_.h > 0;
    if (drawable && !scaler_.configured_for(area_.scaling, width_, height_, area_.w, area_.h)) {
      scaler_.configure(area_.scaling, width_, height_, area_.w, area_.h);
      scaled_.assign(static_cast<std::size_t>(area_.w) * area_.h, 0);
      all = true;
    }
    const std::vector<Screen::RowRun> whole{{0, height_ - 1}};
    const std::vector<Screen::RowRun>& rows = all ? whole : runs;
    const std::size_t w = static_cast<std::size_t>(width_);
    // The run of rows being gathered, and the columns that changed in it.
    int run_first = -1, run_last = -1, x_first = width_, x_last = -1;
    auto flush = [&] {
      if (run_first < 0 || !drawable) return;
      const Area out =
          scaler_.scale_part(shown_.data(), colours_, run_first, run_last, x_first, x_last, scaled_.data(), area_.w);
      run_first = run_last = -1;
      x_first = width_;
      x_last = -1;
      if (out.w <= 0 || out.h <= 0) return;
      page_put_part(reinterpret_cast<const std::uint8_t*>(&scaled_[static_cast<std::size_t>(out.y) * area_.w]),
                    area_.w, out.x, out.y, out.w, out.h);
      sent_ = true;
    };
    for (const Screen::RowRun& written : rows) {
      for (int y = std::max(written.first, 0); y <= std::min(written.last, height_ - 1); ++y) {
        const std::uint8_t* row = indices + y * w;
        std::uint8_t* shown = &shown_[y * w];
        int from = 0, to = width_ - 1;
        if (!all) {
          // The row's first and last changed columns (none: the row is as shown).
          from = static_cast<int>(std::mismatch(row, row + w, shown).first - row);
          if (from == width_) continue;
          while (to > from && row[to] == shown[to]) --to;
        }
        std::copy(row, row + w, shown);
        if (run_first >= 0 && y - run_last > 8) flush();
        if (run_first < 0) run_first = y;
        run_last = y;
        x_first = std::min(x_first, from);
        x_last = std::max(x_last, to);
      }
    }
    flush();
  }

  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> shown_;  // the picture's indices as shown (the page reads them for its tests)
  std::uint32_t colours_[16] = {};   // index -> RGBA as shown
  PageArea area_;
  Scaler scaler_;
  std::vector<std::uint32_t> scaled_;  // the area's pixels
  std::vector<Screen::RowRun> written_;  // the rows to look at in this frame
  std::uint64_t version_ = 0;
  int bkcolor_ = 0;
  TextPresenter text_;
  bool first_text_ = true;
  bool sent_ = false;
};

class WebBackend final : public Backend {
 public:
  explicit WebBackend(const Options& options) : chosen_keys_(options.chosen_keys), script_(loaded_key_script()) {
    // The AudioWorklet is the timeline's only reader: what it has taken is freed.
    speaker_timeline().set_keep_all(false);
    // The page follows the game's screens (its tap on the picture is the lock-on's key).
    trace_state().phase_listener = page_phase;
    pacer_.anchor(Clock::now(), now_ns());
    schedule();
  }

  bool open_screen(std::string&) override {
    presenter_.present(now_ns());
    // Opening the screen took wall time the modelled PC did not spend.
    pacer_.anchor(Clock::now(), now_ns());
    schedule();
    return true;
  }

  void close_screen() override { presenter_.present(now_ns()); }

  // The canvas shows the text screen; the page has no terminal.
  bool text_to_streams() override { return false; }

  void on_deadline() override {
    if (shut_) {
      set_deadline_ns(UINT64_MAX);
      return;
    }
    check_stop();
    show_wanted();
    const std::uint64_t v = now_ns();
    // Every refresh that virtual time has passed shows the picture at its own moment
    // (the call that crossed it drew nothing or very little), and takes the page's keys.
    while (next_refresh_ns_ <= v) {
      const std::uint64_t refresh = next_refresh_ns_;
      pace_to(refresh);
      presenter_.present(refresh);
      feed_sound(refresh);
      if (!waiting_) take_page_keys();
      next_refresh_ns_ = next_refresh_ns(refresh);
    }
    // Between refreshes the game runs on to the next one: the picture is only seen at
    // refreshes, and a timer for every deadline would cost more than it paces. A
    // scripted key is the exception: the page waits for its moment.
    if (v < next_refresh_ns_ && std::min(script_.next_due_ns(), next_repeat_ns()) <= v) pace_to(v);
    if (!waiting_) take_page_keys();
    offer_pad_repeats();
    script_.fire_due(v, take_snapshot);
    schedule();
  }

  bool wait_for_key() override {
    check_stop();
    if (script_.fire_wait(now_ns(), take_snapshot)) return true;
    // Virtual time follows the browser's clock from here.
    waiting_ = true;
    struct Unwait {
      bool& flag;
      ~Unwait() { flag = false; }
    } unwait{waiting_};
    show_wanted();
    presenter_.present(now_ns());
    take_page_keys();
    while (!key_waiting()) {
      check_stop();
      // The game is waiting and its picture cannot change: the page wakes for a key,
      // a scripted key's time (as a headless run takes it), the text screen's blink,
      // and each refresh only while the speaker still sounds and is fed.
      const std::uint64_t due = script_.next_due_ns();
      std::uint64_t until = std::min(due, next_repeat_ns());
      if (text_mode_shown()) until = std::min(until, next_blink_change_ns(now_ns()));
      if (!sound_quiet_) until = std::min(until, deadline_ns());
      const double left_ms =
          until == UINT64_MAX ? kLongestWaitMs
                              : std::chrono::duration<double, std::milli>(pacer_.wall_for(until) - Clock::now()).count();
      page_wait_ms(std::clamp(left_ms, 0.0, kLongestWaitMs), true);
      std::uint64_t v = pacer_.virt_for(Clock::now());
      if (v >= due) v = due;
      advance_to_ns(v);
      presenter_.present(now_ns());
      feed_sound(now_ns());
      take_page_keys();
      offer_pad_repeats();
      if (!key_waiting() && script_.fire_wait(now_ns(), take_snapshot)) break;
    }
    return true;
  }

  void finish() override {
    if (shut_) return;
    shut_ = true;
    trace_state().phase_listener = nullptr;
    // The speaker off, as a program leaving the machine must: the PC would sound on.
    if (speaker_state().gate_on) pc::nosound();
    feed_sound(now_ns());
    presenter_.present(now_ns());
  }

 private:
  static void check_stop() {
    if (const int status = stop_requested()) throw RunEnded{status};
  }

  // Sleeps until the browser's clock reaches virtual time t (not while following it).
  void pace_to(std::uint64_t t) {
    if (waiting_) return;
    if (const auto until = pacer_.sync(t, Clock::now())) {
      const double ms = std::chrono::duration<double, std::milli>(*until - Clock::now()).count();
      if (ms > 0) page_wait_ms(ms, false);
    }
  }

  void schedule() {
    next_refresh_ns_ = next_refresh_ns(now_ns());
    set_deadline_ns(std::min({next_refresh_ns_, script_.next_due_ns(), next_repeat_ns()}));
  }

  // The next repeat of a direction held on the on-screen d-pad or a pad.
  std::uint64_t next_repeat_ns() const { return std::min(touch_.next_repeat_ns(), pads_.next_repeat_ns()); }

  // A held direction types on, as a held key does.
  void offer_pad_repeats() {
    for (PadKeys* p : {&touch_, &pads_})
      for (const TypedKey& k : p->repeats_due(now_ns())) offer_key(k);
  }

  void offer_key(const TypedKey& k) {
    record_key(now_ns(), k.ascii, k.scan);
    push_key(k.ascii, k.scan);
  }

  // One change of the on-screen controls or a pad: the keys it types.
  std::vector<TypedKey> pad_keys_of(int device, int kind, int index, int value) {
    PadKeys& p = device == 0 ? touch_ : pads_;
    if (kind == 0 && index >= 0 && index < kPadButtons)
      return p.button(static_cast<PadButton>(index), value != 0, now_ns());
    if (kind == 1 && (index == 0 || index == 1))
      return p.axis(index == 0 ? PadAxis::left_x : PadAxis::left_y, value, now_ns());
    return {};
  }

  // The speaker's sound up to virtual time t, to the AudioWorklet once it runs. Silence
  // is not sent: the AudioWorklet plays silence when it has nothing.
  void feed_sound(std::uint64_t t) {
    const int rate = page_audio_rate();
    if (rate == 0) {
      // Nobody listens yet: what was played is let go.
      SpeakerTimeline& timeline = speaker_timeline();
      timeline.discard_before(timeline.end_index());
      synth_.reset();
      sound_quiet_ = true;
      return;
    }
    if (!synth_ || synth_->rate_hz() != rate) {
      synth_ = std::make_unique<SpeakerSynth>(rate, true);
      synth_->set_discard_consumed(true);
      synth_->seek_ns(t);
    }
    if (synth_->position_ns() + kMostQueuedNs < t) synth_->seek_ns(t - kMostQueuedNs / 4);
    const std::uint64_t want = t / kNsPerUs * static_cast<std::uint64_t>(rate) / (kNsPerSecond / kNsPerUs);
    if (want <= synth_->position_samples()) return;
    samples_.resize(static_cast<std::size_t>(want - synth_->position_samples()));
    const bool was_quiet = sound_quiet_;
    sound_quiet_ = synth_->render_silence(samples_.data(), samples_.size());
    if (sound_quiet_) {
      // The sound has ended: the AudioWorklet plays out the little it may still hold
      // (a short tone), not waiting for the store it gathers before playing.
      if (!was_quiet) page_audio_queue(samples_.data(), 0);
      return;
    }
    synth_->render(samples_.data(), samples_.size());
    page_audio_queue(samples_.data(), static_cast<int>(samples_.size()));
  }

  // The page's keydowns since the last look, into the type-ahead buffer.
  // The page's keydowns and the changes of its controls and pads since the last look,
  // into the type-ahead buffer; the player's chosen keys apply to the keyboard's keys.
  void take_page_keys() {
    if (!waiting_ && page_hold_wanted()) hold_while_hidden();
    char code[40], key[40];
    int flags = 0;
    while (page_take_key(code, sizeof code, key, sizeof key, flags)) {
      const PageKeyEvent event{code, key, (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0};
      const KeyResult r = translate_page_key(event);
      if (r.toggle_fullscreen) page_toggle_fullscreen();
      if (r.screenshot) offer_screenshot();
      if (r.pause) pause_until_key();
      for (TypedKey k : r.keys) {
        apply_chosen_keys(chosen_keys_, game_phase(), k.ascii, k.scan);
        offer_key(k);
      }
    }
    int device = 0, kind = 0, index = 0, value = 0;
    while (page_take_pad(device, kind, index, value))
      for (const TypedKey& k : pad_keys_of(device, kind, index, value)) offer_key(k);
  }

  // The status line says what the game waits for where the picture does not.
  void show_wanted() {
    const char* wanted = wanted_now(waiting_);
    if (wanted == wanted_) return;
    wanted_ = wanted;
    page_show_wanted(wanted);
  }

  // Pause: everything stops, virtual time included, until the next key press, which
  // is swallowed (the shift keys, Pause itself and the port's keys do not count).
  void pause_until_key() {
    page_show_paused(true);
    for (bool paused = true; paused;) {
      check_stop();
      page_wait_ms(1000, true);
      presenter_.present(now_ns());  // the same picture, or again for a new size of the page
      char code[40], key[40];
      int flags = 0;
      while (paused && page_take_key(code, sizeof code, key, sizeof key, flags)) {
        const PageKeyEvent event{code, key, (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0};
        const KeyDown press = key_down_of(event);
        const KeyResult r = translate_page_key(event);
        if (r.toggle_fullscreen) page_toggle_fullscreen();
        if (r.screenshot) offer_screenshot();
        if (press.repeat || r.toggle_fullscreen || r.screenshot || r.pause) continue;
        if (press.key == HostKey::other && event.key.size() > 1) continue;  // Shift, Ctrl, the lock keys
        paused = false;
      }
      // A button of the controls or a pad ends the pause too; what is held is let go.
      int device = 0, kind = 0, index = 0, value = 0;
      while (page_take_pad(device, kind, index, value)) {
        if (kind == 0 && value != 0) paused = false;
        (device == 0 ? touch_ : pads_).let_go_of_everything();
      }
    }
    page_show_paused(false);
    // The pause took wall time the modelled PC never saw.
    pacer_.anchor(Clock::now(), now_ns());
    if (synth_) synth_->seek_ns(now_ns());
  }

  // The tab is hidden: a hidden tab's timers are slowed, and the game would lose its
  // time. Everything stops, as for the Pause key, until the tab shows again.
  void hold_while_hidden() {
    page_show_paused(true);
    while (page_hold_wanted()) {
      check_stop();
      page_wait_ms(kLongestWaitMs, true);
    }
    page_show_paused(false);
    pacer_.anchor(Clock::now(), now_ns());
    if (synth_) synth_->seek_ns(now_ns());
  }

  // Print Screen: the picture as a PNG download.
  static void offer_screenshot() {
    RgbPicture picture;
    current_picture(now_ns(), picture);
    std::vector<std::uint8_t> rgb(picture.rgb.size() * 3), png;
    for (std::size_t i = 0; i < picture.rgb.size(); ++i) {
      rgb[3 * i] = static_cast<std::uint8_t>(picture.rgb[i] >> 16);
      rgb[3 * i + 1] = static_cast<std::uint8_t>(picture.rgb[i] >> 8);
      rgb[3 * i + 2] = static_cast<std::uint8_t>(picture.rgb[i]);
    }
    std::string why;
    if (encode_png(rgb, picture.width, picture.height, png, why)) page_offer_picture(png.data(), static_cast<int>(png.size()));
  }

  const std::vector<ChosenKey> chosen_keys_;  // the stage's keys of the player's (Left, Right, Space)
  Pacer pacer_;
  ScriptPlayer script_;
  CanvasPresenter presenter_;
  PadKeys touch_;  // the on-screen controls
  PadKeys pads_;   // the pads the browser offers, as one
  std::unique_ptr<SpeakerSynth> synth_;
  std::vector<float> samples_;
  std::uint64_t next_refresh_ns_ = 0;
  bool waiting_ = false;
  bool shut_ = false;
  const char* wanted_ = "";  // what the status line says the game wants (wanted_now's)
  // The speaker is off and its sound has died away (or nobody listens): nothing to feed.
  bool sound_quiet_ = false;
};

}  // namespace

std::unique_ptr<Backend> make_web_backend(const Options& options) { return std::make_unique<WebBackend>(options); }

void page_run_ended(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  page_ended(status);
}

}  // namespace pc::machine
