// The program's entry: the machine layer parses the options and picks the backend,
// then runs the game.
#include "platform/program.h"
#include "shell.h"

int main(int argc, char** argv) { return pc::run_program(argc, argv, vantu6::game_main); }
