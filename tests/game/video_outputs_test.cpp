// The video as an output of the run, under the rules every output keeps: its command
// line's mistakes are usage errors, a link is written through, a FIFO gets the video as
// it is made, a device is written, a folder or a missing folder or a file another output
// names is refused, a full disk is status 4, and a stop signal leaves a video that plays
// up to the stop.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "child_run.h"
#include "harness.h"
#include "video_reader.h"

namespace {

bool is_link(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

TEST(VideoOutputs, TheCommandLinesMistakesAreUsageErrors) {
  const std::string dir = harness::scratch_dir();
  ::mkdir((dir + "/folder.webm").c_str(), 0755);
  // A name that reaches the trace (the harness writes trace.jsonl beside the keys).
  struct Case {
    std::vector<std::string> args;
    std::string message;  // a part of the one line on stderr
  };
  const Case cases[] = {
      {{"--video", "run.avi"}, "must end in .webm (VP9 and Opus), .mp4 (H.264 and AAC) or .mkv"},
      {{"--video", "run"}, "must end in .webm"},
      {{"--video", "run.mkv"}, "add --video-lossless"},
      {{"--video", "run.webm", "--video-lossless"}, "--video-lossless writes a .mkv file"},
      {{"--video", "run.webm", "--video-scale", "0"}, "--video-scale wants a whole factor 1..4, not '0'"},
      {{"--video", "run.webm", "--video-scale", "5"}, "--video-scale wants a whole factor 1..4, not '5'"},
      {{"--video", "run.webm", "--video-scale", "two"}, "--video-scale wants a whole factor 1..4"},
      {{"--video-scale", "2"}, "--video-scale works with --video only"},
      {{"--video-lossless"}, "--video-lossless works with --video only"},
      {{"--video", dir + "/folder.webm"}, "cannot write the video " + dir + "/folder.webm: it is a folder"},
      {{"--video", "/nonexistent/run.webm"}, "cannot write the video /nonexistent/run.webm: no folder /nonexistent"},
      {{"--video", "./run.webm", "--wav", "run.webm"}, "the video ./run.webm and the WAV file run.webm are one file"},
      {{"--video", "run.mp4", "--record", "./run.mp4"}, " and the recording ./run.mp4 are one file"},
      {{"--video", "run.webm", "--snap", "end:run.webm"}, " are one file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const harness::Run run = harness::run_vantu6("wait Esc\n", c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_TRUE(run.trace.empty()) << "the game started";
  }

  // The trace's own file under another name, through a link.
  const harness::Run first = harness::run_vantu6("wait Esc\n", {"--skip-opening"});
  ASSERT_EQ(::symlink((first.dir + "/trace.jsonl").c_str(), (dir + "/trace.webm").c_str()), 0);
  child_run::Spec spec;
  spec.args = {"--headless", "--input",          first.dir + "/keys.txt", "--trace", first.dir + "/trace.jsonl",
               "--video",    dir + "/trace.webm"};
  child_run::Result r = child_run::run(spec);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("/trace.webm and the trace file "), std::string::npos) << r.err;

  // Only headless runs make videos, and only the command line asks for one.
  spec.args = {"--video", dir + "/run.webm"};
  r = child_run::run(spec);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--video works with --headless only"), std::string::npos) << r.err;
  harness::write_file(dir + "/settings.ini", "video = " + dir + "/run.webm\n");
  spec.args = {"--headless", "--config", dir + "/settings.ini", "--input", first.dir + "/keys.txt"};
  r = child_run::run(spec);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("'video' is for the command line only, not a setting"), std::string::npos) << r.err;
}

// Runs the program in dir with args, with a thread reading fifo (when not empty) to its
// end the while; the status and what came through the FIFO.
int run_with_reader(const std::string& dir, const std::vector<std::string>& args, const std::string& fifo,
                    std::string& through) {
  std::thread reader;
  if (!fifo.empty()) {
    reader = std::thread([&] {
      const int fd = ::open(fifo.c_str(), O_RDONLY);
      if (fd < 0) return;
      char buf[65536];
      for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) through.append(buf, static_cast<std::size_t>(n));
      ::close(fd);
    });
  }
  child_run::Spec spec;
  spec.args = args;
  spec.cwd = dir;
  const child_run::Result r = child_run::run(spec);
  if (reader.joinable()) reader.join();
  if (r.status != 0 && r.status != 3) ADD_FAILURE() << r.err;
  return r.status;
}

