// Placeholder until the window backend lands.
#include "backend.h"
namespace pc::machine {
std::unique_ptr<Backend> make_window_backend(const Options&) { return nullptr; }
}  // namespace pc::machine
