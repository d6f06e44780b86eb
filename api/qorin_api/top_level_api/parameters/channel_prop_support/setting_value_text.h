#pragma once

// The text of a stored float setting: the dictionary word of a special value ("PARAM_NOT_USED",
// "Auto" ...), else the number with seven significant digits.

#include <cstdint>
#include <string>

using SettingWordLookup = const char* (*)(int32_t code, int32_t context);

// The value truncated to 64 bits names its low 32 bits through the lookup; without a word
// "%0.7G" (2.5, 4, 1E-05).
std::string settingValueText(float value, SettingWordLookup lookup, int32_t context);
