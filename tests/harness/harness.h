// Runs the real program headless with a key script and reads back its trace,
// for the game scenarios and the end-to-end tests.
#pragma once

#include <string>
#include <vector>

namespace harness {

struct Run {
  int status = -1;                 // exit status, or 128 + signal
  std::string out;                 // standard output
  std::string err;                 // standard error
  std::vector<std::string> trace;  // trace lines (JSON objects)
  std::string dir;                 // the run's scratch folder (snapshots land here)
};

struct RunSpec {
  std::string script;              // key script text (design: one instruction a line)
  std::vector<std::string> args;   // further options, e.g. {"--seed", "7"}
  std::string cwd;                 // working folder; default: a fresh scratch folder with our aboutond.txt
  bool copy_info_file = true;      // put the project's aboutond.txt in the scratch folder
  int timeout_s = 120;             // killed after this, status then 124
};

// Runs vantu6 --headless --trace <dir>/trace.jsonl --input <dir>/keys.txt <args>.
Run run_vantu6(const RunSpec& spec);
Run run_vantu6(const std::string& script, const std::vector<std::string>& args = {});

// Trace lines whose "ev" is ev.
std::vector<std::string> events(const Run& run, const std::string& ev);
// The raw JSON value of key in a flat trace line: 12, "text" (unquoted), [1,2] ...
std::string field(const std::string& line, const std::string& key);
long num(const std::string& line, const std::string& key);
// The phases in order.
std::vector<std::string> phases(const Run& run);
// A fresh scratch folder under the build tree.
std::string scratch_dir();
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

}  // namespace harness
