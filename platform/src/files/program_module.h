// The program's modules (the window's, the video's encoder): files beside the running
// program (a build tree keeps them there) or in the folder the package installs them to,
// opened only when a run needs them, so that no other run loads the libraries they need.
#pragma once

#include <string>

namespace pc::machine {

// The folder of the running program; empty when the system does not say.
std::string program_folder();

// Opens the module `file` (beside the program first, then in installed_dir when not
// null) and gives its entry point `entry`; the module stays open for the rest of the
// process. Null with the reason, naming the module as `what` ("the window backend"):
// it cannot be loaded, it has no such entry, or it is in neither place (the reason
// then says "WHAT (FILE) is not installed").
void* program_module_entry(const char* file, const char* installed_dir, const char* entry, const std::string& what,
                           std::string& reason);

}  // namespace pc::machine
