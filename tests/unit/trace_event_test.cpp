// Trace lines as the game and the machine write them: the exact virtual time, numbers
// to the extremes, strings escaped byte for byte, and lines longer than an event's own
// room, each a whole line in the file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "clock/vclock.h"
#include "machine/machine.h"
#include "platform/trace.h"
#include "trace/trace_writer.h"

namespace pc::machine {
namespace {

namespace fs = std::filesystem;

TEST(TraceEvent, LinesHoldTheExactTimeNumbersAndEscapedBytes) {
  ScopedMachine machine;
  const fs::path path = fs::temp_directory_path() / ("vantu_trace_event_" + std::to_string(::getpid()) + ".jsonl");
  std::string error;
  for (bool watched : {true, false}) {
    TraceSettings settings;
    settings.watched = watched;
    ASSERT_TRUE(trace_open(path.string(), settings, error)) << error;
    spend_ns(1234 * kNsPerMs + 567 * kNsPerUs + 891);
    const std::string long_text(500, 'x');
    const int values[] = {0, -7, 2147483647};
    TraceEvent("num").num("zero", 0).num("neg", -42).num("min", LONG_MIN).num("max", LONG_MAX).emit();
    TraceEvent("str").str("s", "a\"b\\c\x01\x7f\xfc!").emit();
    TraceEvent("long").str("s", long_text.c_str()).nums("v", values, 3).real("r", 0.1f).emit();
    TraceEvent("never emitted").num("x", 1);
    trace_close();
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string t = (watched ? "1234.567" : "2469.135");
    EXPECT_EQ(ss.str(),
              "{\"t\":" + t + ",\"ev\":\"num\",\"zero\":0,\"neg\":-42,\"min\":" + std::to_string(LONG_MIN) +
                  ",\"max\":" + std::to_string(LONG_MAX) + "}\n" +
                  "{\"t\":" + t + ",\"ev\":\"str\",\"s\":\"a\\\"b\\\\c\\u0001\\u007f\\u00fc!\"}\n" +
                  "{\"t\":" + t + ",\"ev\":\"long\",\"s\":\"" + long_text + "\",\"v\":[0,-7,2147483647],\"r\":0.100000001}\n");
  }
  fs::remove(path);
}

// A window session's watcher reads the trace while the game plays: what has reached the
// file by then is whole lines, however the lines fall across the pieces written.
TEST(TraceEvent, AWatchedTraceReachesTheFileInWholeLinesAsItGoes) {
  ScopedMachine machine;
  const fs::path path = fs::temp_directory_path() / ("vantu_trace_watched_" + std::to_string(::getpid()) + ".jsonl");
  std::string error;
  ASSERT_TRUE(trace_open(path.string(), TraceSettings{}, error)) << error;
  // Lines of odd lengths, so that some piece ends in the middle of one.
  for (int n = 0; n < 300; ++n) TraceEvent("text").str("s", std::string(static_cast<std::size_t>(n % 37), 'a').c_str()).emit();
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string seen = ss.str();
  in.close();  // Windows removes no file that is open
  trace_close();
  ASSERT_GE(seen.size(), 4096u) << "a watcher would see nothing until the run ends";
  EXPECT_EQ(seen.back(), '\n') << "a watcher sees a torn line";
  std::istringstream lines(seen);
  for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind("{\"t\":", 0), 0u) << line;
  fs::remove(path);
}

}  // namespace
}  // namespace pc::machine
