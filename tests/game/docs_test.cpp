// One source for the docs: --help, the man page and the README's tables all say what
// the option table says. A failure here after a change to the table wants `make docs`.
#include <gtest/gtest.h>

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

}  // namespace
