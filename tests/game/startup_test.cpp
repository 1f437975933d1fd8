// Start-up and the dispatch loop: the graphics error path, the order of the screens,
// and what each menu result leads to.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "harness.h"
#include "trace_query.h"

namespace {

std::vector<std::string> first_phases(const harness::Run& run, std::size_t n) {
  auto p = harness::phases(run);
  if (p.size() > n) p.resize(n);
  return p;
}

// A stroked font that cannot be read makes initgraph fail: the error and the prompt go to
// the text screen, one key is taken, and the program halts with status 1 before any screen.
// A font file is read only when it is a regular file of a sane size: a FIFO must not hang
// the start-up, a device that never ends must not exhaust the memory.
TEST(Startup, GraphicsErrorPrintsAndHalts) {
  enum class Font { garbage, fifo, link_to_big, zero_device };
  const struct {
    const char* what;
    Font font;
  } cases[] = {{"not a font", Font::garbage},
               {"a FIFO with no writer", Font::fifo},
               {"a link to a 2 MB file", Font::link_to_big},
               {"a zero device of our own", Font::zero_device}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    harness::RunSpec spec;
    spec.script = "wait a\n";
    spec.cwd = harness::scratch_dir();
    spec.timeout_s = 30;
    // The current folder is searched first, so a broken font there is the one loaded.
    const std::string font = spec.cwd + "/rowmant.jhf";
    switch (c.font) {
      case Font::garbage: harness::write_file(font, "this is not a font\n"); break;
      case Font::fifo: ASSERT_EQ(::mkfifo(font.c_str(), 0644), 0); break;
      case Font::link_to_big:
        harness::write_file(spec.cwd + "/big", std::string(2 * 1024 * 1024, ' '));
        ASSERT_EQ(::symlink("big", font.c_str()), 0);
        break;
      case Font::zero_device:
        if (::mknod(font.c_str(), S_IFCHR | 0444, makedev(1, 5)) != 0) continue;  // only root may
        break;
    }
    const auto run = harness::run_vantu6(spec);
    EXPECT_EQ(run.status, 1) << run.err;
    ASSERT_EQ(run.out.rfind("Graphics error: ", 0), 0u) << run.out;
    const auto nl = run.out.find('\n');
    ASSERT_NE(nl, std::string::npos);
    EXPECT_GT(nl, std::string("Graphics error: ").size()) << "the error text should not be empty";
    EXPECT_EQ(run.out.substr(nl + 1), "Press any key to halt:");
    EXPECT_TRUE(harness::phases(run).empty()) << "no opening, menu or closing after the error";
    EXPECT_EQ(harness::events(run, "key").size(), 1u);
  }
}

TEST(Startup, OpeningThenMenuThenClosing) {
  // Without a lock the lock-on game never ends: a key at nearly every frame brings one.
  std::string script;
  for (long t = 0; t <= 40000; t += 25) script += std::to_string(t) + " a\n";
  script += "wait Esc\nwait Left\n";
  const auto full = harness::run_vantu6(script, {"--seed", "2", "--max-ms", "60000"});
  EXPECT_EQ(harness::phases(full),
            (std::vector<std::string>{"opening", "lockon", "menu", "closing", "textmode", "end"}))
      << full.err;
  EXPECT_EQ(full.status, 0);
}

struct DispatchCase {
  const char* name;
  std::string script;
  std::vector<std::string> phases;  // the first phases of the run
};

TEST(Startup, DispatchByMenuResult) {
  const DispatchCase cases[] = {
      {"quit", "wait Esc\nwait Left\n", {"menu", "closing", "textmode", "end"}},
      {"x brings the menu back", "wait x\nwait Esc\nwait Left\n", {"menu", "menu", "closing", "textmode", "end"}},
      {"about, then the menu over it", "wait Down Down Enter\nwait Esc\nwait Left\n",
       {"menu", "about", "menu", "closing"}},
      {"start a game", "wait Enter\n", {"menu", "stage_start"}},
      {"Alt+F10 starts a game too", "wait Alt+F10\n", {"menu", "stage_start"}},
  };
  for (const auto& c : cases) {
    const auto run = harness::run_vantu6(c.script, {"--skip-opening", "--seed", "1", "--max-ms", "20000"});
    EXPECT_EQ(first_phases(run, c.phases.size()), c.phases) << c.name << "\n" << run.err;
  }
}

// After a stage run, y or Y at the continue prompt starts another; anything else leads
// back to the menu. The stage's q key ends a stage run without ending the program.
TEST(Startup, ContinuePromptRunsAnotherStage) {
  const struct {
    const char* answer;
    int stages;
  } cases[] = {{"y", 2}, {"Y", 2}, {"n", 1}, {"Enter", 1}, {"Esc", 1}, {"Up", 1}};
  for (const auto& c : cases) {
    const std::string script = std::string("wait Enter\n+3000 q\nwait ") + c.answer +
                               "\n+3000 q\nwait n\nwait Esc\nwait Left\n";
    const auto run = harness::run_vantu6(script, {"--skip-opening", "--seed", "1", "--max-ms", "120000"});
    int stages = 0;
    for (const auto& p : harness::phases(run)) stages += p == "stage_start";
    EXPECT_EQ(stages, c.stages) << "answer " << c.answer << "\n" << run.err;
    EXPECT_EQ(harness::phases(run).back(), "end") << "answer " << c.answer;
  }
}

}  // namespace
