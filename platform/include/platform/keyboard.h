// The keyboard: a type-ahead buffer of key bytes, read one byte at a time.
// An extended key arrives as two bytes, 0 and then its scan code.
#pragma once

namespace pc {

// -1 while a key byte waits in the buffer, else 0; the byte stays queued.
int kbhit();
// Waits for a key byte and takes it, without echo.
int getch();
// As getch, with an echo that does not show on the graphics screen.
int getche();

}  // namespace pc
