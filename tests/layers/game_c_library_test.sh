#!/usr/bin/env bash
# The game reaches the console, files, keyboard, clock and random numbers only through
# the interface, and ends the program only by halt: its library calls none of the C
# library's routines that the interface stands in for (a std::printf would write past the
# graphics console, a ::rand would break the seeded draws, a std::exit would leave the
# trace, the recording and the terminal unfinished). The game's unqualified calls find the interface's names; this
# catches a qualified or stray call that the compiler would accept.
#   game_c_library_test.sh GAME_LIBRARY
set -u
lib=$1
command -v nm >/dev/null || { echo "SKIP: nm is not installed"; exit 77; }
names='printf|fprintf|vprintf|vfprintf|puts|putchar|putc|fputc|fputs|fwrite|fopen|fclose|fgetc|getc|fgets|fread|getchar|rand|srand|random|srandom|rand_r|time|clock|sleep|usleep|nanosleep|exit|_exit|_Exit|quick_exit|abort'
found=$(nm -u "$lib" | awk '{print $NF}' | grep -E "^(__)?($names)(_chk)?(@.*)?$" | sort -u)
if [ -n "$found" ]; then
  echo "FAIL: the game calls the C library's own routines instead of the interface's:"
  echo "$found"
  exit 1
fi
echo "PASS: the game calls none of the C library routines the interface stands in for"