TEST(VideoOutputs, ALinkAFifoAndADeviceAreWrittenWhereTheyAre) {
  struct Case {
    const char* what;
    const char* name;  // the video's name in the run's folder
  };
  const Case cases[] = {
      {"a link to a new name", "link.webm"},
      {"a link to a video there", "old_link.mkv"},
      {"a FIFO, an MP4 then in fragments", "pipe.mp4"},
      {"a FIFO, a WebM", "pipe.webm"},
      {"a device of the test's own", "null.webm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = harness::scratch_dir();
    harness::write_file(dir + "/keys.txt", "wait Esc\n");
    const std::string video = dir + "/" + c.name;
    std::string fifo, target;
    const std::string what = c.what;
    if (what.rfind("a link", 0) == 0) {
      target = dir + "/target" + std::string(c.name).substr(std::string(c.name).find('.'));
      if (what == "a link to a video there") harness::write_file(target, "an older video");
      ASSERT_EQ(::symlink(target.c_str(), video.c_str()), 0);
    } else if (what.rfind("a FIFO", 0) == 0) {
      ASSERT_EQ(::mkfifo(video.c_str(), 0644), 0);
      fifo = video;
    } else {
      // The null device's numbers, as a node of the test's own in its folder.
      if (::mknod(video.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        GTEST_LOG_(INFO) << "no device node could be made here (not root?): case skipped";
        continue;
      }
    }
    std::vector<std::string> args = {"--headless", "--skip-opening", "--seed",        "1", "--input", "keys.txt",
                                     "--max-ms",   "3000",           "--video-scale", "1", "--video", c.name};
    if (what == "a link to a video there") args.push_back("--video-lossless");
    std::string through;
    EXPECT_EQ(run_with_reader(dir, args, fifo, through), 3);

    struct stat st {};
    ASSERT_EQ(::lstat(video.c_str(), &st), 0) << "the name is gone";
    if (!target.empty()) {
      EXPECT_TRUE(is_link(video)) << "the link was replaced";
      const harness::VideoFile v = harness::read_video(target);
      ASSERT_TRUE(v.opened) << v.error;
      EXPECT_NEAR(v.frames, 3.0 * 59.94, 2);
    } else if (!fifo.empty()) {
      EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was replaced";
      const std::string got = dir + "/through" + std::string(c.name).substr(std::string(c.name).find('.'));
      harness::write_file(got, through);
      const harness::VideoFile v = harness::read_video(got);
      ASSERT_TRUE(v.opened) << v.error;
      EXPECT_NEAR(v.frames, 3.0 * 59.94, 2);
      EXPECT_GT(v.samples.size(), 48'000u * 29 / 10);
      if (what.find("MP4") != std::string::npos) {
        EXPECT_NE(through.find("moof"), std::string::npos) << "not a fragmented MP4";
      }
    } else {
      EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device was replaced";
    }
  }
}

// A run cut by the disk: a file-size limit (RLIMIT_FSIZE) or a full file system of the
// test's own. The run goes on to its end, says why the video is missing, and ends with 4.
TEST(VideoOutputs, AVideoTheDiskRefusesIsReportedWithFour) {
  const std::string full = harness::scratch_dir() + "/full";
  ::mkdir(full.c_str(), 0755);
  const bool tmpfs = ::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=256k") == 0;
  if (tmpfs) {
    std::ofstream filler(full + "/filler", std::ios::binary);
    const std::string block(4096, 'x');
    for (int n = 0; n < 64 && filler.write(block.data(), block.size()); ++n) {
    }
  } else {
    GTEST_LOG_(INFO) << "no tmpfs could be mounted (not root?): the full file system is not tried";
  }
  for (const bool on_tmpfs : {false, true}) {
    if (on_tmpfs && !tmpfs) continue;
    SCOPED_TRACE(on_tmpfs ? "a full file system" : "past the file-size limit");
    const std::string dir = harness::scratch_dir();
    harness::write_file(dir + "/keys.txt", "wait Esc\n");
    const std::string video = (on_tmpfs ? full : dir) + "/run.webm";
    // The limit for the shell's children only: the test's own files are not cut.
    const std::string limit = on_tmpfs ? "" : "ulimit -f 400; ";
    const std::string cmd = "cd " + dir + " && " + limit + "exec " + VANTU6_BINARY +
                            " --headless --skip-opening --seed 1 --input keys.txt --max-ms 8000 --trace t.jsonl"
                            " --video " +
                            video + " 2>err.txt";
    const int raw = std::system(("sh -c '" + cmd + "'").c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 4);
    const std::string err = harness::read_file(dir + "/err.txt");
    EXPECT_NE(err.find("cannot write the video " + video + ": "), std::string::npos) << err;
    EXPECT_NE(err.find(on_tmpfs ? "No space left on device" : "File too large"), std::string::npos) << err;
    // Nothing half-made is left, and the run itself went to its end.
    struct stat st {};
    EXPECT_NE(::stat(video.c_str(), &st), 0) << "a broken video was left";
    EXPECT_NE(harness::read_file(dir + "/t.jsonl").find("\"name\":\"closing\""), std::string::npos);
  }
  if (tmpfs) ::umount(full.c_str());
}

TEST(VideoOutputs, AStopSignalLeavesAVideoThatPlaysToTheStop) {
  for (const char* name : {"run.webm", "run.mp4", "run.mkv"}) {
    SCOPED_TRACE(name);
    const std::string dir = harness::scratch_dir();
    harness::write_file(dir + "/keys.txt", "wait Enter\n");
    const std::string trace = dir + "/trace.jsonl";
    // The stage polls for keys for ever; the limit is far beyond the test's patience.
    const pid_t pid = fork();
    if (pid == 0) {
      if (::chdir(dir.c_str()) != 0) _exit(126);
      const int err = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(err, 2);
      const int out = ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(out, 1);
      const bool lossless = std::string(name).find(".mkv") != std::string::npos;
      execl(VANTU6_BINARY, VANTU6_BINARY, "--headless", "--skip-opening", "--seed", "1", "--input", "keys.txt",
            "--trace", "trace.jsonl", "--max-ms", "900000000", "--video-scale", "1", "--video", name,
            lossless ? "--video-lossless" : nullptr, nullptr);
      _exit(127);
    }
    // A few seconds of the stage in the trace: frames are being made.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto lines = [&] {
      const std::string text = harness::read_file(trace);
      return std::count(text.begin(), text.end(), '\n');
    };
    while (std::chrono::steady_clock::now() < give_up && lines() < 100)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ::kill(pid, SIGTERM);
    int wstatus = 0;
    ::waitpid(pid, &wstatus, 0);
    ASSERT_TRUE(WIFEXITED(wstatus)) << "ended by signal " << WTERMSIG(wstatus);
    EXPECT_EQ(WEXITSTATUS(wstatus), 143) << harness::read_file(dir + "/err.txt");
    const harness::VideoFile v = harness::read_video(dir + "/" + name);
    ASSERT_TRUE(v.opened) << v.error;
    EXPECT_GT(v.frames, 60);
    // Every frame to the stop, and the sound as long as the pictures.
    EXPECT_NEAR(v.duration_s, v.frames / 59.94, 0.1);
    EXPECT_NEAR(static_cast<double>(v.samples.size()) / 48'000, v.frames / 59.94, 0.1);
  }
}

// The run catches SIGTERM (its handlers are in) and sleeps in the kernel: a headless run
// never sleeps, so it waits for the video's FIFO to have a reader.
bool waiting_for_reader(pid_t pid) {
  const std::string status = harness::read_file("/proc/" + std::to_string(pid) + "/status");
  const std::size_t caught = status.find("SigCgt:\t");
  const std::size_t state = status.find("State:\t");
  if (caught == std::string::npos || state == std::string::npos) return false;
  const unsigned long long mask = std::stoull(status.substr(caught + 8, 16), nullptr, 16);
  return (mask >> (SIGTERM - 1) & 1) != 0 && status[state + 7] == 'S';
}

TEST(VideoOutputs, AStopWhileTheVideosFifoWaitsForItsReaderEndsWithTheSignal) {
  const std::string dir = harness::scratch_dir();
  harness::write_file(dir + "/keys.txt", "wait Esc\n");
  const std::string fifo = dir + "/nobody.webm";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) _exit(126);
    const int err = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(err, 2);
    execl(VANTU6_BINARY, VANTU6_BINARY, "--headless", "--skip-opening", "--input", "keys.txt", "--trace", "trace.jsonl",
          "--video", "nobody.webm", nullptr);
    _exit(127);
  }
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool waiting = false;
  while (!(waiting = waiting_for_reader(pid)) && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ::kill(pid, SIGTERM);
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  ASSERT_TRUE(waiting) << "never waited for the FIFO's reader: " << harness::read_file(dir + "/err.txt");
  ASSERT_TRUE(WIFEXITED(wstatus)) << "ended by signal " << WTERMSIG(wstatus);
  EXPECT_EQ(WEXITSTATUS(wstatus), 143) << harness::read_file(dir + "/err.txt");
  struct stat st {};
  EXPECT_TRUE(::stat(fifo.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) << "the FIFO was replaced";
  EXPECT_EQ(harness::read_file(dir + "/trace.jsonl"), "") << "the game started";
}

}  // namespace
