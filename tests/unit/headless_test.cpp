// The headless backend under a small stand-in for the game: scripted keys arrive at
// their virtual times, wait lines fire when the game waits, the buffer bound holds,
// and every run ends by itself (end of input, --max-ms, the idle limit, a signal).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "clock/vclock.h"
#include "control/run_control.h"
#include "graphics/screen.h"
#include "keyboard/key_queue.h"
#include "machine/backend.h"
#include "machine/machine.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "png_snapshot.h"
#include "run/command_line.h"
#include "script/key_script.h"
#include "script/recorder.h"

namespace pc::machine {
namespace {

constexpr std::uint64_t kMs = 1'000'000;

class HeadlessTest : public ::testing::Test {
 protected:
  // Runs game under the headless backend with the script and options on a fresh
  // machine, which stays current after the run; the exit status.
  int run(const std::string& script_text, const std::function<void()>& game, Options o = Options{}) {
    std::string error;
    EXPECT_TRUE(parse_key_script(script_text, "keys.txt", script_, error)) << error;
    machine_.renew();
    o.headless = true;
    set_options(o);
    set_loaded_key_script(&script_);
    auto backend = make_headless_backend(o);
    set_current_backend(backend.get());
    int status = 0;
    try {
      game();
    } catch (const RunEnded& e) {
      status = e.status;
    }
    backend->finish();
    set_current_backend(nullptr);
    return status;
  }

  struct Got {
    int byte;
    std::uint64_t t_ns;
  };
  // getch until the run ends, noting each byte and when it was read.
  std::function<void()> read_all(std::vector<Got>& got) {
    return [&got] {
      for (;;) {
        const int b = pc::getch();
        got.push_back(Got{b, now_ns()});
      }
    };
  }

