// Holds back what libraries under SDL write straight to stderr while SDL probes for a
// sound or display system (the sound library's lines about missing cards, the
// display library's about its runtime folder): the program says what failed itself,
// in one line.
#pragma once

namespace pc::machine {

class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_fd_ = -1;
};

}  // namespace pc::machine
