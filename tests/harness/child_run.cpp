// Runs the program in a child process with a time limit and collects its output.
#include "child_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "harness.h"

namespace child_run {

// Forks and executes the program with its output sent to two files, then polls until it ends or
// runs out of time. The files are read back into the Result, together with the exit status and the
// peak memory that wait4 reports. A scratch folder is made only when the caller leaves the working
// folder or an output path open.
Result run(const Spec& spec) {
  const bool own_files = spec.out_path.empty() || spec.err_path.empty() || spec.cwd.empty();
  const std::string dir = own_files ? harness::scratch_dir() : std::string();
  const std::string cwd = spec.cwd.empty() ? dir : spec.cwd;
  const std::string out = spec.out_path.empty() ? dir + "/child.out" : spec.out_path;
  const std::string err = spec.err_path.empty() ? dir + "/child.err" : spec.err_path;
  std::vector<std::string> argv_s = {spec.binary.empty() ? std::string(VANTU6_BINARY) : spec.binary};
  argv_s.insert(argv_s.end(), spec.args.begin(), spec.args.end());
  std::vector<char*> argv;
  // These pointers go into the strings of argv_s, so they are taken only once it is full; a later
  // insert could move them.
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid == 0) {
    for (const auto& name : spec.unset) unsetenv(name.c_str());
    for (const auto& kv : spec.set) {
      // Split at the first '=', so A=b=c sets A to b=c.
      const auto eq = kv.find('=');
      setenv(kv.substr(0, eq).c_str(), kv.substr(eq + 1).c_str(), 1);
    }
    if (chdir(cwd.c_str()) != 0) _exit(126);
    const int in = open("/dev/null", O_RDONLY);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(o, 1);
    dup2(e, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  Result r;
  int wstatus = 0;
  rusage usage{};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(spec.timeout_s);
  for (;;) {
    if (wait4(pid, &wstatus, WNOHANG, &usage) == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      // SIGKILL cannot be caught, so the blocking wait that follows ends and reaps the child.
      kill(pid, SIGKILL);
      wait4(pid, &wstatus, 0, &usage);
      r.status = 124;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A timeout keeps its 124; otherwise exit code 3 gives 3, and death by signal 11 gives 139.
  if (r.status != 124) r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  r.max_rss_kb = usage.ru_maxrss;
  r.out = harness::read_file(out);
  r.err = harness::read_file(err);
  return r;
}

}  // namespace child_run
