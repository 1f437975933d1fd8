// The window backend: the game in an SDL window, paced by the virtual clock, with
// the window's keys in the type-ahead buffer and the speaker on the sound device.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "audio_out.h"
#include "clock/pacer.h"
#include "clock/vclock.h"
#include "console/text_console.h"
#include "control/run_control.h"
#include "control/shown.h"
#include "display_loss.h"
#include "gamepad.h"
#include "graphics/picture.h"
#include "graphics/screen.h"
#include "graphics/snapshot.h"
#include "kept_place.h"
#include "key_arrival.h"
#include "key_translate.h"
#include "keyboard/chosen_keys.h"
#include "keyboard/key_queue.h"
#include "machine/backend.h"
#include "machine/options.h"
#include "platform/speaker.h"
#include "screenshot_key.h"
#include "script/recorder.h"
#include "script/script_player.h"
#include "speaker/timeline.h"
#include "terminal/terminal.h"
#include "trace/trace_writer.h"
#include "window_place.h"
#include "window_stats.h"
#include "window_text.h"
#include "window_video.h"
#include "x_errors.h"

namespace pc::machine {
namespace {

class WindowBackend final : public Backend {
 public:
  explicit WindowBackend(const Options& options)
      : options_(options), audio_(pacer_), script_(loaded_key_script()) {
    // The program frame handles the stop signals itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A window that loses focus must not drop out of full screen: the game keeps running.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_Init(0);
    // Without a reader the timeline would grow all session; a WAV needs it whole.
    speaker_timeline().set_keep_all(!options_.wav.empty());
    pacer_.anchor(Pacer::Clock::now(), now_ns());
    schedule();
  }

  ~WindowBackend() override { shut_down(); }

  bool open_screen(std::string& reason) override {
    if (video_.is_open()) return true;  // the window already shows the text screen
    VideoSettings settings;
    settings.scale = options_.scale;
    settings.scaling = options_.scaling;
    // Where the player left the window last time. --fullscreen and --scale on the
    // command line win over it for this run; full screen from the settings or kept
    // opens full screen.
    const std::string place_file = window_place_file();
    std::string problem;
    settings.place = read_window_place(place_file, &problem);
    settings.place_file = place_file;
    if (!problem.empty())
      std::fprintf(stderr, "vantu6: the window's kept place %s is not used: %s\n", shown(place_file).c_str(),
                   problem.c_str());
    if (options_.fullscreen_asked)
      settings.fullscreen = options_.fullscreen;
    else if (options_.scale_asked)
      settings.fullscreen = false;
    else
      settings.fullscreen = options_.fullscreen || (settings.place && settings.place->fullscreen);
    if (!video_.open(settings, reason)) {
      no_window_ = true;  // text mode then stays on the terminal
      return false;
    }
    kept_ = settings.place;
    opened_ = video_.place();
    watch_display_loss(video_.window());
    if (stats_.on()) watch_key_arrivals();
    // Without game controller support the keyboard still plays.
    pad_.start();
    // Opening a window takes wall time the modelled PC did not spend.
    pacer_.anchor(Pacer::Clock::now(), now_ns());
    // The sound device opens with the window (with no display the start-up error is the
    // only message), after the anchor: its stream follows virtual time from its first
    // buffer, where before the anchor it ran a window's opening ahead and then waited
    // in silence for the game, the first tones squeezed together.
    if (!options_.mute && !audio_.is_open()) {
      std::string warning;
      audio_.set_volume(options_.volume);
      audio_.measure_latency(stats_.on());
      if (!audio_.open(warning)) std::fprintf(stderr, "vantu6: %s; playing without sound\n", warning.c_str());
    }
    schedule();
    return true;
  }

  // Back to text mode: the window stays and shows the text screen, as the PC's
  // monitor did.
  void close_screen() override {
    remember_place();
    text_.reset();
  }

  // Text mode shows in the window whenever there is one, and opens it when there is
  // none yet (the graphics failed to start after the display was found: the start-up
  // error then shows there). With no display at all it stays on the terminal.
  bool text_to_streams() override {
    if (!window_for_text()) return true;
    text_in_window_ = true;
    return false;
  }

