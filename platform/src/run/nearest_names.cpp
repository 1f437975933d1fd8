// Nearest names by typing slips (optimal string alignment distance).
#include "run/nearest_names.h"

#include <algorithm>

namespace pc::machine {
namespace {

// Lower case without dashes or underscores: "Key_Left" and "key-left" are one name.
std::string bare(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '-' || c == '_') continue;
    out += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
  }
  return out;
}

// Letters inserted, deleted or changed, and neighbours swapped, to make b from a.
std::size_t slips(const std::string& a, const std::string& b) {
  const std::size_t n = a.size(), m = b.size();
  std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[n][m];
}

}  // namespace

std::vector<std::string> nearest_names(const std::string& word, const std::vector<std::string>& names) {
  const std::string w = bare(word);
  if (w.empty()) return {};
  // A slip or two in a short name, up to three in a long one.
  const std::size_t most = std::clamp<std::size_t>(w.size() / 4, 1, 3);
  std::size_t best = most + 1;
  std::vector<std::string> near;
  for (const std::string& name : names) {
    const std::size_t s = slips(w, bare(name));
    if (s < best) {
      best = s;
      near.clear();
    }
    if (s == best) near.push_back(name);
  }
  if (!near.empty()) return near;
  if (w.size() >= 3)
    for (const std::string& name : names)
      if (bare(name).starts_with(w)) near.push_back(name);
  return near;
}

std::string did_you_mean(const std::string& word, const std::vector<std::string>& names, const std::string& prefix) {
  const std::vector<std::string> near = nearest_names(word, names);
  if (near.empty()) return "";
  std::string text = "; did you mean ";
  for (std::size_t i = 0; i < near.size(); ++i) {
    if (i > 0) text += i + 1 == near.size() ? " or " : ", ";
    text += prefix + near[i];
  }
  return text + "?";
}

}  // namespace pc::machine
