// The program's start-up and the dispatch loop between the menu, the stage runs,
// the about screen and the closing sequence.
#include "interface.h"
#include "platform/program.h"
#include "shell.h"
#include "stage.h"
#include "state.h"

namespace vantu6 {

namespace {

// The stage state lives for the whole program run: what a stage run does not reset
// carries over into the next one. One per thread, as the game's other variables.
constinit thread_local StageState state;

}  // namespace

// Enters the graphics mode and seeds the generator; halts when the graphics cannot start.
void initiate() {
  int gdriver = DETECT;
  int gmode = 0;
  initgraph(&gdriver, &gmode, "");
  const int errorcode = graphresult();
  if (errorcode != grOk) {
    // Still in text mode: the message goes to the text screen, then one key and the halt.
    printf("Graphics error: %s\n", grapherrormsg(errorcode));
    printf("Press any key to halt:");
    getch();
    pc::halt(1);
  }
  randomize();
}

void game_main() {
  initiate();
  set_program_start(state);
  if (!pc::skip_opening()) game_op();

  do {
    switch (menu()) {
      case 0:
        do {
          stage_run(state);
        } while (state.ans == 'y' || state.ans == 'Y');
        break;
      case 1:
        state.quit = 1;
        break;
      case 2:
        about_screen();
        break;
      default:  // 999 from x, 0 never: an unknown choice only brings the menu back
        break;
    }
  } while (state.quit != 1);

  shutdown();
  pc::trace_phase("end");
}

}  // namespace vantu6
