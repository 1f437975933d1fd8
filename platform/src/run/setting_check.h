// Settings checked before a run, as the run would check them: the page's settings
// panel asks here before it keeps a chosen key, so that it refuses what the window
// refuses, in the same words.
#pragma once

#include <string>

namespace pc::machine {

// Lines of "name = value" (the settings file's keys), applied in order to the default
// options; the first complaint as the settings file words it ("key-right wants a key
// of its own, not 'a' (key-left is 'a')"), or "" when every line is good.
std::string check_settings(const std::string& lines);

}  // namespace pc::machine

// The same for the page's script (exported from the page's build): the complaint, or
// an empty string, in memory of malloc's that the caller frees (null when none is left).
extern "C" char* vantu6_check_settings(const char* lines);
// A setting's default value as --write-settings writes it ("Left", "none"), or "".
extern "C" const char* vantu6_setting_default(const char* name);
