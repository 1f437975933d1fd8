// The page's key names mapped to the PC's keys, for the shared translation table.
#include "page_keys.h"

#include <cstdlib>

namespace pc::machine {
namespace {

struct Named {
  const char* code;
  HostKey key;
};

constexpr Named kNamedKeys[] = {
    {"Enter", HostKey::enter},         {"NumpadEnter", HostKey::keypad_enter}, {"Escape", HostKey::escape},
    {"Backspace", HostKey::backspace}, {"Tab", HostKey::tab},                  {"ArrowUp", HostKey::up},
    {"ArrowDown", HostKey::down},      {"ArrowLeft", HostKey::left},           {"ArrowRight", HostKey::right},
    {"Home", HostKey::home},           {"End", HostKey::end},                  {"PageUp", HostKey::page_up},
    {"PageDown", HostKey::page_down},  {"Insert", HostKey::insert},            {"Delete", HostKey::del},
    {"Numpad0", HostKey::keypad_0},    {"Numpad1", HostKey::keypad_1},         {"Numpad2", HostKey::keypad_2},
    {"Numpad3", HostKey::keypad_3},    {"Numpad4", HostKey::keypad_4},         {"Numpad5", HostKey::keypad_5},
    {"Numpad6", HostKey::keypad_6},    {"Numpad7", HostKey::keypad_7},         {"Numpad8", HostKey::keypad_8},
    {"Numpad9", HostKey::keypad_9},    {"NumpadDecimal", HostKey::keypad_period},
    {"PrintScreen", HostKey::print_screen}, {"Pause", HostKey::pause},
};

bool one_ascii(const std::string& s) { return s.size() == 1 && s[0] >= 32 && s[0] < 127; }

// One UTF-8 character: a first byte and its continuation bytes only.
bool one_character(const std::string& s) {
  if (s.empty()) return false;
  for (std::size_t i = 1; i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return false;
  return true;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

KeyDown key_down_of(const PageKeyEvent& event) {
  KeyDown press;
  press.alt = event.alt;
  press.ctrl = event.ctrl;
  press.shift = event.shift;
  press.repeat = event.repeat;
  const std::string& code = event.code;
  for (const Named& n : kNamedKeys) {
    if (code == n.code) {
      press.key = n.key;
      // The keypad types digits with NumLock on, and is the cursor keys with it off.
      press.numlock = one_ascii(event.key);
      return press;
    }
  }
  if (code.size() >= 2 && code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
    const int n = std::atoi(code.c_str() + 1);
    if (n >= 1 && n <= 12 && code == "F" + std::to_string(n)) {
      press.key = static_cast<HostKey>(static_cast<int>(HostKey::f1) + n - 1);
      return press;
    }
  }
  // A key that types: the character its label stands for in the layout (as the window's
  // key code is), unshifted; the letter and digit keys by their place when the layout
  // gives no ASCII (Alt on some systems types other characters).
  char c = 0;
  if (code.size() == 4 && code.rfind("Key", 0) == 0) {
    c = one_ascii(event.key) && lower(event.key[0]) >= 'a' && lower(event.key[0]) <= 'z' ? lower(event.key[0])
                                                                                          : lower(code[3]);
  } else if (code.size() == 6 && code.rfind("Digit", 0) == 0) {
    c = code[5];
  } else if (code == "Minus") {
    c = '-';
  } else if (code == "Equal") {
    c = '=';
  } else if (code == "Space") {
    c = ' ';
  } else if (one_ascii(event.key)) {
    c = event.key[0];
  }
  if (c != 0) {
    press.key = HostKey::character;
    press.character = c;
  }
  return press;
}

KeyResult translate_page_key(const PageKeyEvent& event) {
  KeyResult out;
  translate_key_down(key_down_of(event), out);
  // A press that types has one character as its key; a longer key is a name
  // ("Enter", "F1", "ArrowUp", "Dead"), which types nothing.
  if (!event.alt && !event.ctrl && one_character(event.key)) translate_text(event.key.c_str(), out);
  return out;
}

}  // namespace pc::machine
