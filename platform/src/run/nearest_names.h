// The names nearest to a misspelt one, for "did you mean ...?" after a setting or an
// option that does not exist.
#pragma once

#include <string>
#include <vector>

namespace pc::machine {

// The names that the word is most likely a slip for: those the fewest typing slips away
// (a letter missing, extra, wrong or two letters swapped; dashes and case not counted),
// when that is few for a word of its length, or those the word begins (three letters
// at least). In the order given; empty when none is near.
std::vector<std::string> nearest_names(const std::string& word, const std::vector<std::string>& names);

// "; did you mean key-left?", "; did you mean key-left or key-right?", or "" when none
// is near; prefix goes before each name ("--" for options).
std::string did_you_mean(const std::string& word, const std::vector<std::string>& names,
                         const std::string& prefix = "");

}  // namespace pc::machine