  void on_deadline() override {
    if (shut_) {
      set_deadline_ns(UINT64_MAX);  // the tone switched off on the way out
      return;
    }
    const std::uint64_t v = now_ns();
    check_stop();
    show_title();
    // A tone the game started since the last deadline: the resting sound device back
    // before the sleep, well before the tone is due. A silence of a moment rests it.
    audio_.wake_for_tones();
    audio_.rest_if_quiet(kAudioRestNs);
    // Every refresh that virtual time has passed shows the picture at its own moment:
    // the call that crossed it was a delay (which draws nothing) or a drawing call of a
    // few microseconds, so the screen holds now what it held then. Window events are
    // taken at every refresh too, so a long delay leaves the window responsive.
    bool refreshed = false;
    while (next_refresh_ns_ <= v) {
      refreshed = true;
      const std::uint64_t refresh = next_refresh_ns_;
      if (!waiting_ && !picture_due(refresh)) {
        // Nothing new to show before v (a delay over a still picture): one sleep
        // to v, woken only by the window's events, instead of one at every refresh.
        pace_to(v, true);
        next_refresh_ns_ = next_refresh_ns(v);
        check_stop();
        break;
      }
      pace_to(refresh);
      present();
      if (!waiting_) pump_events();
      next_refresh_ns_ = next_refresh_ns(refresh);
      check_stop();
    }

    if (!audio_.is_open()) discard_unheard_tones();
    // The refreshes above took the window's events, once each (keys typed while the
    // wall clock caught up are the game's as it goes on), and their one sleep each is all
    // the pace needs: the game goes on from v at once, its next drawing shown at the next
    // refresh, its tones rendered at their moments whenever it reaches them first, so a
    // delay that ends a little after a refresh costs no second wake. A scripted key
    // between refreshes needs no look at the window, only the wall clock at its time.
    if (!refreshed) pace_to(v);
    offer_pad_repeats();
    // A scripted demo (--input) types its keys at their times, the player's keys too.
    script_.fire_due(v, take_snapshot);
    schedule();
  }

  bool wait_for_key() override {
    check_stop();
    audio_.wake_for_tones();  // a tone started just before the wait sounds while it waits
    if (script_.fire_wait(now_ns(), take_snapshot)) return true;
    // Virtual time follows the wall clock from here: no refresh it passes is slept for.
    waiting_ = true;
    struct Unwait {
      bool& flag;
      ~Unwait() { flag = false; }
    } unwait{waiting_};
    if (!window_for_text()) return wait_for_terminal_key();
    show_title();
    present();
    pump_events();
    while (!key_waiting()) {
      check_stop();
      // The game is waiting and the screen cannot change: sleep until the window has
      // an event or the script's next key or the pad's next repeat is due (a signal is
      // looked for every so often). In text mode the blink turns by itself: wake for that too.
      const auto now = Pacer::Clock::now();
      std::uint64_t due = std::min(script_.next_due_ns(), pad_.next_repeat_ns());
      if (text_mode_shown()) due = std::min(due, WindowText::next_change_ns(now_ns()));
      const auto left_ms = due == UINT64_MAX
                               ? kSignalCheckMs
                               : std::chrono::ceil<std::chrono::milliseconds>(pacer_.wall_for(due) - now).count();
      const int timeout_ms = static_cast<int>(std::clamp<long long>(left_ms, 1, kSignalCheckMs));
      SDL_Event event;
      const bool got = SDL_WaitEventTimeout(&event, timeout_ms) != 0;
      // While the game waits, virtual time follows the wall clock (the refreshes it
      // passes show nothing new); a key then enters the buffer at the moment it came.
      follow_wall();
      if (got) handle_event(event);
      pump_events();
      offer_pad_repeats();
      if (!key_waiting() && script_.fire_wait(now_ns(), take_snapshot)) break;
      // Nothing can sound before the key: once the last tone has died away the sound
      // device rests, and the first tone after the key wakes it.
      audio_.rest_if_quiet(kAudioRestNs);
    }
    return true;
  }

  void finish() override { shut_down(); }

 private:
  // Sleeps until the wall clock reaches virtual time t (not while following the wall
  // clock in a wait: there virtual time is never ahead).
  // With take_events the sleep ends early for the window's events, which are handled.
  void pace_to(std::uint64_t t, bool take_events = false) {
    if (waiting_) return;
    if (const auto until = pacer_.sync(t, Pacer::Clock::now())) {
      if (take_events) sleep_taking_events(*until);
      std::this_thread::sleep_until(*until);
    }
    stats_.note_sync(Pacer::Clock::now(), t);
  }

