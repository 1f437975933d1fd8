// The option table as --help's footer, as roff for the man page and as Markdown for
// the README, and the filling of the marked blocks of those two files.
#include "run/option_docs.h"

#include <cctype>
#include <initializer_list>

#include "run/option_table.h"

namespace pc::machine {
namespace {

// Turns the option, key and exit-status tables into three kinds of text, so that one row feeds the
// help, the man page and the README alike. Sentences go through wrapped for the terminal, roff for
// the man page or markdown for the README, and each adds its own markup, so the table's sentences
// carry none. help_description and help_footer serve parse_command_line, while fill_blocks pastes
// what man_block or markdown_block returns between markers in a text it is given. No state is kept
// and no file is opened here: text comes in and text goes back.
constexpr std::size_t kHelpWidth = 80;

// Takes the rows marked as settings, in table order, so a new setting joins the paragraph below
// without an edit there.
std::string settings_keys() {
  std::string keys;
  for (const OptionSpec& o : option_table()) {
    if (!o.setting) continue;
    if (!keys.empty()) keys += ", ";
    keys += o.name;
  }
  return keys;
}

// The settings file in one paragraph; options written as --name.
std::string settings_text() {
  return "The settings file, $XDG_CONFIG_HOME/vantu6/vantu6.ini (~/.config/vantu6/vantu6.ini), or the FILE of "
         "--config, holds one setting a line: a long option's name and its value (\"scaling = sharp\", "
         "\"volume = 60\", \"fullscreen = true\"), or a flag's name alone (\"mute\"); a line starting with # or ; "
         "is a comment, and ; after a value starts one. The keys: " +
         settings_keys() +
         ". The old name key-reload is read as key-stop-rocket. vantu6 --write-settings writes a file of every "
         "setting with its default, commented out. The command line overrides the file; a headless run reads it "
         "only with --config. A bad line is a usage error that names the file and the line, and the settings "
         "nearest a misspelt name; so is a settings file that is there but cannot be read: a folder, a FIFO, a "
         "device, more than 64 KB. The window's size, place and full-screen state are kept apart, in "
         "$XDG_STATE_HOME/vantu6/ (~/.local/state/vantu6/), never in the settings file, and only what the player "
         "does to the window (moving it, resizing it, Alt+Enter) changes them: neither options nor the settings "
         "file do. --scale and --fullscreen on the command line win over them for the run. A kept size or place "
         "that does not fit the display is brought onto it, a state file that cannot be read is passed over with "
         "a warning, and the game replaces the file there, never writing through a link.";
}

// toupper is undefined for a negative char, hence the cast. A first character that is no letter
// stays as it is: "--max-ms stopped ..." comes back unchanged.
std::string capitalised(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

// Words into lines of at most kHelpWidth columns, every line after the first starting
// at column indent (padded with spaces unless pad is false).
std::string wrapped(const std::string& text, std::size_t first_column, std::size_t indent, bool pad = true) {
  std::string out;
  std::size_t column = first_column;
  std::size_t i = 0;
  bool first_word = true;
  // Only spaces part words, and a run of them counts as one; a newline inside the text would be
  // measured as part of a word.
  while (i < text.size()) {
    const std::size_t end = std::min(text.find(' ', i), text.size());
    const std::string word = text.substr(i, end - i);
    i = end + 1;
    if (word.empty()) continue;
    // The 1 is the space before the word: from column 77 a two-letter word ends at 80 and stays,
    // from 78 it would end at 81 and moves down. The first word is never moved, and a word too
    // long for a line is kept whole and overruns it.
    if (!first_word && column + 1 + word.size() > kHelpWidth) {
      out += "\n" + std::string(pad ? indent : 0, ' ');
      // The column counts the indent even when no padding is written, since whoever prints the
      // text adds it and the line is that much shorter.
      column = indent;
    } else if (!first_word) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    first_word = false;
  }
  return out;
}

// The left column of a two-column list: the text, padded to width (or on a line of its own).
std::string labelled(const std::string& label, std::size_t width, const std::string& text) {
  std::string out = "  " + label;
  // At least one space must part label and text. With width 22 a label of 19 characters still fits
  // (2 + 19 + 1); "text screen at the end" has 22, so its text starts on the next line.
  if (out.size() + 1 > width) {
    out += "\n" + std::string(width, ' ');
  } else {
    out += std::string(width - out.size(), ' ');
  }
  return out + wrapped(text, width, width) + "\n";
}

// A lower-case letter must follow the two hyphens, and the start, a space or an opening bracket
// must come before them, so a dash inside a word or a bare "--" is left as ordinary text.
bool starts_option(const std::string& s, std::size_t i) {
  return s.compare(i, 2, "--") == 0 && i + 2 < s.size() && std::islower(static_cast<unsigned char>(s[i + 2])) &&
         (i == 0 || s[i - 1] == ' ' || s[i - 1] == '(');
}

// Expects i where starts_option said yes. The name runs over lower-case letters and hyphens, so a
// bracket, comma or digit ends it: in "--max-ms stopped" it stops at the space.
std::size_t option_end(const std::string& s, std::size_t i) {
  std::size_t j = i + 2;
  while (j < s.size() && (std::islower(static_cast<unsigned char>(s[j])) || s[j] == '-')) ++j;
  return j;
}

// A name for roff: its hyphens as minus signs, as an option is typed.
std::string minus_signs(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

// Text for roff: options bold, every hyphen a minus, backslashes escaped.
std::string roff(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    // Tested before the single hyphen, which would otherwise use up the option's first dash and
    // leave the name without its bold.
    if (starts_option(s, i)) {
      const std::size_t end = option_end(s, i);
      out += "\\fB" + minus_signs(s.substr(i, end - i)) + "\\fR";
      i = end;
      continue;
    }
    if (s[i] == '-') {
      out += "\\-";
    } else if (s[i] == '\\') {
      // roff prints \e as a backslash. Each input character is looked at once, so the backslashes
      // added here are not escaped again.
      out += "\\e";
    } else {
      out += s[i];
    }
    ++i;
  }
  return out;
}

// Text for Markdown: options as code.
std::string markdown(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    if (starts_option(s, i)) {
      const std::size_t end = option_end(s, i);
      out += "`" + s.substr(i, end - i) + "`";
      i = end;
      continue;
    }
    // A bare | would end the table cell that the sentence stands in.
    out += s[i] == '|' ? std::string("\\|") : std::string(1, s[i]);
    ++i;
  }
  return out;
}

// The option's sentence with its settings mark.
std::string sentence(const OptionSpec& o) { return o.help + (o.setting ? "; also a setting" : ""); }

std::string man_options() {
  std::string out;
  for (const OptionSpec& o : option_table()) {
    out += ".TP\n";
    if (o.name == "help") {
      out += ".BR \\-h \", \" \\-\\-help\n";
    } else if (o.value.empty()) {
      out += ".B " + minus_signs("--" + o.name) + "\n";
    } else {
      // .BI sets its arguments bold and italic in turn and joins them without a space, so the
      // space before the value sits inside the quotes: \-\-seed " N".
      out += ".BI " + minus_signs("--" + o.name) + " \" " + o.value + "\"\n";
    }
    out += roff(sentence(o)) + ".\n";
  }
  return out;
}

}  // namespace

// The column must be the width given to CLI11's formatter (parse_command_line uses 26 for both),
// or lines would break at the wrong place.
std::string help_description(const OptionSpec& option, std::size_t column) {
  // CLI11 indents after each newline itself.
  return wrapped(sentence(option), column, column, false);
}

std::string help_footer() {
  std::string out = "\nKeys:\n";
  for (const KeyDoc& k : key_table()) out += labelled(k.where, 22, k.keys);
  out += "\nSettings:\n  " + wrapped(settings_text(), 2, 2) + "\n";
  out += "\nExit status:\n";
  for (const ExitDoc& e : exit_table()) out += labelled(e.status, 9, e.meaning);
  return out;
}

// An unknown name gives an empty string, not an error.
std::string man_block(const std::string& name) {
  std::string out;
  if (name == "options") return man_options();
  if (name == "synopsis") {
    out = ".B vantu6\n";
    std::string line;
    for (const OptionSpec& o : option_table()) {
      std::string item = o.name == "help" ? "[\\fB\\-h\\fR|\\fB\\-\\-help\\fR]" : "[\\fB" + minus_signs("--" + o.name) + "\\fR";
      if (o.name != "help") item += (o.value.empty() ? "" : " \\fI" + o.value + "\\fR") + std::string("]") + (o.repeatable ? "..." : "");
      // The limit of 100 is on the roff source, font escapes included; roff fills the printed
      // lines itself. An item is never split, and the empty-line test keeps a long first item from
      // writing a blank line.
      if (!line.empty() && line.size() + 1 + item.size() > 100) {
        out += line + "\n";
        line.clear();
      }
      line += (line.empty() ? "" : " ") + item;
    }
    return out + line + "\n";
  }
  if (name == "keys") {
    for (const KeyDoc& k : key_table()) out += ".TP\n" + roff(capitalised(k.where)) + "\n" + roff(k.keys) + ".\n";
  } else if (name == "settings") {
    out = roff(settings_text()) + "\n";
  } else if (name == "exit") {
    for (const ExitDoc& e : exit_table()) out += ".TP\n.B " + roff(e.status) + "\n" + roff(capitalised(e.meaning)) + ".\n";
  }
  return out;
}

// Gives the same names as man_block except "synopsis", which gives an empty string here.
std::string markdown_block(const std::string& name) {
  std::string out;
  if (name == "options") {
    out = "| option | what it does |\n|---|---|\n";
    for (const OptionSpec& o : option_table()) {
      std::string option = "`--" + o.name + (o.value.empty() ? "" : " " + o.value) + "`";
      if (o.name == "help") option = "`-h`, `--help`";
      out += "| " + option + " | " + markdown(sentence(o)) + " |\n";
    }
  } else if (name == "keys") {
    out = "| where | keys |\n|---|---|\n";
    for (const KeyDoc& k : key_table()) out += "| " + markdown(k.where) + " | " + markdown(k.keys) + " |\n";
  } else if (name == "settings") {
    out = markdown(settings_text()) + "\n";
  } else if (name == "exit") {
    out = "| status | when |\n|---|---|\n";
    for (const ExitDoc& e : exit_table()) out += "| " + e.status + " | " + markdown(e.meaning) + " |\n";
  }
  return out;
}

namespace {

std::string fill_blocks(const std::string& text, const std::string& open, const std::string& close_open,
                        const std::string& tail, std::string (*block)(const std::string&),
                        std::initializer_list<const char*> names, std::string& missing) {
  std::string out = text;
  missing.clear();
  for (const char* name : names) {
    const std::string begin = open + name + tail;
    const std::string end = close_open + name + tail;
    const std::size_t b = out.find(begin);
    // The end marker is looked for only after its begin marker. When either is absent the block is
    // named in missing and left alone, while the other blocks are still filled.
    const std::size_t e = b == std::string::npos ? b : out.find(end, b);
    if (e == std::string::npos) {
      missing += std::string(missing.empty() ? "" : ", ") + name;
      continue;
    }
    const std::size_t from = b + begin.size();
    // Both markers stay in place, so filling the result again gives the same text. The begin
    // marker includes its newline and each block ends with one, which keeps the end marker on a
    // line of its own.
    out.replace(from, e - from, block(name));
  }
  return out;
}

}  // namespace

// The markers are roff comment lines, so they do not show in the printed page.
std::string fill_man_blocks(const std::string& text, std::string& missing) {
  return fill_blocks(text, ".\\\" BEGIN ", ".\\\" END ", " (made from the option table by make docs)\n", man_block,
                     {"synopsis", "options", "keys", "settings", "exit"}, missing);
}

std::string fill_markdown_blocks(const std::string& text, std::string& missing) {
  return fill_blocks(text, "<!-- BEGIN ", "<!-- END ", " (made from the option table by make docs) -->\n",
                     markdown_block, {"options", "keys", "settings", "exit"}, missing);
}

}  // namespace pc::machine
