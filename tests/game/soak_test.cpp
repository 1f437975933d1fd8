// The soak: many headless runs with random keys at random moments and random seeds,
// each bounded by --max-ms. Every run must end by itself with a documented status
// (0: the script ran out while the game waited; 3: the limit), with no crash and no
// sanitizer report. VANTU_SOAK_RUNS, VANTU_SOAK_MAX_MS and VANTU_SOAK_SEED make it
// longer or repeat one (scripts/soak); a failing run's folder is kept and named.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>

#include "harness.h"

namespace {

unsigned long env_number(const char* name, unsigned long fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::strtoul(v, nullptr, 10) : fallback;
}

// Every kind of key the keyboard can give: the game's keys often (so that stages are
// played, won and lost), the rest of the printable set, named and extended keys,
// Alt+F10 and Alt+letters, raw bytes 128..255 and the lone 0 byte.
std::string random_key(std::mt19937& gen) {
  static const char* const kGameKeys[] = {"4", "6", "F", "f", "4", "6", "F", "f", "r", "X", "e",
                                          "y", "Y", "n", "x", "Enter", "Up", "Down", "Space"};
  static const char* const kOtherNames[] = {"Tab", "Backspace", "Left", "Right", "F1", "F5", "F10",
                                            "Alt+F10", "Alt+X", "Alt+Q", "Alt+1", "Alt+0"};
  const int kind = std::uniform_int_distribution<int>(0, 99)(gen);
  // Esc and q leave the menu for the closing; rarer, so that runs stay in play longer.
  if (kind < 2) return kind == 0 ? "Esc" : "q";
  if (kind < 55) return kGameKeys[std::uniform_int_distribution<std::size_t>(0, std::size(kGameKeys) - 1)(gen)];
  if (kind < 70) return kOtherNames[std::uniform_int_distribution<std::size_t>(0, std::size(kOtherNames) - 1)(gen)];
  if (kind < 80) return "byte:" + std::to_string(std::uniform_int_distribution<int>(128, 255)(gen));
  if (kind < 83) return "byte:" + std::to_string(std::uniform_int_distribution<int>(0, 31)(gen));
  if (kind < 88) return "ext:" + std::to_string(std::uniform_int_distribution<int>(0, 255)(gen));
  const char c = static_cast<char>(std::uniform_int_distribution<int>(33, 126)(gen));
  return c == '#' ? "byte:35" : std::string(1, c);
}

struct SoakRun {
  unsigned long seed = 0;
  std::string script;
  std::vector<std::string> args;
};

// One run's keys: bursts of keys a few ms apart and pauses of up to a few seconds,
// until the limit.
SoakRun make_run(unsigned long seed, unsigned long max_ms) {
  std::mt19937 gen(static_cast<std::mt19937::result_type>(seed));
  SoakRun r;
  r.seed = seed;
  const unsigned long limit = std::uniform_int_distribution<unsigned long>(max_ms / 4, max_ms)(gen);
  r.args = {"--seed", std::to_string(gen() & 0xffffu), "--max-ms", std::to_string(limit)};
  static const char* const kMachines[] = {"default", "486", "slow", "instant"};
  r.args.insert(r.args.end(), {"--machine", kMachines[gen() % 4]});
  if (gen() % 2 == 0) r.args.push_back("--skip-opening");
  if (gen() % 4 == 0) r.args.push_back("--trace-tones");
  double t_ms = 0;
  while (t_ms < static_cast<double>(limit)) {
    const bool burst = gen() % 3 == 0;
    const double gap = burst ? std::uniform_real_distribution<double>(0, 30)(gen)
                             : std::uniform_real_distribution<double>(30, 3000)(gen);
    t_ms += gap;
    char when[32];
    std::snprintf(when, sizeof when, "%.3f", t_ms);
    r.script += when;
    const int keys = burst ? 1 + static_cast<int>(gen() % 6) : 1;
    for (int n = 0; n < keys; ++n) r.script += " " + random_key(gen);
    r.script += "\n";
  }
  return r;
}

bool sanitizer_spoke(const std::string& err) {
  for (const char* mark : {"AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error:",
                           "internal error"})
    if (err.find(mark) != std::string::npos) return true;
  return false;
}

TEST(Soak, RandomKeysAtRandomMomentsNeverCrashOrHang) {
  const unsigned long runs = env_number("VANTU_SOAK_RUNS", 40);
  const unsigned long max_ms = env_number("VANTU_SOAK_MAX_MS", 120'000);
  const unsigned long base = env_number("VANTU_SOAK_SEED", 1);
  const unsigned workers = std::max(2u, std::min(4u, std::thread::hardware_concurrency()));

  std::atomic<unsigned long> next{0};
  std::mutex lock;
  std::vector<std::string> failures;
  double virtual_ms = 0;
  unsigned long frames = 0, ended_by_input = 0;
  auto work = [&] {
    for (unsigned long n; (n = next++) < runs;) {
      const SoakRun r = make_run(base + n, max_ms);
      harness::RunSpec spec;
      spec.script = r.script;
      spec.args = r.args;
      spec.timeout_s = 300;
      const harness::Run run = harness::run_vantu6(spec);
      std::string why;
      if (run.status != 0 && run.status != 3) why = "status " + std::to_string(run.status);
      if (sanitizer_spoke(run.err)) why += " sanitizer or internal error";
      if (run.trace.empty()) why += " no trace";
      std::lock_guard<std::mutex> g(lock);
      if (!run.trace.empty()) virtual_ms += std::stod(harness::field(run.trace.back(), "t"));
      frames += harness::events(run, "frame").size();
      ended_by_input += run.status == 0;
      if (!why.empty()) {
        std::string args;
        for (const auto& a : r.args) args += " " + a;
        failures.push_back("VANTU_SOAK_SEED=" + std::to_string(r.seed) + ":" + why + "; args" + args + "; kept in " +
                           run.dir + "\n" + run.err.substr(0, 2000));
      } else {
        std::filesystem::remove_all(run.dir);
      }
    }
  };
  std::vector<std::thread> pool;
  for (unsigned w = 0; w < workers; ++w) pool.emplace_back(work);
  for (auto& t : pool) t.join();

  std::printf("soak: %lu runs, %.2f virtual hours, %lu stage frames, %lu ended by the end of input\n", runs,
              virtual_ms / 3.6e6, frames, ended_by_input);
  for (const auto& f : failures) ADD_FAILURE() << f;
  // Random keys reach the stage: the soak is not stuck in the opening or the menu.
  EXPECT_GT(frames, runs * 10);
}

}  // namespace