  // Sleeps until the wall clock reaches `until` or less than a millisecond is left,
  // handling each window event as it comes (a pause among them moves the anchor, so
  // `until` is then already past).
  void sleep_taking_events(Pacer::Clock::time_point until) {
    for (;;) {
      const auto left_ms = std::chrono::floor<std::chrono::milliseconds>(until - Pacer::Clock::now()).count();
      if (left_ms < 1 || !video_.is_open()) return;
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, static_cast<int>(std::min<long long>(left_ms, kSignalCheckMs))) != 0)
        handle_event(event);
      check_stop();
      if (display_lost() || window_destroyed_under_us()) throw RunEnded{closing_status()};
    }
  }

  // The next refresh, or an earlier scripted key.
  void schedule() {
    next_refresh_ns_ = next_refresh_ns(now_ns());
    set_deadline_ns(std::min(next_refresh_ns_, script_.next_due_ns()));
  }

  // A stop signal arrived: end the run with its status.
  static void check_stop() {
    if (const int status = stop_requested()) throw RunEnded{status};
  }

  void follow_wall() {
    const std::uint64_t v = pacer_.virt_for(Pacer::Clock::now());
    advance_to_ns(v);
    stats_.note_sync(Pacer::Clock::now(), now_ns());
  }

  // The window for text mode: the one open, or one opened now if there is a display.
  bool window_for_text() {
    if (!video_.is_open() && !no_window_) {
      std::string reason;
      open_screen(reason);
    }
    return video_.is_open();
  }

  // Whether the window's picture at virtual time t differs from the one it shows.
  bool picture_due(std::uint64_t t) const {
    return text_mode_shown() ? text_.due(t) : screen().version != shown_version_;
  }

  void present() {
    if (text_mode_shown()) {
      if (!video_.is_open() || !text_.take(now_ns())) return;
      bool sent = false;
      for (std::size_t n = 0; n < text_.runs(); ++n) sent = video_.present(text_.run(n)) || sent;
      if (sent) stats_.note_present(Pacer::Clock::now(), now_ns());
      return;
    }
    Screen& s = screen();
    if (s.version == shown_version_ && video_.is_open()) return;
    shown_version_ = s.version;
    Picture p;
    p.indices = s.pixels.data();
    p.w = kScreenWidth;
    p.h = kScreenHeight;
    for (int c = 0; c < 16; ++c) p.lut[c] = palette_rgb(c);
    p.lut[0] = palette_rgb(s.bkcolor);
    s.take_dirty_runs(written_);
    if (!written_.empty()) {
      p.first_row = written_.front().first;
      p.last_row = written_.back().last;
      p.written = written_.data();
      p.written_runs = static_cast<int>(written_.size());
    }
    if (video_.present(p)) stats_.note_present(Pacer::Clock::now(), now_ns());
  }

  void pump_events() {
    if (!video_.is_open()) return;
    SDL_Event event;
    while (video_.is_open() && SDL_PollEvent(&event) != 0) handle_event(event);
    // The window was killed or destroyed under the game, or the display went away: as
    // closing it.
    if (display_lost() || window_destroyed_under_us()) throw RunEnded{closing_status()};
  }

