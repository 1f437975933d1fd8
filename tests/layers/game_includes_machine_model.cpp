// A game file that reaches into the machine model: the game sees only the interface.
#include "clock/vclock.h"

int layer_probe_machine_model() { return 0; }
