// Writes the option table's blocks into the man page and the README in place
// (`make docs`): vantu6_docs dist/vantu6.6 README.md.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "run/option_docs.h"

// Handles each file in turn, filling its blocks in memory. A missing block only sets the exit
// status and the loop goes on; a file that can't be read or written ends the run.
int main(int argc, char** argv) {
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string path = argv[i];
    std::ifstream in(path);
    if (!in) {
      std::fprintf(stderr, "vantu6_docs: cannot read %s\n", path.c_str());
      return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string missing;
    // "dist/vantu6.6" counts as a man page, "README.md" as Markdown.
    const bool man = path.size() > 2 && path.compare(path.size() - 2, 2, ".6") == 0;
    const std::string filled = man ? pc::machine::fill_man_blocks(text.str(), missing)
                                   : pc::machine::fill_markdown_blocks(text.str(), missing);
    if (!missing.empty()) {
      std::fprintf(stderr, "vantu6_docs: %s has no marked block for: %s\n", path.c_str(), missing.c_str());
      status = 1;
    }
    // An up-to-date file is left untouched, keeping its modification time.
    if (filled == text.str()) continue;
    std::ofstream out(path + ".new");
    out << filled;
    // Closing flushes the buffer, so the test below also catches late write errors, before the
    // rename replaces the original.
    out.close();
    if (!out || std::rename((path + ".new").c_str(), path.c_str()) != 0) {
      std::fprintf(stderr, "vantu6_docs: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("vantu6_docs: wrote %s\n", path.c_str());
  }
  return status;
}
