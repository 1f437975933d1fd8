// Placeholder bodies until the program shell lands.
#include "shell.h"
namespace vantu6 {
void game_main() {}
}  // namespace vantu6
