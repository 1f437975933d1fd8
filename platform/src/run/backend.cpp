// The backend in use.
#include "run/backend.h"

namespace pc::machine {
namespace {
Backend* g_backend = nullptr;
}

Backend* current_backend() { return g_backend; }
void set_current_backend(Backend* backend) { g_backend = backend; }

}  // namespace pc::machine
