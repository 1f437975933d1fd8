// Runs the real program in a child process with a time limit: any command line, a
// changed environment, a working folder; collects its status, output and peak memory.
#pragma once

#include <string>
#include <vector>

namespace child_run {

struct Result {
  int status = -1;        // exit status, 128 + signal, or 124 after the time limit
  std::string out, err;
  long max_rss_kb = 0;    // the child's peak resident memory
};

struct Spec {
  std::vector<std::string> args;    // after the program's name
  std::vector<std::string> unset;   // environment variables to remove
  std::vector<std::string> set;     // NAME=VALUE to add
  std::string cwd;                  // default: a scratch folder
  std::string out_path, err_path;   // where stdout and stderr land; default: in a scratch folder
  int timeout_s = 60;
  std::string binary;               // default: VANTU6_BINARY
};

// Runs VANTU6_BINARY (or spec.binary) <spec.args> with /dev/null as its input, killing it at the time limit.
Result run(const Spec& spec);

}  // namespace child_run
