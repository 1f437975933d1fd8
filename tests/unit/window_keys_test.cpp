// The window's key events as the PC's key bytes: extended keys, Alt combinations,
// text input, and the Alt+Enter shortcut that never reaches the game.
#include <gtest/gtest.h>

#if __has_include(<SDL.h>)
#include "sdl/key_translate.h"

#include <cstring>
#include <string>
#include <vector>

namespace pc::machine {
namespace {

// Hand-made SDL events go into a KeyTranslator and the PC keys it gives are compared with plain
// strings, so no window is opened. Small builders make the key-down, key-up and text events, and
// bytes_of runs a whole sequence through one translator, because what a text event gives can
// depend on the key-down before it. The pause test keeps translators of its own, since ends_pause
// leaves state that the following translate calls must see. The Alt scan codes are checked
// directly, with no events.
SDL_Event key_event(Uint32 type, SDL_Keycode sym, Uint16 mod) {
  // Zeroing leaves repeat at 0, a fresh press, and the scancode unknown, so these cases must be
  // decided by sym and mod.
  SDL_Event e{};
  e.type = type;
  e.key.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}
SDL_Event down(SDL_Keycode sym, Uint16 mod = KMOD_NONE) { return key_event(SDL_KEYDOWN, sym, mod); }
SDL_Event up(SDL_Keycode sym, Uint16 mod = KMOD_NONE) { return key_event(SDL_KEYUP, sym, mod); }
SDL_Event text(const char* s) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // Copying one byte less than the array holds leaves the zeroed last byte as the terminator, even
  // when the text is cut.
  std::strncpy(e.text.text, s, sizeof e.text.text - 1);
  return e;
}

// The keys a sequence of events gives, as "a" for a byte and "0,72" for an extended key.
std::string bytes_of(const std::vector<SDL_Event>& events, bool* toggled = nullptr) {
  KeyTranslator t;
  std::string out;
  for (const SDL_Event& e : events) {
    const KeyResult r = t.translate(e);
    // The flag is only ever raised here, so a caller that reuses it must clear it between
    // sequences.
    if (toggled != nullptr && r.toggle_fullscreen) *toggled = true;
    for (const PcKey& k : r.keys) {
      if (!out.empty()) out += ' ';
      // An ascii of 0 marks an extended key, told apart by its scan code: Up becomes "0,72", while
      // the letter f becomes "102".
      out += k.ascii == 0 ? "0," + std::to_string(k.scan) : std::to_string(k.ascii);
    }
  }
  return out;
}

struct Case {
  const char* name;
  std::vector<SDL_Event> events;
  const char* expected;
};

TEST(WindowKeys, EventsBecomeThePcsKeyBytes) {
  constexpr Uint16 kLocks = KMOD_NUM | KMOD_CAPS;
  // In the case where Alt drops text, Alt+1 gives 0,120 and its "1" is swallowed; after Alt is
  // released, the next "1" gives 49. The accented letter is two UTF-8 bytes and neither may
  // appear. Its literal is split because the b after it would be read as another hex digit.
  const std::vector<Case> cases = {
      {"arrows", {down(SDLK_UP), down(SDLK_DOWN), down(SDLK_LEFT), down(SDLK_RIGHT)}, "0,72 0,80 0,75 0,77"},
      {"arrows under NumLock and CapsLock", {down(SDLK_UP, kLocks), down(SDLK_DOWN, kLocks)}, "0,72 0,80"},
      {"F1 and F10", {down(SDLK_F1), down(SDLK_F10)}, "0,59 0,68"},
      {"Alt+F10", {down(SDLK_F10, KMOD_LALT)}, "0,113"},
      {"Shift+F1, Ctrl+F1", {down(SDLK_F1, KMOD_LSHIFT), down(SDLK_F1, KMOD_LCTRL)}, "0,84 0,94"},
      {"Enter, keypad Enter, Esc, Backspace, Tab",
       {down(SDLK_RETURN), down(SDLK_KP_ENTER), down(SDLK_ESCAPE), down(SDLK_BACKSPACE), down(SDLK_TAB)},
       "13 13 27 8 9"},
      {"Enter under CapsLock", {down(SDLK_RETURN, KMOD_CAPS)}, "13"},
      {"Shift+Tab", {down(SDLK_TAB, KMOD_LSHIFT)}, "0,15"},
      {"Alt+letters by the PC's scan codes",
       {down('q', KMOD_LALT), down('w', KMOD_RALT), down('a', KMOD_LALT), down('m', KMOD_LALT), down('x', KMOD_LALT)},
       "0,16 0,17 0,30 0,50 0,45"},
      {"Alt+letter under CapsLock", {down('q', KMOD_LALT | KMOD_CAPS)}, "0,16"},
      {"Alt+digits", {down('1', KMOD_LALT), down('9', KMOD_LALT), down('0', KMOD_LALT)}, "0,120 0,128 0,129"},
      {"letters come from text, not key-down", {down('f'), text("f"), down('f', KMOD_LSHIFT), text("F")}, "102 70"},
      {"Alt drops the text the window system still sends",
       {down(SDLK_LALT, KMOD_LALT), down('1', KMOD_LALT), text("1"), up(SDLK_LALT), down('1'), text("1")},
       "0,120 49"},
      {"Ctrl+letter is its control code", {down('c', KMOD_LCTRL)}, "3"},
      {"keypad digits: typed under NumLock, cursor keys without",
       {down(SDLK_KP_8, KMOD_NUM), text("8"), down(SDLK_KP_8), down(SDLK_KP_2)}, "56 0,72 0,80"},
      {"space and punctuation as typed", {text(" "), text("<+>")}, "32 60 43 62"},
      {"characters beyond ASCII are skipped whole", {text("a\xc3\xa9" "b")}, "97 98"},
      {"a held key repeats", {down(SDLK_LEFT), down(SDLK_LEFT), down(SDLK_LEFT)}, "0,75 0,75 0,75"},
      {"lone modifiers type nothing", {down(SDLK_LSHIFT, KMOD_LSHIFT), down(SDLK_LALT, KMOD_LALT)}, ""},
  };
  // Each case starts with a fresh translator inside bytes_of, so a dropped text or held Alt cannot
  // leak into the next.
  for (const Case& c : cases) EXPECT_EQ(bytes_of(c.events), c.expected) << c.name;
}

TEST(WindowKeys, AltEnterTogglesFullScreenAndNeverReachesTheGame) {
  bool toggled = false;
  EXPECT_EQ(bytes_of({down(SDLK_LALT, KMOD_LALT), down(SDLK_RETURN, KMOD_LALT)}, &toggled), "");
  EXPECT_TRUE(toggled);
  toggled = false;
  EXPECT_EQ(bytes_of({down(SDLK_RETURN)}, &toggled), "13");
  EXPECT_FALSE(toggled);
}

// The Pause key gives no byte; while paused, the press that ends the pause (its
// key-down and the text after it) gives none either, and the keys after it do.
TEST(WindowKeys, PauseAndThePressThatEndsItNeverReachTheGame) {
  KeyTranslator t;
  const KeyResult paused = t.translate(down(SDLK_PAUSE));
  EXPECT_TRUE(paused.pause);
  EXPECT_TRUE(paused.keys.empty());
  SDL_Event repeat = down(SDLK_PAUSE);
  // SDL sets repeat on the key-downs a held key sends, and without this mark the event would be a
  // second press.
  repeat.key.repeat = 1;
  EXPECT_FALSE(t.translate(repeat).pause) << "a held Pause key pauses once";

  struct Case {
    const char* name;
    SDL_Event press;
    bool ends;
  };
  const Case cases[] = {
      {"a letter", down('x'), true},          {"Enter", down(SDLK_RETURN), true},
      {"an arrow", down(SDLK_LEFT), true},    {"Shift alone", down(SDLK_LSHIFT, KMOD_LSHIFT), false},
      {"Alt alone", down(SDLK_LALT, KMOD_LALT), false},
      {"Alt+Enter (full screen)", down(SDLK_RETURN, KMOD_LALT), false},
      {"Pause again", down(SDLK_PAUSE), false}, {"Print Screen", down(SDLK_PRINTSCREEN), false},
  };
  // One translator answers every row, so a press that ended the pause must not sway the answer for
  // the next.
  for (const Case& c : cases) EXPECT_EQ(t.ends_pause(c.press), c.ends) << c.name;
  EXPECT_FALSE(t.ends_pause(up('x'))) << "a key release";

  // The letter that ended the pause: its text is dropped; the next press types again.
  KeyTranslator u;
  ASSERT_TRUE(u.ends_pause(down('x')));
  std::string typed;
  // The key-down of y gives no key, so y can only come from its text; an x that slipped through
  // would make the result "xy".
  for (const SDL_Event& e : {text("x"), down('y'), text("y")})
    for (const PcKey& k : u.translate(e).keys) typed += static_cast<char>(k.ascii);
  EXPECT_EQ(typed, "y");
  // Enter typed no text: the next press's text is not lost to it.
  KeyTranslator v;
  ASSERT_TRUE(v.ends_pause(down(SDLK_RETURN)));
  typed.clear();
  // The key-down of f comes before its text and must end any wait for text to drop, or "f" would
  // be lost.
  for (const SDL_Event& e : {down('f'), text("f")})
    for (const PcKey& k : v.translate(e).keys) typed += static_cast<char>(k.ascii);
  EXPECT_EQ(typed, "f");
}

TEST(WindowKeys, AltScanCodesMatchTheKeyScriptNames) {
  // The PC keyboard's rows: Q..P from 16, A..L from 30, Z..M from 44.
  const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  const int first[] = {16, 30, 44};
  for (int r = 0; r < 3; ++r)
    for (int i = 0; rows[r][i] != 0; ++i) {
      // Codes run on along a row: d is at index 2 of the second row, so 30 + 2 = 32. The capital
      // must give the same code.
      EXPECT_EQ(alt_scan_code(rows[r][i]), first[r] + i) << rows[r][i];
      EXPECT_EQ(alt_scan_code(static_cast<char>(rows[r][i] - 'a' + 'A')), first[r] + i) << rows[r][i];
    }
  // A character in none of the rows can give 0, which means no Alt code.
  EXPECT_EQ(alt_scan_code('#'), 0);
}

}  // namespace
}  // namespace pc::machine
#endif
