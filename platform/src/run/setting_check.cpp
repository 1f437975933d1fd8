// Settings checked against the option table before a run.
#include "run/setting_check.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "run/option_table.h"

namespace pc::machine {
namespace {

// Walks the given lines in order, finds each name among the table's settings and hands its value
// to that setting's own setter on one shared scratch Options, stopping at the first complaint. Two
// C entry points serve callers outside C++: one returns that complaint in malloc'd memory, the
// other looks up a default in the same table.
const OptionSpec* setting_named(const std::string& name) {
  for (const OptionSpec& spec : option_table())
    if (spec.setting && spec.name == name) return &spec;
  return nullptr;
}

std::string trimmed(const std::string& s) {
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string check_settings(const std::string& lines) {
  Options options;
  std::istringstream in(lines);
  std::string line;
  while (std::getline(in, line)) {
    if (trimmed(line).empty()) continue;
    const std::size_t equals = line.find('=');
    // Without a '=' the position is npos and substr takes the whole line, so a flag's bare name is
    // looked up too.
    const std::string name = trimmed(line.substr(0, equals));
    const OptionSpec* spec = setting_named(name);
    if (spec == nullptr) return "'" + name + "' is no setting";
    if (spec->set == nullptr || equals == std::string::npos) continue;  // a flag: nothing to refuse
    std::string error;
    if (!spec->set(trimmed(line.substr(equals + 1)), options, error)) return name + " " + error;
  }
  return "";
}

}  // namespace pc::machine

// clang-format off
extern "C" __attribute__((used, visibility("default"))) char* vantu6_check_settings(const char* lines) {
  const std::string answer = pc::machine::check_settings(lines == nullptr ? "" : lines);
  char* out = static_cast<char*>(std::malloc(answer.size() + 1));
  if (out != nullptr) std::memcpy(out, answer.c_str(), answer.size() + 1);
  return out;
}

extern "C" __attribute__((used, visibility("default"))) const char* vantu6_setting_default(const char* name) {
  for (const pc::machine::OptionSpec& spec : pc::machine::option_table())
    if (spec.setting && name != nullptr && spec.name == name) return spec.default_value.c_str();
  // Both results point at storage that is not the caller's to free, unlike the answer of
  // vantu6_check_settings.
  return "";
}
// clang-format on
