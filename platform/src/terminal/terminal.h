// The real terminal under the text screen: one key byte at a time in raw mode,
// and putting the terminal back as it was on every way out of the program.
#pragma once

namespace pc::machine {

// One byte typed at the terminal (stdin), without echo and without waiting for
// Enter. Raw mode is entered only for this read and left right after it, so a
// crash elsewhere never leaves the terminal raw. Returns -1 at once at the end
// of input, or when stdin cannot be read (closed, not open for reading), and
// when SIGINT or SIGTERM interrupts the wait (stop_requested() then says so).
// A key the terminal sends as an escape sequence (arrows, F1-F10, Home, End,
// Insert, Delete, Page Up/Down, Alt+letter or digit) gives two bytes, 0 and the
// PC's scan code, over two calls; Backspace gives 8, Enter 13, as on the PC.
// When stdin is not a terminal (a pipe, a file) the next byte is read as it is.
int terminal_read_key();

// Puts the terminal back: the settings saved before a raw read (if one is in
// progress) and the default text colour (if the text screen changed it).
// Async-signal-safe (only tcsetattr and write), idempotent; meant for a signal
// handler, an atexit hook and normal exit alike.
void terminal_restore();

// While the program is stopped (Ctrl-Z) the terminal is in its own mode; continued,
// a raw read in progress is raw again. Async-signal-safe, for those two handlers.
void terminal_pause();
void terminal_resume();

// The text screen tells the terminal layer that it wrote a colour sequence to
// the terminal on fd, so that terminal_restore resets the colour there.
void terminal_note_colour_set(int fd);
// Whether a colour has been noted since the last terminal_restore.
bool terminal_colour_noted();

}  // namespace pc::machine
