// The program's frame: options, the chosen backend, and the end of the run.
#pragma once

#include <cstdint>

namespace pc {

// The icon the window shows: side x side pixels of 0xAARRGGBB, kept by the caller for
// the whole run. Given before run_program; without it the window has the desktop's default.
void set_window_icon(const std::uint32_t* argb, int side_px);

// Parses the command line, opens the chosen backend, runs game_main and returns
// the process exit status (0 normal end, 1 halt after a start-up error, 2 usage
// error, 3 --max-ms reached, 130/143 on SIGINT/SIGTERM).
int run_program(int argc, char** argv, void (*game_main)());

// --skip-opening: a test and demo aid that starts at the main menu.
bool skip_opening();

// Ends the program at once with the given exit status (the game's halt).
[[noreturn]] void halt(int status);

}  // namespace pc
