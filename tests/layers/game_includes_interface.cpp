// The control of the layer probes: a game file that includes the interface builds.
#include "interface.h"

namespace vantu6 {
int layer_probe_control() { return getmaxy(); }
}  // namespace vantu6
