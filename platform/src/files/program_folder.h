// The folder the running program was started from: where its modules are looked for
// first (a build tree keeps them beside the program).
#pragma once

#include <string>

namespace pc::machine {

// The folder of the running program; empty when the system does not say.
std::string program_folder();

}  // namespace pc::machine
