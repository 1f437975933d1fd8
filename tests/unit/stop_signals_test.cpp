// A stop signal ends the process even where the program waits in a call that never
// looks at the stop request again (a library waiting for an event that never comes):
// after the grace, with the signal's status and a word on stderr.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "control/run_control.h"

namespace pc::machine {
namespace {

TEST(StopSignals, AStopEndsTheProcessWhateverItWaitsIn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        install_stop_handlers();
        std::raise(SIGTERM);
        // A wait deaf to the request; bounded, so that a missing grace fails the test
        // with status 0 instead of hanging it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::_Exit(0);
      },
      testing::ExitedWithCode(143), "did not end within 5 s of the stop request");
}

}  // namespace
}  // namespace pc::machine
