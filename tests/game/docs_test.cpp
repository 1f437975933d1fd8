// One source for the docs: --help, the man page and the README's tables all say what
// the option table says. A failure here after a change to the table wants `make docs`.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "harness.h"
#include "run/option_docs.h"
#include "run/option_table.h"

namespace {

// Runs of spaces and newlines as one space, so wrapped text compares with its sentence.
std::string one_line(const std::string& s) {
  std::string out;
  for (char c : s) {
    const bool blank = c == ' ' || c == '\n';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  return out;
}

TEST(Docs, TheManPageAndTheReadmeHoldTheOptionTable) {
  struct Case {
    const char* file;
    std::string (*fill)(const std::string&, std::string&);
  };
  const Case cases[] = {{"dist/vantu6.6", pc::machine::fill_man_blocks},
                        {"README.md", pc::machine::fill_markdown_blocks}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string text = harness::read_file(std::string(VANTU_SOURCE_DIR) + "/" + c.file);
    std::string missing;
    const std::string filled = c.fill(text, missing);
    EXPECT_EQ(missing, "") << "blocks without their markers";
    EXPECT_TRUE(filled == text) << c.file << " differs from the option table: run `make docs`";
  }
}

TEST(Docs, HelpShowsEveryOptionKeyAndExitStatus) {
  const harness::Run help = harness::run_vantu6("", {"--help"});
  ASSERT_EQ(help.status, 0);
  const std::string out = one_line(help.out);
  for (const pc::machine::OptionSpec& o : pc::machine::option_table()) {
    SCOPED_TRACE(o.name);
    const std::string usage = "--" + o.name + (o.value.empty() ? "" : " " + o.value) + " ";
    EXPECT_NE(out.find(usage + o.help), std::string::npos) << out;
    EXPECT_EQ(out.find(o.help + "; also a setting") != std::string::npos, o.setting);
  }
  for (const pc::machine::KeyDoc& k : pc::machine::key_table())
    EXPECT_NE(out.find(k.where + " " + k.keys), std::string::npos) << k.where;
  for (const pc::machine::ExitDoc& e : pc::machine::exit_table())
    EXPECT_NE(out.find(e.status + " " + e.meaning), std::string::npos) << e.status;
}

TEST(Docs, TheManPageNamesEveryOptionOnce) {
  const std::string man = pc::machine::man_block("options");
  for (const pc::machine::OptionSpec& o : pc::machine::option_table()) {
    std::string name;
    for (char c : "--" + o.name) name += c == '-' ? std::string("\\-") : std::string(1, c);
    const std::string item = ".TP\n" + std::string(o.value.empty() ? ".B " : ".BI ") + name;
    if (o.name == "help") continue;  // shown with -h
    std::size_t at = man.find(item + (o.value.empty() ? "\n" : " \""));
    EXPECT_NE(at, std::string::npos) << o.name;
    EXPECT_EQ(man.find(item + (o.value.empty() ? "\n" : " \""), at + 1), std::string::npos) << o.name;
  }
}

// The folder maps say what is there: every source file of a folder is named in its
// README, every file a README names bare is in its folder, and every folder of the
// machine model has its line in platform/README.md and its place in the architecture's
// picture. A file moved or added without its line fails here.
TEST(Docs, TheFolderMapsNameWhatIsThere) {
  namespace fs = std::filesystem;
  const fs::path root = VANTU_SOURCE_DIR;
  const std::regex named(R"(`([A-Za-z0-9_]+)\.(cpp|h|\*)`)");
  const char* const kMapped[] = {"platform/headless", "platform/sdl", "platform/src/console", "platform/video"};
  for (const char* folder : kMapped) {
    SCOPED_TRACE(folder);
    const std::string readme = harness::read_file((root / folder / "README.md").string());
    ASSERT_FALSE(readme.empty());
    std::set<std::string> names;
    for (std::sregex_iterator m(readme.begin(), readme.end(), named), end; m != end; ++m) names.insert((*m)[1]);
    std::set<std::string> files;
    for (const fs::directory_entry& e : fs::directory_iterator(root / folder)) {
      const std::string ext = e.path().extension().string();
      if (ext == ".cpp" || ext == ".h") files.insert(e.path().stem().string());
    }
    for (const std::string& f : files) EXPECT_TRUE(names.count(f)) << f << " has no line in the README";
    for (const std::string& n : names) EXPECT_TRUE(files.count(n)) << "the README names " << n << ", not in the folder";
  }

  const std::string platform = harness::read_file((root / "platform/README.md").string());
  const std::string architecture = harness::read_file((root / "docs/ARCHITECTURE.md").string());
  const std::string picture = architecture.substr(0, architecture.find("## "));
  ASSERT_NE(picture.find("platform/src/"), std::string::npos);
  for (const fs::directory_entry& e : fs::directory_iterator(root / "platform/src")) {
    if (!e.is_directory()) continue;
    const std::string name = e.path().filename().string() + "/";
    EXPECT_NE(platform.find("- `" + name + "`"), std::string::npos) << name << " has no line in platform/README.md";
    EXPECT_NE(picture.find(name), std::string::npos) << name << " is not in docs/ARCHITECTURE.md's picture";
  }
  for (const fs::directory_entry& e : fs::directory_iterator(root / "platform")) {
    if (!e.is_directory()) continue;
    const std::string name = e.path().filename().string() + "/";
    EXPECT_NE(platform.find("- `" + name), std::string::npos) << name << " has no line in platform/README.md";
  }
}

}  // namespace
