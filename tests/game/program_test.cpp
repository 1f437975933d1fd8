// The program as a whole, run headless: the exit statuses and their messages, outputs
// checked before the game starts, and the same script and seed giving the same run,
// also when the keys come from a recording of an earlier run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "harness.h"

namespace {

// Start a game, fire, move, quit the stage, decline to continue, leave by the closing.
const char* kShortGame =
    "wait Enter\n"
    "+3000 F\n"
    "+200 6 6 6\n"
    "+300 f\n"
    "+500 4 F\n"
    "+3000 q\n"
    "wait n\n"
    "wait Esc\n";

// The opening's lock-on game, a key every 250 ms until one locks (the target's hide
// events follow the seed), then the menu's Esc and the closing.
std::string lock_on_and_leave() {
  std::string s = "3000 x\n";
  for (int n = 0; n < 60; ++n) s += "+250 x\n";
  return s + "wait Esc\n";
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// Polls pred every 5 ms for up to limit_s seconds: a state reached, not a time waited.
template <typename Pred>
bool wait_until(Pred pred, int limit_s) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(limit_s);
  while (std::chrono::steady_clock::now() < give_up) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// The child catches sig (its handler is installed) and sleeps in the kernel: a headless
// run never sleeps, so it is waiting for a FIFO's other end.
bool waiting_with_handler(pid_t pid, int sig) {
  const std::string status = harness::read_file("/proc/" + std::to_string(pid) + "/status");
  const std::size_t caught = status.find("SigCgt:\t");
  const std::size_t state = status.find("State:\t");
  if (caught == std::string::npos || state == std::string::npos) return false;
  const unsigned long long mask = std::stoull(status.substr(caught + 8, 16), nullptr, 16);
  return (mask >> (sig - 1) & 1) != 0 && status[state + 7] == 'S';
}

// Waits up to limit_s seconds for the child's end, killing it after; its exit status,
// 128 + the signal that ended it, or -1 when it had to be killed.
int wait_end(pid_t pid, int limit_s) {
  int wstatus = 0;
  if (!wait_until([&] { return waitpid(pid, &wstatus, WNOHANG) == pid; }, limit_s)) {
    kill(pid, SIGKILL);
    waitpid(pid, &wstatus, 0);
    return -1;
  }
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

// Starts the program in dir with args; stdin an empty file there, stdout and stderr
// into out.txt and err.txt there.
pid_t start_in(const std::string& dir, const std::vector<std::string>& args) {
  harness::write_file(dir + "/in.txt", "");
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int in = open("in.txt", O_RDONLY);
    const int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv = {const_cast<char*>(VANTU6_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(VANTU6_BINARY, argv.data());
    _exit(127);
  }
  return pid;
}

TEST(Program, UsageErrorsSayWhatIsWrongInOneLineAndExitWithTwo) {
  // Names that reach another through a link: a file there, and a name not there yet.
  const std::string linked = harness::scratch_dir();
  harness::write_file(linked + "/old.keys", "");
  ASSERT_EQ(::symlink("old.keys", (linked + "/to_old").c_str()), 0);
  ASSERT_EQ(::symlink("new.wav", (linked + "/to_new").c_str()), 0);
  struct Case {
    std::string script;
    std::vector<std::string> args;
    std::string message;  // a part of the one line on stderr
  };
  const Case cases[] = {
      {"0 x\n+100 Entr\n", {}, "keys.txt:2: unknown key 'Entr'"},
      {"wait\n", {}, "keys.txt:1: no key after the time 'wait'"},
      {"", {"--machine", "pentium"}, "one of: default, 486, slow, instant"},
      {"", {"--seed", "x"}, "--seed"},
      {"", {"--max-ms", "-1"}, "--max-ms"},
      {"", {"--snap", "soon:a.png"}, "--snap"},
      {"", {"--no-such-option"}, "--no-such-option"},
      {"", {"--wav", "/nonexistent/out.wav"}, "/nonexistent/out.wav"},
      {"", {"--snap", "end:/nonexistent/end.png"}, "/nonexistent/end.png"},
      {"", {"--record", "/nonexistent/rec.txt"}, "/nonexistent/rec.txt"},
      {"wait snap:/nonexistent/menu.png\n", {}, "keys.txt:1: cannot write the snapshot /nonexistent/menu.png"},
      // The harness runs in the folder of its keys.txt: no output may be written over the script.
      {"wait Esc\n", {"--wav", "keys.txt"}, "the WAV file keys.txt would overwrite the key script"},
      {"wait snap:keys.txt\n", {}, "keys.txt:1: the snapshot keys.txt would overwrite the key script"},
      // Two outputs reaching one file would write over each other (the harness traces to trace.jsonl).
      {"", {"--record", "r.txt", "--wav", "./r.txt"}, "the WAV file ./r.txt and the recording r.txt are one file"},
      {"", {"--snap", "end:trace.jsonl"}, " and the trace file "},
      {"wait snap:r.txt\n", {"--record", "r.txt"}, "the snapshot r.txt and the recording r.txt are one file"},
      {"", {"--wav", "trace.jsonl"}, "the WAV file trace.jsonl and the trace file "},
      {"", {"--record", "trace.jsonl"}, " and the recording trace.jsonl are one file"},
      {"", {"--record", linked + "/old.keys", "--snap", "end:" + linked + "/to_old"}, "/to_old and the recording "},
      {"", {"--wav", linked + "/to_new", "--record", linked + "/new.wav"}, "/to_new and the recording "},
      // Two snapshots too: the later one would replace the one asked for first.
      {"", {"--snap", "end:s.png", "--snap", "100:s.png"}, "the snapshot s.png and the snapshot s.png are one file"},
      {"wait snap:./s.png\n", {"--snap", "end:s.png"}, "the snapshot s.png and the snapshot ./s.png are one file"},
      {"wait snap:s.png\n+100 snap:s.png\n", {}, "the snapshot s.png and the snapshot s.png are one file"},
      {"", {"--snap", "end:" + linked + "/to_old", "--snap", "1:" + linked + "/old.keys"}, "/to_old and the snapshot "},
  };
  for (const Case& c : cases) {
    const harness::Run run = harness::run_vantu6(c.script, c.args);
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // The game never started: not one trace line.
    EXPECT_TRUE(run.trace.empty()) << c.message;
  }
}

TEST(Program, AnUnwritableTraceIsAUsageErrorAndNothingIsLeftBehind) {
  const std::string dir = harness::scratch_dir();
  const std::string keys = dir + "/keys.txt";
  std::ofstream(keys) << "wait Esc\n";
  const std::string rec = dir + "/rec.txt";
  const std::string cmd = std::string(VANTU6_BINARY) + " --headless --input " + keys + " --record " + rec +
                          " --trace /nonexistent/t.jsonl 2>" + dir + "/err.txt";
  const int raw = std::system(cmd.c_str());
  EXPECT_EQ(WEXITSTATUS(raw), 2);
  EXPECT_NE(harness::read_file(dir + "/err.txt").find("/nonexistent/t.jsonl"), std::string::npos);
  EXPECT_FALSE(exists(rec));
}

TEST(Program, HelpAndVersionAnswerAndExitWithZero) {
  const harness::Run version = harness::run_vantu6("", {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("vantu6 ", 0), 0u) << version.out;
  const harness::Run help = harness::run_vantu6("", {"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--headless", "--input", "--snap", "--max-ms", "--machine", "--record", "--skip-opening"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

TEST(Program, TheEndOfInputWhileTheGameWaitsIsANormalEnd) {
  const harness::Run run = harness::run_vantu6("", {"--skip-opening", "--seed", "1"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.err.find("input ended while waiting for a key at "), std::string::npos) << run.err;
  // The menu was drawn and waited for its first key.
  ASSERT_FALSE(harness::phases(run).empty());
  EXPECT_EQ(harness::phases(run).front(), "menu");
}

TEST(Program, MaxMsStopsTheRunWithThree) {
  // The stage's frame loop only polls: without a key it runs until the limit.
  const harness::Run run = harness::run_vantu6("wait Enter\n", {"--skip-opening", "--seed", "1", "--max-ms", "6000"});
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.err.find("--max-ms 6000"), std::string::npos) << run.err;
  ASSERT_FALSE(run.trace.empty());
  const std::string& last = run.trace.back();
  EXPECT_LE(std::stod(harness::field(last, "t")), 6000.0) << last;
  EXPECT_FALSE(harness::events(run, "frame").empty());
}

TEST(Program, TheSameScriptAndSeedGiveTheSameRun) {
  const std::vector<std::string> args = {"--skip-opening", "--seed", "5", "--trace-tones", "--trace-text"};
  const harness::Run a = harness::run_vantu6(kShortGame, args);
  const harness::Run b = harness::run_vantu6(kShortGame, args);
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(b.status, 0);
  EXPECT_GT(harness::events(a, "frame").size(), 50u);
  EXPECT_EQ(a.trace, b.trace);
  EXPECT_EQ(a.out, b.out);
  // A script's seed line stands in for --seed.
  const harness::Run c =
      harness::run_vantu6(std::string("seed 5\n") + kShortGame, {"--skip-opening", "--trace-tones", "--trace-text"});
  EXPECT_EQ(a.trace, c.trace);

  // Through the opening the seed shows: the same seed gives the same lock-on game, another one another.
  // The snapshots too, byte for byte: one in the middle of the lock-on game and the end.
  const std::vector<std::string> snaps = {"--snap", "9000:lockon.png", "--snap", "end:end.png"};
  auto with = [&](const char* seed) {
    std::vector<std::string> v = {"--seed", seed};
    v.insert(v.end(), snaps.begin(), snaps.end());
    return v;
  };
  const harness::Run d = harness::run_vantu6(lock_on_and_leave(), with("5"));
  const harness::Run e = harness::run_vantu6(lock_on_and_leave(), with("5"));
  const harness::Run f = harness::run_vantu6(lock_on_and_leave(), with("6"));
  ASSERT_EQ(d.status, 0) << d.err;
  EXPECT_FALSE(harness::events(d, "attempt").empty());
  EXPECT_EQ(d.trace, e.trace);
  EXPECT_NE(d.trace, f.trace);
  for (const char* png : {"/lockon.png", "/end.png"}) {
    const std::string a_png = harness::read_file(d.dir + png);
    EXPECT_GT(a_png.size(), 100u) << png;
    EXPECT_EQ(a_png, harness::read_file(e.dir + png)) << png;
  }
}

TEST(Program, ARecordingReplaysTheSameGame) {
  // No --seed: the recording must carry the time-of-day seed the game was given.
  const std::string dir = harness::scratch_dir();
  const std::string rec = dir + "/rec.txt";
  const harness::Run first = harness::run_vantu6(lock_on_and_leave() + kShortGame, {"--record", rec, "--trace-tones"});
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string recording = harness::read_file(rec);
  ASSERT_NE(recording.find("\nseed "), std::string::npos) << recording;
  EXPECT_EQ(recording.find("wait"), std::string::npos) << "waits are resolved to their moments";

  const harness::Run replay = harness::run_vantu6(recording, {"--trace-tones"});
  EXPECT_EQ(replay.status, 0) << replay.err;
  EXPECT_FALSE(harness::events(first, "attempt").empty());
  EXPECT_EQ(first.trace, replay.trace);
  EXPECT_EQ(first.out, replay.out);
}

TEST(Program, ARecordingCarriesTheMachineAndTheStart) {
  // Recorded on the 486 from the menu: the replay needs no options to be the same game.
  const std::string dir = harness::scratch_dir();
  const std::string rec = dir + "/rec.txt";
  const harness::Run first = harness::run_vantu6(
      "wait Enter\n+3000 6 6 F\n+2000 q\nwait n\nwait Esc\n",
      {"--record", rec, "--skip-opening", "--machine", "486", "--seed", "5"});
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string recording = harness::read_file(rec);
  EXPECT_NE(recording.find("\nmachine 486\n"), std::string::npos) << recording;
  EXPECT_NE(recording.find("\nskip-opening\n"), std::string::npos) << recording;

  const harness::Run replay = harness::run_vantu6(recording, {});
  EXPECT_EQ(replay.status, 0) << replay.err;
  EXPECT_FALSE(harness::events(first, "frame").empty());
  EXPECT_EQ(first.trace, replay.trace);
}

TEST(Program, TheWavFileHoldsTheWholeRun) {
  // The about screen and the closing: the WAV covers virtual time 0 to the run's end.
  const harness::Run run =
      harness::run_vantu6("wait Down Down Enter\nwait Esc\n", {"--skip-opening", "--seed", "1", "--wav", "run.wav"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string wav = harness::read_file(run.dir + "/run.wav");
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  const std::size_t at = run.err.find("at ");
  ASSERT_NE(at, std::string::npos) << run.err;
  const double end_s = std::stod(run.err.substr(at + 3)) / 1000.0;
  const double wav_s = static_cast<double>(wav.size() - 44) / (2 * 48000.0);
  EXPECT_GT(end_s, 5.0);
  EXPECT_NEAR(wav_s, end_s, 0.01);
}

// Every signal whose default would end the process: its 128 + N, the trace whole and
// the recording and the WAV file written (a terminal closing under the player sends SIGHUP).
TEST(Program, AStopSignalEndsTheRunCleanlyWithItsStatus) {
  const std::pair<int, int> cases[] = {{SIGINT, 130},  {SIGTERM, 143}, {SIGHUP, 129},       {SIGQUIT, 131},
                                       {SIGUSR1, 138}, {SIGALRM, 142}, {SIGRTMIN + 1, 163}};
  for (const auto& [sig, status] : cases) {
    SCOPED_TRACE(sig);
    const std::string dir = harness::scratch_dir();
    std::ofstream(dir + "/keys.txt") << "wait Enter\n";
    const std::string trace = dir + "/trace.jsonl";
    // The stage polls for keys for ever; the limit is far beyond the test's patience.
    const pid_t pid = start_in(dir, {"--headless", "--skip-opening", "--seed", "1", "--input", "keys.txt", "--trace",
                                     "trace.jsonl", "--record", "rec.keys", "--wav", "run.wav", "--max-ms", "900000000"});
    // In the stage: its frames have reached the trace file.
    const bool playing = wait_until([&] { return !harness::read_file(trace).empty(); }, 20);
    kill(pid, sig);
    ASSERT_TRUE(playing) << "the stage never started: " << harness::read_file(dir + "/err.txt");
    EXPECT_EQ(wait_end(pid, 20), status) << harness::read_file(dir + "/err.txt");
    // The trace was closed properly: its last line is whole.
    const std::string text = harness::read_file(trace);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text[text.size() - 2], '}');
    EXPECT_EQ(harness::read_file(dir + "/rec.keys").find("seed 1\n") != std::string::npos, true) << "the recording was lost";
    EXPECT_EQ(harness::read_file(dir + "/run.wav").substr(0, 4), "RIFF") << "the WAV file was lost";
  }
}

// What the child's world is like: standard descriptors closed, a stdout nobody reads,
// a file-size limit (RLIMIT_FSIZE, the disk as good as full), where stderr goes.
struct ChildSetup {
  std::vector<int> closed;
  bool broken_stdout = false;
  long fsize_limit = -1;
  std::string* err = nullptr;  // stderr read through a pipe (a file would be cut by the limit too)
};

// Runs the program in dir as set up; the status.
int run_set_up(const std::string& dir, const std::vector<std::string>& args, const ChildSetup& setup) {
  const std::vector<int>& closed = setup.closed;
  const bool broken_stdout = setup.broken_stdout;
  int pipe_fds[2] = {-1, -1};
  if (broken_stdout && pipe(pipe_fds) != 0) return -1;
  int err_fds[2] = {-1, -1};
  if (setup.err != nullptr && pipe(err_fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    if (broken_stdout) {
      dup2(pipe_fds[1], 1);
      close(pipe_fds[0]);
      close(pipe_fds[1]);
    }
    if (setup.err != nullptr) {
      dup2(err_fds[1], 2);
      close(err_fds[0]);
      close(err_fds[1]);
    }
    for (int fd : closed) close(fd);
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (setup.fsize_limit >= 0) {
      const rlimit limit{static_cast<rlim_t>(setup.fsize_limit), static_cast<rlim_t>(setup.fsize_limit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> argv = {const_cast<char*>(VANTU6_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // SIGPIPE as a shell leaves it for its pipelines: its default action.
    signal(SIGPIPE, SIG_DFL);
    execv(VANTU6_BINARY, argv.data());
    _exit(127);
  }
  if (broken_stdout) {
    close(pipe_fds[0]);  // the reader is gone before the first byte (as `| head -c 0`)
    close(pipe_fds[1]);
  }
  if (setup.err != nullptr) {
    close(err_fds[1]);
    char buf[4096];
    for (ssize_t n; (n = read(err_fds[0], buf, sizeof buf)) > 0;) setup.err->append(buf, static_cast<std::size_t>(n));
    close(err_fds[0]);
  }
  int wstatus = 0;
  for (int n = 0; n < 6000 && waitpid(pid, &wstatus, WNOHANG) == 0; ++n)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (waitpid(pid, &wstatus, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &wstatus, 0);
    return -2;
  }
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

// A closed stdout or stderr must not become the trace's descriptor (the information
// file's text would land in the trace), and a stdout nobody reads ends only the text
// output: the run goes on and writes its trace, recording and WAV file whole.
TEST(Program, ClosedOrBrokenStandardStreamsNeverCostTheOutputs) {
  struct Case {
    const char* what;
    std::vector<int> closed;
    bool broken_stdout;
  };
  const Case cases[] = {
      {"stdout closed", {1}, false},
      {"stderr closed", {2}, false},
      {"all three closed", {0, 1, 2}, false},
      {"stdout a pipe with no reader", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = harness::scratch_dir();
    std::ofstream(dir + "/keys.txt") << "wait Esc\n";
    std::ofstream(dir + "/aboutond.txt") << "Our information file.\n";
    ChildSetup setup;
    setup.closed = c.closed;
    setup.broken_stdout = c.broken_stdout;
    const int status = run_set_up(dir, {"--headless", "--skip-opening", "--seed", "1", "--input", dir + "/keys.txt",
                                             "--trace", dir + "/t.jsonl", "--record", dir + "/r.keys", "--wav",
                                             dir + "/o.wav"},
                                 setup);
    EXPECT_EQ(status, 0);
    const std::string trace = harness::read_file(dir + "/t.jsonl");
    ASSERT_FALSE(trace.empty());
    std::size_t at = 0;
    while (at < trace.size()) {
      const std::size_t end = trace.find('\n', at);
      ASSERT_NE(end, std::string::npos) << "a torn last line";
      EXPECT_EQ(trace[at], '{') << "not a trace line: " << trace.substr(at, end - at);
      at = end + 1;
    }
    EXPECT_NE(trace.find("\"name\":\"textmode\""), std::string::npos) << "the trace stops before text mode";
    EXPECT_NE(harness::read_file(dir + "/r.keys").find("seed 1\n"), std::string::npos);
    EXPECT_EQ(harness::read_file(dir + "/o.wav").substr(0, 4), "RIFF");
  }
}

// An output the disk refuses part-way (the file-size limit; a full file system when
// one can be mounted) is reported with the write's own reason, and the run ends with 4.
TEST(Program, AnOutputCutByTheDiskIsReportedWithFour) {
  struct Case {
    const char* what;
    std::vector<std::string> args;  // FILE stands for the output's path
    const char* message;
  };
  const Case cases[] = {
      {"the trace", {"--trace", "FILE"}, "cannot write the trace file "},
      {"the recording", {"--record", "FILE"}, "cannot write the recording "},
      {"the WAV file", {"--wav", "FILE"}, "cannot write the WAV file "},
      {"a snapshot", {"--snap", "end:FILE"}, "cannot write the snapshot "},
  };
  const std::string full = harness::scratch_dir() + "/full";
  ::mkdir(full.c_str(), 0755);
  const bool tmpfs = ::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k") == 0;
  if (tmpfs) {
    // Filled to the last block.
    std::ofstream filler(full + "/filler", std::ios::binary);
    const std::string block(4096, 'x');
    for (int n = 0; n < 64 && filler.write(block.data(), block.size()); ++n) {
    }
  }
  for (const Case& c : cases) {
    for (const bool on_tmpfs : {false, true}) {
      if (on_tmpfs && !tmpfs) continue;
      SCOPED_TRACE(std::string(c.what) + (on_tmpfs ? " on a full file system" : " past the file-size limit"));
      const std::string dir = harness::scratch_dir();
      std::ofstream(dir + "/keys.txt") << "wait Esc\n";
      std::ofstream(dir + "/aboutond.txt") << "Our information file.\n";
      const std::string out = on_tmpfs ? full + "/out" : dir + "/out";
      std::vector<std::string> args = {"--headless", "--skip-opening", "--seed", "1", "--input", "keys.txt"};
      for (std::string a : c.args) {
        if (const std::size_t at = a.find("FILE"); at != std::string::npos) a.replace(at, 4, out);
        args.push_back(a);
      }
      ChildSetup setup;
      std::string err;
      setup.err = &err;
      if (!on_tmpfs) setup.fsize_limit = 64;  // every output is longer
      EXPECT_EQ(run_set_up(dir, args, setup), 4);
      EXPECT_NE(err.find(c.message), std::string::npos) << err;
      EXPECT_NE(err.find(on_tmpfs ? "No space left on device" : "File too large"), std::string::npos) << err;
      if (on_tmpfs) ::unlink(out.c_str());
    }
  }
  if (tmpfs) ::umount(full.c_str());
}

// A FIFO waits for its other end: a key script for its writer at the start, the trace
// for its reader at the start, a snapshot, the WAV file and the recording for theirs at
// the end. A stop signal meanwhile ends the program with the signal's status, not as a
// bad key script or a failed output, and the outputs that are plain files are whole.
TEST(Program, AStopWhileAFifoWaitsForItsOtherEnd) {
  struct Case {
    const char* what;
    std::vector<std::string> args;  // FIFO stands for the FIFO's name
    int sig;
    bool at_the_end;  // the game has run: its recording or trace is written whole
  };
  const Case cases[] = {
      {"the key script", {"--input", "FIFO"}, SIGINT, false},
      {"the trace", {"--input", "keys.txt", "--trace", "FIFO", "--record", "rec.keys"}, SIGTERM, false},
      {"an end snapshot", {"--input", "keys.txt", "--snap", "end:FIFO", "--record", "rec.keys"}, SIGTERM, true},
      {"the WAV file", {"--input", "keys.txt", "--wav", "FIFO", "--trace", "trace.jsonl"}, SIGINT, true},
      {"the recording", {"--input", "keys.txt", "--record", "FIFO", "--trace", "trace.jsonl"}, SIGHUP, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = harness::scratch_dir();
    std::ofstream(dir + "/keys.txt") << "wait Esc\n";
    std::ofstream(dir + "/aboutond.txt") << "Our information file.\n";
    const std::string fifo = dir + "/other_end.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::vector<std::string> args = {"--headless", "--skip-opening", "--seed", "1"};
    for (const std::string& a : c.args) args.push_back(a == "FIFO" ? fifo : a == "end:FIFO" ? "end:" + fifo : a);
    const pid_t pid = start_in(dir, args);
    const bool waiting = wait_until([&] { return waiting_with_handler(pid, c.sig); }, 20);
    kill(pid, c.sig);
    ASSERT_TRUE(waiting) << "never waited for the FIFO: " << harness::read_file(dir + "/err.txt");
    const int status = wait_end(pid, 10);
    const std::string err = harness::read_file(dir + "/err.txt");
    ASSERT_NE(status, -1) << "the program went on waiting after signal " << c.sig;
    EXPECT_EQ(status, 128 + c.sig) << err;
    EXPECT_EQ(err.find("Interrupted system call"), std::string::npos) << err;
    struct stat st {};
    EXPECT_TRUE(::stat(fifo.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) << "the FIFO was replaced";
    if (c.at_the_end) {
      EXPECT_NE(err.find(" the run was stopped before a reader opened it"), std::string::npos) << err;
      if (exists(dir + "/rec.keys")) {
        EXPECT_NE(harness::read_file(dir + "/rec.keys").find("seed 1\n"), std::string::npos);
      }
      if (exists(dir + "/trace.jsonl")) {
        // The whole run, up to the closing's text screen, and its last line whole.
        const std::string trace = harness::read_file(dir + "/trace.jsonl");
        EXPECT_NE(trace.find("\"name\":\"textmode\""), std::string::npos);
        EXPECT_EQ(trace.substr(trace.size() - 2), "}\n");
      }
      EXPECT_TRUE(exists(dir + "/rec.keys") || exists(dir + "/trace.jsonl")) << "the plain outputs were lost";
    }
  }
}

}  // namespace
