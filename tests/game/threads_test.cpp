// Games in threads of one process: every demo of tests/demos/ played at the same time,
// each on a thread of its own through run_program, must give the trace, the sound and
// the snapshots it gave when it was recorded in a process of its own. The machine's
// state and the game's own variables are each thread's, so the games share nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "demo_corpus.h"
#include "harness.h"
#include "platform/program.h"
#include "shell.h"

namespace {

using demo_corpus::Demo;
using demo_corpus::Digests;

struct Played {
  int status = -1;
  std::string trace_file, wav_file;
};

// One game on the calling thread, as the program's main runs it.
int play(const Demo& demo, const std::string& dir, Played& out) {
  out.trace_file = dir + "/" + demo.name + ".trace.jsonl";
  out.wav_file = dir + "/" + demo.name + ".wav";
  std::vector<std::string> args = {
      "vantu6",  "--headless",   "--input", demo_corpus::demos_dir() + "/" + demo.name + ".keys",
      "--trace", out.trace_file, "--wav",   out.wav_file};
  args.insert(args.end(), demo.args.begin(), demo.args.end());
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return pc::run_program(static_cast<int>(args.size()), argv.data(), vantu6::game_main);
}

// Standard output into a file of the test's folder while the games write their closing
// text there all at once, so that the log stays readable.
class StdoutToFile {
 public:
  explicit StdoutToFile(const std::string& path) {
    std::fflush(stdout);
    saved_ = ::dup(STDOUT_FILENO);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      ::dup2(fd, STDOUT_FILENO);
      ::close(fd);
    }
  }
  ~StdoutToFile() {
    std::fflush(stdout);
    if (saved_ >= 0) {
      ::dup2(saved_, STDOUT_FILENO);
      ::close(saved_);
    }
  }
  StdoutToFile(const StdoutToFile&) = delete;
  StdoutToFile& operator=(const StdoutToFile&) = delete;

 private:
  int saved_ = -1;
};

// The process's current folder, back to what it was at the end of the scope.
class InFolder {
 public:
  explicit InFolder(const std::string& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InFolder() { std::filesystem::current_path(old_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path old_;
};

TEST(GamesInThreads, EveryDemoAtOnceGivesItsRecordedRun) {
  const std::vector<Demo> demos = demo_corpus::list();
  ASSERT_GE(demos.size(), 2u) << "two games at least, to be played at once";
  // The snapshots land in the current folder, the closing reads the information file there.
  const std::string dir = harness::scratch_dir();
  std::filesystem::copy_file(std::string(VANTU_SOURCE_DIR) + "/aboutond.txt", dir + "/aboutond.txt");
  const InFolder in_dir(dir);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<Played> played(demos.size());
    {
      const StdoutToFile quiet(dir + "/stdout.txt");
      std::vector<std::thread> threads;
      for (std::size_t n = 0; n < demos.size(); ++n)
        threads.emplace_back([&, n] { played[n].status = play(demos[n], dir, played[n]); });
      for (std::thread& t : threads) t.join();
    }
    for (std::size_t n = 0; n < demos.size(); ++n) {
      const Demo& demo = demos[n];
      SCOPED_TRACE(demo.name);
      const std::string base = demo_corpus::demos_dir() + "/" + demo.name;
      const Digests want = demo_corpus::read_digests(base + ".digest");
      ASSERT_FALSE(want.empty()) << base << ".digest";
      ASSERT_EQ(played[n].status, 0);
      const std::string trace = harness::read_file(played[n].trace_file);
      if (demo_corpus::fnv(trace) != want.at("trace"))
        ADD_FAILURE() << "the trace differs; "
                      << demo_corpus::first_difference(
                             demo_corpus::lines_of(demo_corpus::gunzip_file(base + ".trace.gz")),
                             demo_corpus::lines_of(trace));
      EXPECT_EQ(demo_corpus::fnv(harness::read_file(played[n].wav_file)), want.at("wav")) << "the sound differs";
      for (const auto& [what, digest] : want) {
        if (what.rfind("snap ", 0) != 0) continue;
        const std::string file = dir + "/" + what.substr(5);
        EXPECT_EQ(demo_corpus::picture_digest(file), digest) << what << " differs";
        std::filesystem::remove(file);
      }
    }
  }
}

}  // namespace
