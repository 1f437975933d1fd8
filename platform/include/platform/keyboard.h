// The keyboard: a type-ahead buffer of key bytes, read one byte at a time.
// An extended key arrives as two bytes, 0 and then its scan code.
#pragma once

namespace pc {

// Key bytes as getch returns them. An extended key reads as 0 and then its scan code.
constexpr int KEY_EXTENDED = 0;
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_TAB = 9;
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESC = 27;

// Scan codes of extended keys: the byte after KEY_EXTENDED.
constexpr int SCAN_SHIFT_TAB = 15;
constexpr int SCAN_F1 = 59;          // F1..F10: 59..68
constexpr int SCAN_HOME = 71;
constexpr int SCAN_UP = 72;
constexpr int SCAN_PAGE_UP = 73;
constexpr int SCAN_LEFT = 75;
constexpr int SCAN_RIGHT = 77;
constexpr int SCAN_END = 79;
constexpr int SCAN_DOWN = 80;
constexpr int SCAN_PAGE_DOWN = 81;
constexpr int SCAN_INSERT = 82;
constexpr int SCAN_DELETE = 83;
constexpr int SCAN_SHIFT_F1 = 84;    // Shift+F1..F10: 84..93
constexpr int SCAN_CTRL_F1 = 94;     // Ctrl+F1..F10: 94..103
constexpr int SCAN_ALT_F1 = 104;     // Alt+F1..F10: 104..113
constexpr int SCAN_ALT_F10 = 113;
constexpr int SCAN_ALT_1 = 120;      // Alt+1..Alt+9: 120..128
constexpr int SCAN_ALT_0 = 129;
constexpr int SCAN_ALT_MINUS = 130;
constexpr int SCAN_ALT_EQUALS = 131;
constexpr int SCAN_F11 = 133;
constexpr int SCAN_F12 = 134;

// -1 while a key byte waits in the buffer, else 0; the byte stays queued.
int kbhit();
// Waits for a key byte and takes it, without echo.
int getch();
// As getch, with an echo that does not show on the graphics screen.
int getche();

}  // namespace pc
