// The window backend is a module the program loads only for a window: a headless run
// never loads the display and sound libraries, and a program whose module is missing
// says so and stops instead of failing later.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "child_run.h"
#include "harness.h"

namespace {

namespace fs = std::filesystem;

fs::path module_beside_program() { return fs::path(VANTU6_BINARY).parent_path() / "vantu6-window.so"; }

TEST(WindowModule, AHeadlessRunLoadsNoWindowLibraries) {
  if (!fs::exists(module_beside_program())) GTEST_SKIP() << "built without the window";
  const std::string dir = harness::scratch_dir();
  harness::write_file(dir + "/none.keys", "");
  child_run::Spec spec;
  spec.cwd = dir;
  spec.args = {"--headless", "--skip-opening", "--input", "none.keys"};
  // The dynamic loader lists every library it loads on standard error.
  spec.set = {"LD_DEBUG=libs"};
  const auto run = child_run::run(spec);
  EXPECT_EQ(run.status, 0) << run.err.substr(0, 400);
  EXPECT_NE(run.err.find("libc.so"), std::string::npos) << "the loader's list is missing";
  EXPECT_EQ(run.err.find("SDL2"), std::string::npos);
  EXPECT_EQ(run.err.find("vantu6-window"), std::string::npos);
}

TEST(WindowModule, AMissingModuleIsReportedWithoutOpeningAnything) {
  if (!fs::exists(module_beside_program())) GTEST_SKIP() << "built without the window";
  // The program alone in a folder of its own; the folder a package installs the module
  // to is looked in next, so an installed module would be found.
  if (fs::exists(fs::path(VANTU_PLUGIN_DIR) / "vantu6-window.so")) GTEST_SKIP() << "a module is installed here";
  const std::string dir = harness::scratch_dir();
  const fs::path copy = fs::path(dir) / "vantu6";
  fs::copy_file(VANTU6_BINARY, copy);
  child_run::Spec spec;
  spec.binary = copy.string();
  spec.cwd = dir;
  spec.set = {"DISPLAY=:99999"};
  const auto run = child_run::run(spec);
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("vantu6-window.so"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  // With the module beside it, the same program gets as far as the display.
  fs::copy_file(module_beside_program(), fs::path(dir) / "vantu6-window.so");
  const auto with_module = child_run::run(spec);
  EXPECT_EQ(with_module.err.find("vantu6-window.so"), std::string::npos) << with_module.err;
}

}  // namespace
