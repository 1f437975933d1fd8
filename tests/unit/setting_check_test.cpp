// Settings checked before a run (the page's settings panel asks here): the option
// table's own refusals in the settings file's words, with the keys that came chosen
// by default free to take, and the exported call's answer in memory the caller frees.
#include "run/setting_check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace pc::machine {
namespace {

TEST(SettingCheck, RefusesWhatTheSettingsFileRefusesInItsWords) {
  const std::string kGameOwn = " (the game's own: Enter, Esc, Up, Down, Alt+F10, 4, 6, F, r, e, q, x, y)";
  struct Case {
    const char* lines;
    std::string said;
  };
  const Case cases[] = {
      {"", ""},
      {"key-left = a\nkey-right = l\n\nkey-fire = Tab\nkey-stop-rocket = t\n", ""},
      {"key-left = Space", ""},  // Space came chosen for fire: the player's to take
      {"key-fire = none", ""},
      {"key-fire = q", "key-fire wants a key the game leaves free, not 'q'" + kGameOwn},
      {"key-left = a\nkey-right = A", "key-right wants a key of its own, not 'A' (key-left is 'a')"},
      {"key-stop-rocket = Bogus",
       "key-stop-rocket wants a key named as in a key script (a, Left, Space ...) or none, not 'Bogus'"},
      {"volume = 101", "volume wants a number 0..100, not '101'"},
      {"bogus = 1", "'bogus' is no setting"},
      {"seed = 3", "'seed' is no setting"},  // an option, but not one the settings hold
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    EXPECT_EQ(check_settings(c.lines), c.said);
  }
}

TEST(SettingCheck, TheExportedCallsAnswerInMemoryOfTheirOwn) {
  char* said = vantu6_check_settings("key-fire = x");
  ASSERT_NE(said, nullptr);
  EXPECT_EQ(std::string(said).rfind("key-fire wants a key the game leaves free, not 'x'", 0), 0u) << said;
  std::free(said);
  said = vantu6_check_settings(nullptr);
  ASSERT_NE(said, nullptr);
  EXPECT_STREQ(said, "");
  std::free(said);
  EXPECT_STREQ(vantu6_setting_default("key-left"), "Left");
  EXPECT_STREQ(vantu6_setting_default("key-stop-rocket"), "none");
  EXPECT_STREQ(vantu6_setting_default("seed"), "");
}

}  // namespace
}  // namespace pc::machine
