// A game file that includes SDL: the game's target has no SDL on its include path.
#include <SDL.h>

int layer_probe_sdl() { return SDL_GetTicks() != 0; }
