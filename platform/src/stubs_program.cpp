// Placeholder until the program frame and the headless backend land.
#include "platform/program.h"
#include "backend.h"
#include "options.h"
namespace pc {
namespace machine {
const Options& options() { static Options o; return o; }
std::unique_ptr<Backend> make_headless_backend(const Options&) { return nullptr; }
}  // namespace machine
int run_program(int, char**, void (*game_main)()) {
  try { game_main(); } catch (const machine::RunEnded& e) { return e.status; }
  return 0;
}
bool skip_opening() { return machine::options().skip_opening; }
void halt(int status) { throw machine::RunEnded{status}; }
}  // namespace pc
