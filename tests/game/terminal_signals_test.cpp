// The terminal the program was started from, through a pseudo-terminal: a stop
// (SIGINT, SIGTERM, Ctrl-C typed) during play, during the closing, during the final
// two-key wait in the window, and at the start-up error's key, leaves the terminal in
// the mode it was in (and, in text mode, the window's last screen on it); the start-up
// error without a display halts with 1 once its key is typed on the terminal.
// The window cases run under a private Xvfb and are skipped without one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

#include "harness.h"

namespace {

using Clock = std::chrono::steady_clock;

bool same_mode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

bool on_path(const char* tool) {
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "";
  for (std::size_t at = 0, end; at <= folders.size(); at = end + 1) {
    end = folders.find(':', at);
    if (end == std::string::npos) end = folders.size();
    const std::string candidate = folders.substr(at, end - at) + "/" + tool;
    if (end > at && ::access(candidate.c_str(), X_OK) == 0) return true;
  }
  return false;
}

// A private X server for the window cases, on a free display number.
class Xvfb {
 public:
  Xvfb() {
    if (!on_path("Xvfb")) return;
    for (int n = 140 + static_cast<int>(getpid() % 300), tries = 0; tries < 20; ++n, ++tries) {
      const std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
      struct stat st {};
      if (::stat(sock.c_str(), &st) == 0 || ::stat(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), &st) == 0)
        continue;
      const std::string display = ":" + std::to_string(n);
      const std::string log = harness::scratch_dir() + "/xvfb.log";
      pid_ = fork();
      if (pid_ == 0) {
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        // -noreset: a program connecting while the server resets after its last client
        // left would find no display.
        execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset",
               nullptr);
        _exit(127);
      }
      for (int i = 0; i < 100; ++i) {
        if (::stat(sock.c_str(), &st) == 0) {
          display_ = display;
          return;
        }
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      stop();
    }
  }
  ~Xvfb() { stop(); }
  const std::string& display() const { return display_; }

 private:
  void stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }
  pid_t pid_ = -1;
  std::string display_;
};

