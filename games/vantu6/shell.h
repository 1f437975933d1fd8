// The program shell: start-up, the dispatch loop, the main menu, the about screen,
// and the two presentation sequences it calls.
#pragma once

namespace vantu6 {

void game_main();   // the game's main: everything after the options
void initiate();
int menu();
void about_screen();
void game_op();     // the opening, ending with the lock-on game
void lockon_game(); // the rest of game_op after the "Vs" card
void shutdown();    // the closing sequence

}  // namespace vantu6
