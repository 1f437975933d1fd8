// Whether an output stream is a terminal (colours and glyphs are sent as a terminal
// shows them) or a pipe or a file (the bytes as they are). The web builds answer
// from the host, since their C library takes every standard stream for a terminal.
#pragma once

namespace pc::machine {

bool fd_is_terminal(int fd);

}  // namespace pc::machine