  KeyScript script_;
  ScopedMachine machine_;
};

TEST_F(HeadlessTest, KeysArriveAtTheirTimesAndGetchJumpsToThem) {
  std::vector<int> seen;
  std::uint64_t first_seen_ns = 0;
  const int status = run("100 a\n+50 b c\n300 Up\n", [&] {
    pc::delay(99);
    seen.push_back(pc::kbhit());  // 99 ms: not yet
    pc::delay(1);
    seen.push_back(pc::kbhit());  // 100 ms: there
    first_seen_ns = now_ns();
    for (;;) seen.push_back(pc::getch());
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(seen, (std::vector<int>{0, -1, 'a', 'b', 'c', 0, 72}));
  EXPECT_EQ(first_seen_ns / kMs, 100u);
  // getch waited for b and c until 150 ms and for Up until 300 ms, then the input ended.
  EXPECT_GE(now_ns(), 300 * kMs);
  EXPECT_LT(now_ns(), 301 * kMs);
}

TEST_F(HeadlessTest, GetchReturnsAtTheScriptedMomentExactly) {
  std::vector<Got> got;
  EXPECT_EQ(run("250.5 x\n+1000 y\n", read_all(got)), 0);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].t_ns, 250 * kMs + 500'000);
  EXPECT_EQ(got[1].t_ns, 1250 * kMs + 500'000);
}

TEST_F(HeadlessTest, WaitLinesFireOnlyWhenTheGameWaitsWithAnEmptyBuffer) {
  struct Case {
    const char* name;
    const char* script;
    std::vector<int> bytes;
    std::vector<std::uint64_t> at_ms;
  };
  const Case cases[] = {
      // The wait line waits for the earlier timed line, then fires at the next empty getch.
      {"after a timed line", "500 a\nwait b\n", {'a', 'b'}, {500, 500}},
      // Keys already in the buffer are read first; the wait fires when it is empty.
      {"behind queued keys", "0 a b\nwait c\n", {'a', 'b', 'c'}, {0, 0, 0}},
      // A relative time after a wait line counts from the moment the wait fired.
      {"relative after wait", "200 a\nwait b\n+30 c\nwait d\n", {'a', 'b', 'c', 'd'}, {200, 200, 230, 230}},
      // A wait line with only a snapshot lets the next line follow.
      {"two waits", "wait x\nwait y\n", {'x', 'y'}, {0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<Got> got;
    EXPECT_EQ(run(c.script, read_all(got)), 0) << c.name;
    ASSERT_EQ(got.size(), c.bytes.size()) << c.name;
    for (std::size_t n = 0; n < got.size(); ++n) {
      EXPECT_EQ(got[n].byte, c.bytes[n]) << c.name << " #" << n;
      EXPECT_EQ(got[n].t_ns / kMs, c.at_ms[n]) << c.name << " #" << n;
    }
  }
}

TEST_F(HeadlessTest, AWaitLineNeverFiresForAGameThatOnlyPolls) {
  int hits = 0;
  Options o;
  o.max_ms = 1000;
  const int status = run("wait x\n", [&] {
    for (;;) {
      pc::delay(20);
      if (pc::kbhit()) ++hits;
    }
  }, o);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(hits, 0);
}

TEST_F(HeadlessTest, AFullBufferDropsTheRest) {
  std::string line = "0";
  for (char c = 'a'; c <= 't'; ++c) line += std::string(" ") + c;  // 20 keys at once
  std::vector<Got> got;
  EXPECT_EQ(run(line + "\n", read_all(got)), 0);
  ASSERT_EQ(got.size(), static_cast<std::size_t>(kTypeAheadKeys));
  for (int n = 0; n < kTypeAheadKeys; ++n) EXPECT_EQ(got[n].byte, 'a' + n);
}

TEST_F(HeadlessTest, AnExtendedKeyTakesOneSlotAndReadsAsTwoBytes) {
  std::string line = "0";
  for (int n = 0; n < 16; ++n) line += " Down";
  std::vector<Got> got;
  EXPECT_EQ(run(line + "\n", read_all(got)), 0);
  ASSERT_EQ(got.size(), static_cast<std::size_t>(2 * kTypeAheadKeys));
  for (std::size_t n = 0; n < got.size(); n += 2) {
    EXPECT_EQ(got[n].byte, 0);
    EXPECT_EQ(got[n + 1].byte, 80);
  }
}

TEST_F(HeadlessTest, MaxMsEndsTheRunWithThree) {
  Options o;
  o.max_ms = 50;
  std::vector<Got> got;
  // Waiting for a key that comes after the limit stops at the limit, not at the key.
  EXPECT_EQ(run("10 a\n5000 b\n", read_all(got), o), 3);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].byte, 'a');
  EXPECT_EQ(now_ns(), 50 * kMs);

  // A game busy in delays is stopped too.
  int loops = 0;
  EXPECT_EQ(run("", [&] {
    for (;;) {
      pc::delay(30);
      ++loops;
    }
  }, o), 3);
  EXPECT_EQ(loops, 1);
}

TEST_F(HeadlessTest, AGameThatNeverWaitsStopsAtTheIdleLimit) {
  long frames = 0;
  const int status = run("0 x\n", [&] {
    for (;;) {
      pc::delay(20);
      if (pc::kbhit()) pc::getch();
      ++frames;
    }
  });
  EXPECT_EQ(status, 3);
  // 600 virtual seconds after the last scripted key, whatever the frame rate.
  EXPECT_GE(now_ns(), 600'000 * kMs);
  EXPECT_LT(now_ns(), 600'100 * kMs);
  EXPECT_GT(frames, 29'000);
}

TEST_F(HeadlessTest, AStopSignalEndsTheRunAtTheNextSyncPoint) {
  // A stop request belongs to the process and stays: each run is a child of its own,
  // which reports how its run ended.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    int sig;
    const char* ended;
  };
  for (const Case c : {Case{SIGINT, "ended with 130 after [0-3] delays"},
                       Case{SIGTERM, "ended with 143 after [0-3] delays"}}) {
    EXPECT_EXIT(
        {
          install_stop_handlers();
          int delays_after = 0;
          const int status = run("", [&] {
            std::raise(c.sig);
            for (;;) {
              pc::delay(5);
              ++delays_after;
            }
          });
          std::fprintf(stderr, "ended with %d after %d delays\n", status, delays_after);
          std::_Exit(0);
        },
        testing::ExitedWithCode(0), c.ended);
  }
  // A game waiting for a key with no more input to come is stopped as well.
  EXPECT_EXIT(
      {
        install_stop_handlers();
        const int status = run("100000 x\n", [&] {
          std::raise(SIGINT);
          pc::getch();
        });
        std::fprintf(stderr, "ended with %d at %llu ms\n", status,
                     static_cast<unsigned long long>(now_ns() / kMs));
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "ended with 130 at [0-9]{1,2} ms");
}

TEST_F(HeadlessTest, ARecordingReplaysTheSameKeysAtTheSameTimes) {
  char dir_template[] = "/tmp/vantu6-headless-XXXXXX";
  const std::string dir = mkdtemp(dir_template);
  const std::string path = dir + "/rec.txt";
  std::string error;

  std::vector<Got> first;
  // Wait lines become plain times in the recording; odd keys keep their exact bytes.
  EXPECT_EQ(run("12.25 a byte:35 Alt+X\nwait Enter\n+7 ext:71 Space\n", [&] {
    ASSERT_TRUE(record_open(path, 4242, error)) << error;
    for (;;) {
      pc::delay(3);
      while (pc::kbhit()) first.push_back(Got{pc::getch(), now_ns()});
      if (now_ns() > 20 * kMs) first.push_back(Got{pc::getch(), now_ns()});
    }
  }), 0);
  ASSERT_TRUE(record_close(error)) << error;

  KeyScript replay;
  ASSERT_TRUE(load_key_script(path, replay, error)) << error;
  EXPECT_EQ(replay.seed, 4242u);
  for (const ScriptLine& l : replay.lines) EXPECT_NE(l.when, ScriptWhen::wait);

  std::vector<Got> second;
  script_ = replay;
  machine_.renew();
  set_loaded_key_script(&script_);
  Options o;
  o.headless = true;
  auto backend = make_headless_backend(o);
  set_current_backend(backend.get());
  try {
    for (;;) {
      pc::delay(3);
      while (pc::kbhit()) second.push_back(Got{pc::getch(), now_ns()});
      if (now_ns() > 20 * kMs) second.push_back(Got{pc::getch(), now_ns()});
    }
  } catch (const RunEnded& e) {
    EXPECT_EQ(e.status, 0);
  }
  ASSERT_EQ(first.size(), second.size());
  ASSERT_EQ(first.size(), 8u);  // a # 0 45, then 13 from the wait line, then 0 71 32
  for (std::size_t n = 0; n < first.size(); ++n) {
    EXPECT_EQ(first[n].byte, second[n].byte) << n;
    EXPECT_EQ(first[n].t_ns, second[n].t_ns) << n;
  }
  std::remove(path.c_str());
  rmdir(dir.c_str());
}

// The colour of the top-left pixel of a PNG file, 0xRRGGBB; -1 when it cannot be read.
long top_left_rgb(const std::string& path) {
  harness::Snapshot shot;
  if (!shot.load(path)) return -1;
  if (shot.width != 640 || shot.height != 480) return -2;
  return static_cast<long>(shot.rgb_at(0, 0));
}

TEST_F(HeadlessTest, SnapshotsShowTheScreenAtTheirMoments) {
  char dir_template[] = "/tmp/vantu6-headless-XXXXXX";
  const std::string dir = mkdtemp(dir_template);
  Options o;
  o.snaps = {SnapRequest{false, 150 * kNsPerMs, dir + "/at150.png"},
             SnapRequest{false, 50 * kNsPerMs, dir + "/at50.png"}, SnapRequest{true, 0, dir + "/end.png"}};
  const int status = run("120 snap:" + dir + "/line120.png\nwait snap:" + dir + "/waiting.png\n", [&] {
    screen().graphics_mode = true;  // in text mode a snapshot is the text screen
    screen().set(0, 0, 4);
    pc::delay(100);
    screen().set(0, 0, 2);
    pc::delay(100);
    screen().set(0, 0, 9);
    pc::getch();  // the wait line fires here, with no key: the input ends
  }, o);
  // What the game drew after its last wait is in the end snapshot.
  screen().set(0, 0, 0);
  screen().graphics_mode = false;
  EXPECT_EQ(status, 0);
  EXPECT_EQ(top_left_rgb(dir + "/at50.png"), static_cast<long>(palette_rgb(4)));
  EXPECT_EQ(top_left_rgb(dir + "/line120.png"), static_cast<long>(palette_rgb(2)));
  EXPECT_EQ(top_left_rgb(dir + "/at150.png"), static_cast<long>(palette_rgb(2)));
  EXPECT_EQ(top_left_rgb(dir + "/waiting.png"), static_cast<long>(palette_rgb(9)));
  EXPECT_EQ(top_left_rgb(dir + "/end.png"), static_cast<long>(palette_rgb(9)));
  for (const char* f : {"/at50.png", "/line120.png", "/at150.png", "/waiting.png", "/end.png"})
    std::remove((dir + f).c_str());
  rmdir(dir.c_str());
}

TEST_F(HeadlessTest, ASnapshotThatCannotBeWrittenFailsTheRun) {
  char dir_template[] = "/tmp/vantu6-headless-XXXXXX";
  const std::string dir = mkdtemp(dir_template);
  Options o;
  o.snaps = {SnapRequest{false, 10 * kNsPerMs, dir + "/gone/a.png"}};
  EXPECT_FALSE(output_failed());
  EXPECT_EQ(run("", [] { pc::delay(20); }, o), 0);
  EXPECT_TRUE(output_failed());
  rmdir(dir.c_str());
}

TEST_F(HeadlessTest, ARecordingToAnUnwritablePlaceIsRefusedAtOnce) {
  std::string error;
  EXPECT_FALSE(record_open("/nonexistent/rec.txt", 1, error));
  EXPECT_NE(error.find("/nonexistent/rec.txt"), std::string::npos) << error;
  EXPECT_FALSE(record_on());
}

}  // namespace
}  // namespace pc::machine
