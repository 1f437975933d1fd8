// Runs the program headless with a key script, and reads the fields of its trace lines.
#include "harness.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "child_run.h"

namespace harness {

// Prepares a scratch folder with the key script, runs the program there through child_run, and
// loads the trace it wrote as a list of lines. The query functions then search those lines as
// plain text instead of parsing JSON, so they depend on the trace's compact form with no space
// after a colon. Scratch folders are recorded as they are made and removed together at exit.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

namespace {
// Scratch folders of this test program, removed when it exits unless
// VANTU_KEEP_SCRATCH is set (to look at a failing run's snapshots and trace).
std::vector<std::string>& scratch_dirs() {
  static std::vector<std::string> dirs;
  return dirs;
}

void remove_scratch_dirs() {
  if (std::getenv("VANTU_KEEP_SCRATCH") != nullptr) return;
  for (const auto& d : scratch_dirs()) {
    // The error code overload does not throw on a file system error, so one folder that cannot be
    // removed does not keep the rest from being tried.
    std::error_code ec;
    std::filesystem::remove_all(d, ec);
  }
}
}  // namespace

std::string scratch_dir() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/vantu6-test-XXXXXX";
  const char* d = mkdtemp(tmpl.data());
  // The shared fallback folder is returned before it is recorded, so the cleanup at exit never
  // deletes /tmp itself.
  if (d == nullptr) return "/tmp";
  // Tests may run several programs at once from threads (the soak).
  static std::mutex lock;
  const std::lock_guard<std::mutex> hold(lock);
  // Registered once, with the first folder. The call to scratch_dirs() has built the static list
  // by then, and exit work runs in reverse order, so the cleanup still finds the list alive.
  if (scratch_dirs().empty()) std::atexit(remove_scratch_dirs);
  scratch_dirs().push_back(d);
  return d;
}

Run run_vantu6(const std::string& script, const std::vector<std::string>& args) {
  RunSpec spec;
  spec.script = script;
  spec.args = args;
  return run_vantu6(spec);
}

Run run_vantu6(const RunSpec& spec) {
  Run run;
  run.dir = scratch_dir();
  const std::string cwd = spec.cwd.empty() ? run.dir : spec.cwd;
  // The information file is copied only into a fresh scratch folder; a working folder named by the
  // caller is left as it is.
  if (spec.copy_info_file && spec.cwd.empty()) {
    std::ofstream(run.dir + "/aboutond.txt", std::ios::binary) << read_file(std::string(VANTU_SOURCE_DIR) + "/aboutond.txt");
  }
  const std::string keys = run.dir + "/keys.txt";
  std::ofstream(keys, std::ios::binary) << spec.script;
  const std::string trace = run.dir + "/trace.jsonl";

  child_run::Spec child;
  child.args = {"--headless", "--trace", trace, "--input", keys};
  child.args.insert(child.args.end(), spec.args.begin(), spec.args.end());
  child.cwd = cwd;
  // With the working folder and both output paths set, child_run makes no second scratch folder.
  child.out_path = run.dir + "/stdout.txt";
  child.err_path = run.dir + "/stderr.txt";
  child.timeout_s = spec.timeout_s;
  const child_run::Result r = child_run::run(child);
  run.status = r.status;
  run.out = r.out;
  run.err = r.err;
  std::istringstream t(read_file(trace));
  for (std::string line; std::getline(t, line);) run.trace.push_back(line);
  return run;
}

std::vector<std::string> events(const Run& run, const std::string& ev) {
  std::vector<std::string> found;
  const std::string needle = "\"ev\":\"" + ev + "\"";
  for (const auto& l : run.trace)
    if (l.find(needle) != std::string::npos) found.push_back(l);
  return found;
}

// Finds the first "key": in the line and returns an empty string when there is none. A quoted
// value is unescaped up to its closing quote; other values are cut out as they stand.
std::string field(const std::string& line, const std::string& key) {
  const std::string needle = "\"" + key + "\":";
  const auto p = line.find(needle);
  if (p == std::string::npos) return {};
  std::size_t b = p + needle.size();
  if (b < line.size() && line[b] == '"') {
    std::string s;
    for (std::size_t q = b + 1; q < line.size() && line[q] != '"'; ++q) {
      if (line[q] == '\\' && q + 1 < line.size()) {
        ++q;
        if (line[q] == 'u' && q + 4 < line.size()) {
          s += static_cast<char>(std::strtol(line.substr(q + 1, 4).c_str(), nullptr, 16));
          q += 4;
          continue;
        }
      }
      s += line[q];
    }
    return s;
  }
  int depth = 0;
  std::size_t e = b;
  for (; e < line.size(); ++e) {
    const char c = line[e];
    if (c == '[') ++depth;
    if (c == ']') --depth;
    // A comma ends the value only outside brackets: from [1,2],"b":3 the comma after 1 is at depth
    // 1 and is kept, the one after ] is at depth 0 and stops the scan, giving [1,2].
    if (depth == 0 && (c == ',' || c == '}')) break;
    if (depth < 0) break;
  }
  if (e < line.size() && line[e] == ']') ++e;
  return line.substr(b, e - b);
}

// A missing key gives 0, the same as a recorded 0, and 12.5 gives 12.
long num(const std::string& line, const std::string& key) { return std::strtol(field(line, key).c_str(), nullptr, 10); }

std::vector<std::string> phases(const Run& run) {
  std::vector<std::string> names;
  for (const auto& l : events(run, "phase")) names.push_back(field(l, "name"));
  return names;
}

}  // namespace harness