// The program on the slave side of a pseudo-terminal, as its controlling terminal.
class PtyRun {
 public:
  PtyRun(const std::vector<std::string>& args, const std::string& display, const std::string& script) {
    dir_ = harness::scratch_dir();
    std::ofstream(dir_ + "/aboutond.txt") << harness::read_file(std::string(VANTU_SOURCE_DIR) + "/aboutond.txt");
    std::ofstream(dir_ + "/keys.txt") << script;
    termios mode{};
    cfmakeraw(&mode);  // start from a known sane, cooked mode
    mode.c_iflag = ICRNL | IXON;
    mode.c_oflag = OPOST | ONLCR;
    mode.c_cflag = CS8 | CREAD | B38400;
    mode.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN;
    mode.c_cc[VINTR] = 3;
    mode.c_cc[VQUIT] = 0x1c;  // Ctrl-backslash
    mode.c_cc[VSUSP] = 0x1a;  // Ctrl-Z
    mode.c_cc[VMIN] = 1;
    winsize ws{30, 80, 0, 0};
    if (openpty(&master_, &slave_, nullptr, &mode, &ws) != 0) return;
    tcgetattr(slave_, &original_);
    std::vector<std::string> argv_s = {VANTU6_BINARY};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    if (!script.empty()) argv_s.insert(argv_s.end(), {"--input", "keys.txt"});
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(slave_, 0);
      dup2(slave_, 1);
      const int err = open((dir_ + "/err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(err, 2);
      close(master_);
      if (chdir(dir_.c_str()) != 0) _exit(126);
      if (display.empty()) {
        unsetenv("DISPLAY");
      } else {
        setenv("DISPLAY", display.c_str(), 1);
      }
      unsetenv("WAYLAND_DISPLAY");
      unsetenv("SDL_VIDEODRIVER");
      std::vector<char*> argv;
      for (auto& a : argv_s) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    // Keep reading what the program writes, so that it never blocks on a full terminal.
    reader_ = std::thread([this] {
      char buf[4096];
      for (;;) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, 50) < 0 || done_) {
          if (done_) return;
          continue;
        }
        if (p.revents & POLLIN) {
          const ssize_t n = read(master_, buf, sizeof buf);
          if (n > 0) {
            std::lock_guard<std::mutex> g(lock_);
            out_.append(buf, static_cast<std::size_t>(n));
          }
        }
        if (p.revents & (POLLHUP | POLLERR)) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  }

  ~PtyRun() {
    if (pid_ > 0 && status_ < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    done_ = true;
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }

  bool started() const { return pid_ > 0; }
  const std::string& dir() const { return dir_; }
  std::string out() {
    std::lock_guard<std::mutex> g(lock_);
    return out_;
  }
  std::string err() const { return harness::read_file(dir_ + "/err.txt"); }
  bool raw_now() const {
    termios now{};
    return tcgetattr(slave_, &now) == 0 && (now.c_lflag & ICANON) == 0;
  }
  bool mode_as_before() const {
    termios now{};
    return tcgetattr(slave_, &now) == 0 && same_mode(now, original_);
  }
  // As a shell does when its job stops: the terminal back in the shell's own mode.
  void set_mode_as_before() const { tcsetattr(slave_, TCSANOW, &original_); }
  void type(const std::string& bytes) { (void)!write(master_, bytes.data(), bytes.size()); }
  void signal(int sig) { kill(pid_, sig); }
  bool running() {
    if (status_ >= 0) return false;
    int w = 0;
    if (waitpid(pid_, &w, WNOHANG) != pid_) return true;
    status_ = WIFEXITED(w) ? WEXITSTATUS(w) : 128 + WTERMSIG(w);
    return false;
  }
  // The exit status, waiting up to limit_s; -1 when it did not end.
  int wait_end(int limit_s) {
    const auto until = Clock::now() + std::chrono::seconds(limit_s);
    while (running() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return status_;
  }
  template <typename Pred>
  bool wait_for(Pred pred, int limit_s) {
    const auto until = Clock::now() + std::chrono::seconds(limit_s);
    while (Clock::now() < until) {
      if (pred()) return true;
      if (!running()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

 private:
  std::string dir_;
  int master_ = -1, slave_ = -1;
  pid_t pid_ = -1;
  int status_ = -1;
  termios original_{};
  std::thread reader_;
  std::mutex lock_;
  std::string out_;
  std::atomic<bool> done_{false};
};

// A build without the window refuses to start one (without a display, so that a
// window build cannot open one here either).
bool window_built() {
  const std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + VANTU6_BINARY +
                          " --mute </dev/null 2>&1 | grep -q 'built without the window'";
  return std::system(cmd.c_str()) != 0;
}

// The bytes the closing has printed in text mode: its cprintf events after the text
// mode began, in the whole lines of a trace.
std::size_t printed_in_text_mode(const std::string& trace) {
  std::size_t printed = 0;
  bool text_mode = false;
  for (std::size_t at = 0, end; (end = trace.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = trace.substr(at, end - at);
    if (line.find("\"name\":\"textmode\"") != std::string::npos) text_mode = true;
    if (text_mode && line.find("\"ev\":\"cprintf\"") != std::string::npos) ++printed;
  }
  return printed;
}

enum class Moment { play, closing, final_wait };
enum class Stop { sigint, sigterm, sighup, ctrl_c, ctrl_backslash };

struct StopCase {
  const char* what;
  Moment moment;
  Stop stop;
  int status;
};

TEST(TerminalSignals, AStopAnywhereLeavesTheTerminalAsItWas) {
  if (!window_built()) GTEST_SKIP() << "built without the window";
  Xvfb x;
  if (x.display().empty()) GTEST_SKIP() << "no Xvfb";
  const StopCase cases[] = {
      {"SIGINT during play", Moment::play, Stop::sigint, 130},
      {"SIGTERM during the closing", Moment::closing, Stop::sigterm, 143},
      {"Ctrl-C typed at the final two-key wait", Moment::final_wait, Stop::ctrl_c, 130},
      {"SIGTERM at the final two-key wait", Moment::final_wait, Stop::sigterm, 143},
      {"SIGHUP during play (the terminal closed)", Moment::play, Stop::sighup, 129},
      {"Ctrl-\\ typed at the final two-key wait", Moment::final_wait, Stop::ctrl_backslash, 131},
  };
  // The information file's last letter (it is written a byte at a time, in colours).
  const std::string info = harness::read_file(std::string(VANTU_SOURCE_DIR) + "/aboutond.txt");
  const std::string info_end = info.substr(info.find_last_not_of("\n \r"), 1);
  // What the closing prints before its two-key wait, as a headless run prints it.
  const harness::Run reference = harness::run_vantu6("wait Esc\n", {"--skip-opening", "--seed", "1"});
  ASSERT_EQ(reference.status, 0) << reference.err;
  std::string reference_trace;
  for (const std::string& line : reference.trace) reference_trace += line + "\n";
  const std::size_t printed_at_wait = printed_in_text_mode(reference_trace);
  ASSERT_GT(printed_at_wait, info.size() / 2) << "the closing printed no information file";
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string script = c.moment == Moment::play ? "wait Enter\n" : "wait Esc\n";
    PtyRun run({"--skip-opening", "--mute", "--scale", "1", "--seed", "1", "--record", "rec.keys", "--trace", "trace.jsonl"},
               x.display(), script);
    ASSERT_TRUE(run.started());
    switch (c.moment) {
      case Moment::play:
      case Moment::closing:
        // The stage start or the closing's first seconds, in the window at its pace.
        std::this_thread::sleep_for(std::chrono::milliseconds(3500));
        ASSERT_TRUE(run.running()) << run.err();
        EXPECT_FALSE(run.raw_now()) << "the terminal is raw while the window has the keys";
        break;
      case Moment::final_wait:
        // The closing is over and the window's text screen waits for the two keys (the
        // trace has all the closing prints: a window's trace reaches its file before
        // the game waits for a key). The terminal is not read, so it stays in its own mode.
        ASSERT_TRUE(run.wait_for(
            [&] { return printed_in_text_mode(harness::read_file(run.dir() + "/trace.jsonl")) == printed_at_wait; }, 60))
            << "the closing never came to its two-key wait: " << run.err();
        EXPECT_FALSE(run.raw_now()) << "the terminal is raw while the window has the two keys";
        break;
    }
    switch (c.stop) {
      case Stop::sigint: run.signal(SIGINT); break;
      case Stop::sigterm: run.signal(SIGTERM); break;
      case Stop::sighup: run.signal(SIGHUP); break;
      case Stop::ctrl_c: run.type("\x03"); break;
      case Stop::ctrl_backslash: run.type("\x1c"); break;
    }
    EXPECT_EQ(run.wait_end(10), c.status) << run.err();
    EXPECT_TRUE(run.mode_as_before()) << "the terminal was left in another mode";
    EXPECT_NE(harness::read_file(run.dir() + "/rec.keys").find("seed 1\n"), std::string::npos) << "the recording was lost";
    // Stopped in text mode by a signal sent to it, the window's last screen is still
    // left on the terminal. (A typed Ctrl-C or Ctrl-\ also has the terminal throw away
    // the output it holds, right after it sends the signal: the copy may go with it.)
    const bool typed = c.stop == Stop::ctrl_c || c.stop == Stop::ctrl_backslash;
    if (c.moment == Moment::final_wait && !typed) {
      EXPECT_NE(run.out().find(info_end), std::string::npos) << "no copy of the text screen: " << run.out();
    }
    // Whatever was left on the terminal in colour, its last colour is the terminal's own.
    const std::string out = run.out();
    const std::size_t last_colour = out.rfind("\x1b[");
    if (last_colour != std::string::npos) {
      EXPECT_EQ(out.substr(last_colour, 4), "\x1b[0m") << "the terminal was left in a colour: " << out.substr(last_colour);
    }
  }
}

// Without a display the game's start-up error waits for one key on the terminal, read
// raw; the key halts it with 1, a stop with its status, and either way the terminal
// is back in its mode.
TEST(TerminalSignals, TheStartUpErrorKeyAndItsStop) {
  if (!window_built()) GTEST_SKIP() << "built without the window";
  // Every signal whose default would end the process ends it with 128 + N and the
  // terminal restored, typed (Ctrl-C, Ctrl-\\) or sent.
  const struct {
    const char* what;
    std::string typed;  // else sig is sent
    int sig;
    int status;
  } cases[] = {{"a key halts with 1", "k", 0, 1},
               {"SIGINT at the key", "", SIGINT, 130},
               {"Ctrl-\\ typed at the key", "\x1c", 0, 131},
               {"SIGHUP at the key", "", SIGHUP, 129},
               {"SIGQUIT at the key", "", SIGQUIT, 131},
               {"SIGUSR1 at the key", "", SIGUSR1, 138},
               {"SIGALRM at the key", "", SIGALRM, 142}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PtyRun run({"--mute"}, "", "");
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.wait_for([&] { return run.out().find("Press any key to halt:") != std::string::npos && run.raw_now(); }, 20))
        << run.out() << run.err();
    EXPECT_EQ(run.out().rfind("Graphics error: ", 0), 0u) << run.out();
    if (!c.typed.empty()) {
      run.type(c.typed);
    } else {
      run.signal(c.sig);
    }
    EXPECT_EQ(run.wait_end(10), c.status) << run.err();
    EXPECT_TRUE(run.mode_as_before()) << "the terminal was left in another mode";
  }
}

// Ctrl-Z at a raw key read: stopped, the terminal is in its own mode; continued after
// the shell has put its own mode back, the read is raw again and takes the next key.
TEST(TerminalSignals, CtrlZAtTheKeyAndBackAgain) {
  if (!window_built()) GTEST_SKIP() << "built without the window";
  PtyRun run({"--mute"}, "", "");
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.wait_for([&] { return run.out().find("Press any key to halt:") != std::string::npos && run.raw_now(); }, 20))
      << run.out() << run.err();
  run.type("\x1a");
  EXPECT_TRUE(run.wait_for([&] { return run.mode_as_before(); }, 5)) << "stopped with the terminal raw";
  run.set_mode_as_before();
  run.signal(SIGCONT);
  EXPECT_TRUE(run.wait_for([&] { return run.raw_now(); }, 5)) << "continued without raw mode";
  run.type("k");
  EXPECT_EQ(run.wait_end(10), 1) << run.err();
  EXPECT_TRUE(run.mode_as_before()) << "the terminal was left in another mode";
}

}  // namespace
