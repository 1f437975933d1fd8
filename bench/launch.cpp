// The headless runs' launcher: starts each configuration's program once per round, the
// rounds interleaved, and gives every run's wall time and the child's own peak resident
// memory, measured from a process small enough not to be the figure itself.
//
// A child's peak (wait4's ru_maxrss) is never below the memory of the process it was
// started from: the kernel counts the memory the exec replaced. Started from Python, a
// program "peaks" at Python's 14 MiB at least; started here (posix_spawn, which shares
// this small launcher's memory until the exec), at this launcher's, whose own high-water
// mark is printed too, so that a figure at or under it reads as "no more than that".
//
// usage: launch [--runs N] [--dir DIR] -- NAME PROGRAM ARGS... [-- NAME PROGRAM ARGS...]
// prints one line per run: "run NAME WALL_MS MAXRSS_KIB STATUS", then
// "launcher MAXRSS_KIB". Each child's output is read through pipes and dropped.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Config {
  std::string name;
  std::vector<char*> argv;  // null-terminated
};

double now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Reads the child's two pipes until both end, dropping what comes.
void drain(int out, int err) {
  pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
  int open = 2;
  char buf[65536];
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (pollfd& f : fds) {
      if (f.fd < 0 || !(f.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = read(f.fd, buf, sizeof buf);
      if (n <= 0) {
        close(f.fd);
        f.fd = -1;
        --open;
      }
    }
  }
}

// One run: wall time from the spawn to the child's end, its peak and exit status.
bool run_once(const Config& c, double& wall_ms, long& maxrss_kib, int& status) {
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  const double start = now_ms();
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, c.argv[0], &actions, nullptr, c.argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  if (failed != 0) {
    std::fprintf(stderr, "launch: cannot start %s: %s\n", c.argv[0], std::strerror(failed));
    close(out[0]);
    close(err[0]);
    return false;
  }
  drain(out[0], err[0]);
  int raw = 0;
  rusage usage{};
  while (wait4(pid, &raw, 0, &usage) < 0 && errno == EINTR) {
  }
  wall_ms = now_ms() - start;
  maxrss_kib = usage.ru_maxrss;
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 11;
  int at = 1;
  for (; at < argc && std::strcmp(argv[at], "--") != 0; ++at) {
    if (std::strcmp(argv[at], "--runs") == 0 && at + 1 < argc) {
      runs = std::atoi(argv[++at]);
    } else if (std::strcmp(argv[at], "--dir") == 0 && at + 1 < argc) {
      if (chdir(argv[++at]) != 0) {
        std::fprintf(stderr, "launch: cannot enter %s: %s\n", argv[at], std::strerror(errno));
        return 2;
      }
    } else {
      std::fprintf(stderr, "usage: launch [--runs N] [--dir DIR] -- NAME PROGRAM ARGS... [-- NAME PROGRAM ARGS...]\n");
      return 2;
    }
  }
  std::vector<Config> configs;
  while (at < argc) {
    ++at;  // the "--"
    if (at + 1 >= argc) break;
    Config c;
    c.name = argv[at++];
    for (; at < argc && std::strcmp(argv[at], "--") != 0; ++at) c.argv.push_back(argv[at]);
    c.argv.push_back(nullptr);
    configs.push_back(std::move(c));
  }
  if (configs.empty() || runs < 1) {
    std::fprintf(stderr, "launch: nothing to run\n");
    return 2;
  }
  for (int r = 0; r < runs; ++r) {
    for (const Config& c : configs) {
      double wall = 0;
      long rss = 0;
      int status = 0;
      if (!run_once(c, wall, rss, status)) return 1;
      std::printf("run %s %.3f %ld %d\n", c.name.c_str(), wall, rss, status);
    }
  }
  // The launcher's own high-water mark as its memory has it (VmHWM): its ru_maxrss would
  // carry its own parent's over, as above, but a child replaces this memory, not that.
  long own_kib = 0;
  if (FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, status))
      if (std::sscanf(line, "VmHWM: %ld", &own_kib) == 1) break;
    std::fclose(status);
  }
  std::printf("launcher %ld\n", own_kib);
  return 0;
}
