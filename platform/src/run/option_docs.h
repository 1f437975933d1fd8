// The option table written out for people: the end of --help, the man page's
// sections and the README's tables. `make docs` writes the man page's and the README's
// blocks in place; a unit test fails when a checked-in copy differs from the table.
#pragma once

#include <cstddef>
#include <string>

namespace pc::machine {

struct OptionSpec;

// An option's sentence as --help shows it: wrapped to 80 columns after the option
// column (lines separated by bare newlines, CLI11 indents them).
std::string help_description(const OptionSpec& option, std::size_t column);

// After the option list of --help: the keys, the settings file and the exit statuses.
std::string help_footer();

// The blocks that the man page (roff) and the README (Markdown) take from the table:
// "options", "keys", "settings", "exit".
std::string man_block(const std::string& name);
std::string markdown_block(const std::string& name);

// text with each block between its markers replaced by the table's version, for roff
// (`.\" BEGIN name` ... `.\" END name`) or Markdown (`<!-- BEGIN name -->` ...
// `<!-- END name -->`). A missing marker leaves text as it is and names it in missing.
std::string fill_man_blocks(const std::string& text, std::string& missing);
std::string fill_markdown_blocks(const std::string& text, std::string& missing);

}  // namespace pc::machine
