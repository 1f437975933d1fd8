// The page's keydown events as the PC's key bytes: the same bytes as the window gives
// for the same keys (both go through one table), named as a browser names them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page_keys.h"

namespace pc::machine {
namespace {

// One bit each, so that a row can combine them: alt | shift is 1 + 4 = 5. A further modifier needs
// the next free power of two, 16, or it would switch on the flags of the others. The enum is
// unscoped, so the combination is a plain int, as press takes it.
enum Mods { none = 0, alt = 1, ctrl = 2, shift = 4, repeat = 8 };

// The braces fill the event by position: the key's code, its text, then Alt, Ctrl, Shift and
// repeat. Two bools swapped here would still compile.
PageKeyEvent press(const char* code, const char* key, int mods = none) {
  return {code, key, (mods & alt) != 0, (mods & ctrl) != 0, (mods & shift) != 0, (mods & repeat) != 0};
}

// The keys the presses give, as "a" for a byte and "0,72" for an extended key.
std::string bytes_of(const std::vector<PageKeyEvent>& presses) {
  // The keys of all presses in a row run into one string, in the order of the presses.
  std::string out;
  for (const PageKeyEvent& p : presses) {
    // The loop binds to a data member of the returned result, which keeps that whole result alive
    // until the loop ends.
    for (const TypedKey& k : translate_page_key(p).keys) {
      // The space goes in only before a second or later key, so a press that types nothing leaves
      // no mark and a silent row expects "".
      if (!out.empty()) out += ' ';
      // A zero ascii marks an extended key, told by its scan code: Up gives "0,72". An ordinary
      // key shows its character alone: f gives "102".
      out += k.ascii == 0 ? "0," + std::to_string(k.scan) : std::to_string(k.ascii);
    }
  }
  return out;
}

struct Case {
  const char* name;
  std::vector<PageKeyEvent> presses;
  const char* expected;
};

TEST(PageKeys, PressesBecomeThePcsKeyBytes) {
  // Under Alt the code decides, not the text: KeyX with a text other than x still gives 0,45. On
  // the keypad the text decides: Numpad8 gives 56 for "8" but 0,72 for "ArrowUp". Ctrl+C gives 3,
  // as c is the third letter.
  const std::vector<Case> cases = {
      {"arrows",
       {press("ArrowUp", "ArrowUp"), press("ArrowDown", "ArrowDown"), press("ArrowLeft", "ArrowLeft"),
        press("ArrowRight", "ArrowRight")},
       "0,72 0,80 0,75 0,77"},
      {"F1, F10, F11, F12", {press("F1", "F1"), press("F10", "F10"), press("F11", "F11"), press("F12", "F12")},
       "0,59 0,68 0,133 0,134"},
      {"Alt+F10, Shift+F1, Ctrl+F1", {press("F10", "F10", alt), press("F1", "F1", shift), press("F1", "F1", ctrl)},
       "0,113 0,84 0,94"},
      {"Enter, keypad Enter, Esc, Backspace, Tab",
       {press("Enter", "Enter"), press("NumpadEnter", "Enter"), press("Escape", "Escape"),
        press("Backspace", "Backspace"), press("Tab", "Tab")},
       "13 13 27 8 9"},
      {"Shift+Tab", {press("Tab", "Tab", shift)}, "0,15"},
      {"editing keys",
       {press("Home", "Home"), press("End", "End"), press("PageUp", "PageUp"), press("PageDown", "PageDown"),
        press("Insert", "Insert"), press("Delete", "Delete")},
       "0,71 0,79 0,73 0,81 0,82 0,83"},
      {"letters as typed, Shift deciding", {press("KeyF", "f"), press("KeyF", "F", shift)}, "102 70"},
      {"Alt+letters by the PC's scan codes, never their text",
       {press("KeyQ", "q", alt), press("KeyA", "a", alt), press("KeyM", "m", alt), press("KeyX", "\xe2\x89\x88", alt)},
       "0,16 0,30 0,50 0,45"},
      {"Alt+digits, -, =", {press("Digit1", "1", alt), press("Digit0", "0", alt), press("Minus", "-", alt),
                            press("Equal", "=", alt)},
       "0,120 0,129 0,130 0,131"},
      {"Alt+Shift+digit is still the digit's", {press("Digit1", "!", alt | shift)}, "0,120"},
      {"Ctrl+letter is its control code", {press("KeyC", "c", ctrl)}, "3"},
      {"keypad digits: typed under NumLock, cursor keys without",
       {press("Numpad8", "8"), press("Numpad8", "ArrowUp"), press("Numpad2", "ArrowDown"),
        press("NumpadDecimal", "Delete")},
       "56 0,72 0,80 0,83"},
      {"space and punctuation as typed",
       {press("Space", " "), press("Comma", "<", shift), press("Equal", "+", shift), press("Period", ">", shift)},
       "32 60 43 62"},
      {"characters beyond ASCII type nothing", {press("BracketLeft", "\xc3\xa9"), press("Quote", "Dead")}, ""},
      {"a held key repeats", {press("ArrowLeft", "ArrowLeft"), press("ArrowLeft", "ArrowLeft", repeat)},
       "0,75 0,75"},
      {"lone modifiers and lock keys type nothing",
       {press("ShiftLeft", "Shift", shift), press("AltLeft", "Alt", alt), press("CapsLock", "CapsLock"),
        press("NumLock", "NumLock")},
       ""},
  };
  for (const Case& c : cases) EXPECT_EQ(bytes_of(c.presses), c.expected) << c.name;
}

// Each of these keys raises a flag of the result, and the empty key list shows that no byte goes
// along with it.
TEST(PageKeys, ThePortsKeysNeverReachTheGame) {
  const KeyResult full = translate_page_key(press("Enter", "Enter", alt));
  EXPECT_TRUE(full.toggle_fullscreen);
  EXPECT_TRUE(full.keys.empty());
  const KeyResult pause = translate_page_key(press("Pause", "Pause"));
  EXPECT_TRUE(pause.pause);
  EXPECT_TRUE(pause.keys.empty());
  EXPECT_FALSE(translate_page_key(press("Pause", "Pause", repeat)).pause) << "a held Pause pauses once";
  const KeyResult print = translate_page_key(press("PrintScreen", "PrintScreen"));
  EXPECT_TRUE(print.screenshot);
  EXPECT_TRUE(print.keys.empty());
  // Without Alt, Enter must leave the flag alone; its byte, 13, is checked in the table above.
  EXPECT_FALSE(translate_page_key(press("Enter", "Enter")).toggle_fullscreen);
}

}  // namespace
}  // namespace pc::machine