  void handle_event(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        throw RunEnded{closing_status()};
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          video_.redraw();
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw RunEnded{closing_status()};
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) lose_focus();
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) gain_focus();
        return;
      case SDL_KEYDOWN:
      case SDL_TEXTINPUT: {
        const KeyResult r = keys_.translate(event);
        if (r.toggle_fullscreen) video_.toggle_fullscreen();
        if (r.screenshot) save_screenshot();
        if (r.pause) hold(Hold::until_key);
        for (PcKey k : r.keys) {
          apply_chosen_keys(options_.chosen_keys, game_phase(), k.ascii, k.scan);
          offer_key(k.ascii, k.scan);
        }
        if (!r.keys.empty() && key_arrived_ms_) {
          stats_.note_key_latency_ms(monotonic_ms() - *key_arrived_ms_);
          key_arrived_ms_.reset();
        }
        return;
      }
      case SDL_KEYUP:
        keys_.translate(event);
        return;
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
      case SDL_CONTROLLERAXISMOTION:
        for (const PcKey& k : pad_.handle(event, now_ns())) offer_key(k.ascii, k.scan);
        return;
      case SDL_SYSWMEVENT:
        note_window_event(event);
        if (const auto t = key_arrival_ms(event)) key_arrived_ms_ = t;
        return;
      default:
        return;
    }
  }

  // A held direction of the gamepad types on, as a held key does.
  void offer_pad_repeats() {
    for (const PcKey& k : pad_.repeats_due(now_ns())) offer_key(k.ascii, k.scan);
  }

  enum class Hold { until_key, until_focus };

  // Everything stops, as the PC did at its Pause key: virtual time, the game, the
  // sound; the window shows the frozen picture and sleeps until an event comes. A
  // pause by the Pause key ends at the next key press, which the game never sees; a
  // pause for the lost focus ends when the window has it again.
  void hold(Hold why) {
    audio_.pause(true);
    video_.set_title(why == Hold::until_key ? "Vantu VI (paused: press a key)" : "Vantu VI (paused)");
    // Said over the picture too, where a full screen hides the title.
    video_.show_card(why == Hold::until_key ? "Paused: press a key" : "Paused");
    bool held = true;
    while (held) {
      check_stop();
      SDL_Event event;
      const bool got = SDL_WaitEventTimeout(&event, kSignalCheckMs) != 0;
      if (display_lost() || window_destroyed_under_us()) throw RunEnded{closing_status()};
      if (!got) continue;
      switch (event.type) {
        case SDL_QUIT:
          throw RunEnded{closing_status()};
        case SDL_WINDOWEVENT:
          if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            video_.redraw();
          if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw RunEnded{closing_status()};
          if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && why == Hold::until_focus) held = false;
          break;
        case SDL_KEYDOWN: {
          if (why == Hold::until_key && keys_.ends_pause(event)) {
            held = false;
            break;
          }
          // The port's own keys still work while paused.
          const KeyResult r = keys_.translate(event);
          if (r.toggle_fullscreen) video_.toggle_fullscreen();
          if (r.screenshot) save_screenshot();
          break;
        }
        case SDL_KEYUP:
          keys_.translate(event);
          break;
        case SDL_SYSWMEVENT:
          note_window_event(event);
          break;
        default:
          break;
      }
    }
    video_.show_card("");
    title_ = nullptr;
    show_title();
    // The paused wall time is given up: virtual time goes on from where it stopped.
    pacer_.anchor(Pacer::Clock::now(), now_ns());
    audio_.pause(false);
  }

  // The title says what the game waits for where the picture does not: the lock-on
  // game takes any key, the text screen at the end two.
  void show_title() {
    const char* wanted = wanted_now(waiting_);
    if (wanted == title_ || !video_.is_open()) return;
    title_ = wanted;
    video_.set_title(*wanted == '\0' ? "Vantu VI" : ("Vantu VI (" + std::string(wanted) + ")").c_str());
  }

  void lose_focus() {
    if (options_.pause_when_inactive) return hold(Hold::until_focus);
    if (!options_.mute_when_inactive) return;
    audio_.set_muted(true);
    muted_for_focus_ = true;
  }

  void gain_focus() {
    if (!muted_for_focus_) return;
    audio_.set_muted(false);
    muted_for_focus_ = false;
  }

  // The window's place for the next run, in the state folder: what the player did to
  // the window over what was kept, never what this run's options asked for.
  void remember_place() {
    if (!video_.is_open() || display_lost()) return;
    const auto place = video_.place();
    const std::string file = window_place_file();
    if (!place || !opened_ || file.empty()) return;
    int plain_w = 0, plain_h = 0;
    WindowVideo::plain_size(plain_w, plain_h);
    const WindowPlace next = kept_after_run(kept_, *opened_, *place, plain_w, plain_h);
    if (kept_ && next == *kept_) return;
    std::string error;
    // Kept at the text screen and again at the end: a failure is said once.
    if (!write_window_place(file, next, error)) {
      if (!place_not_kept_) std::fprintf(stderr, "vantu6: the window's place is not kept: %s\n", error.c_str());
      place_not_kept_ = true;
      return;
    }
    kept_ = next;
  }

  void offer_key(std::uint8_t ascii, std::uint8_t scan) {
    record_key(now_ns(), ascii, scan);
    push_key(ascii, scan);
  }

  // Text mode: the terminal the program was started from is the keyboard.
  // False at the end of the terminal's input (or with no terminal): the read returns
  // at once, so the start-up error's key and the closing's last two keys do not wait.
  bool wait_for_terminal_key() {
    if (const std::uint64_t due = script_.next_due_ns(); due != UINT64_MAX) {
      // A scripted key is coming: let the wall clock reach it rather than read the terminal.
      std::this_thread::sleep_until(pacer_.wall_for(due));
      follow_wall();
      advance_to_ns(due);
      return true;
    }
    const int byte = terminal_read_key();
    if (byte < 0) {
      check_stop();  // a signal also ends the read
      return false;
    }
    follow_wall();
    offer_key(static_cast<std::uint8_t>(byte), 0);
    return true;
  }

  // With no sound device nobody consumes the timeline; drop what was played.
  void discard_unheard_tones() {
    SpeakerTimeline& t = speaker_timeline();
    if (!t.keep_all()) t.discard_before(t.end_index());
  }

  void shut_down() {
    if (shut_) return;
    shut_ = true;
    // The speaker off, as a program leaving the machine must: the PC would sound on.
    if (speaker_state().gate_on) pc::nosound();
    audio_.close();
    pad_.stop();
    remember_place();
    // A window another client destroyed is not destroyed again: SDL would first hide
    // it and wait for the server's notice that it was unmapped, which never comes for a
    // window that is gone (the notice came before, when the window manager had it).
    const bool gone = display_lost() || window_destroyed_under_us();
    if (gone) video_.abandon();
    video_.close();
    // The window's last screen stays on the terminal it was started from.
    if (text_in_window_) text_console_leave_on_terminal();
    stats_.write(",\"reanchors\":" + std::to_string(pacer_.reanchor_count()) + ",\"given_up_ms\":" +
                 std::to_string(static_cast<double>(pacer_.given_up_ns()) / static_cast<double>(kNsPerMs)) +
                 ",\"audio_callbacks\":" + std::to_string(audio_.callbacks()) + ",\"audio_waits\":" +
                 std::to_string(audio_.waits()) + ",\"audio_resyncs\":" + std::to_string(audio_.resyncs()) +
                 ",\"audio_silent_buffers\":" + std::to_string(audio_.silent_buffers()) +
                 ",\"audio_rests\":" + std::to_string(audio_.rests()) +
                 ",\"tone_latency_ms\":" + latency_json(audio_.latencies_ms()));
    // With the display gone, SDL's video shutdown would only talk to a dead connection;
    // with the window gone, it would destroy the window again.
    if (!gone) SDL_Quit();
  }

  const Options options_;  // a copy: the backend may outlive the parsed command line
  Pacer pacer_;
  AudioOut audio_;
  WindowVideo video_;
  KeyTranslator keys_;
  GamepadKeys pad_;
  WindowStats stats_;
  ScriptPlayer script_;
  std::optional<std::uint32_t> key_arrived_ms_;  // the press behind the next key (measuring)
  static constexpr int kSignalCheckMs = 250;  // how long a sleep waits before looking for signals
  // The settled silence that lets the sound device rest.
  static constexpr auto kAudioRestNs = static_cast<std::int64_t>(kNsPerSecond / 2);
  std::uint64_t next_refresh_ns_ = 0;
  std::vector<Screen::RowRun> written_;  // the rows the painter wrote since the last present
  std::uint64_t shown_version_ = 0;  // the screen's version last presented
  const char* title_ = nullptr;      // what the title last said the game wants (wanted_now's)
  std::optional<WindowPlace> kept_;  // the window's state as kept (read at the start, then written)
  std::optional<WindowPlace> opened_;  // the window as this run opened it
  bool muted_for_focus_ = false;
  bool waiting_ = false;
  bool shut_ = false;
  bool place_not_kept_ = false;  // writing the window's place failed once (and was said)
  bool no_window_ = false;       // the window could not be opened: text mode on the terminal
  bool text_in_window_ = false;  // text mode has written to the window's text screen
  WindowText text_;
};

}  // namespace

std::unique_ptr<Backend> make_window_backend(const Options& options) {
  return std::make_unique<WindowBackend>(options);
}

}  // namespace pc::machine
