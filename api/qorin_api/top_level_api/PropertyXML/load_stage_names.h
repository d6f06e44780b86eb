#pragma once

#include "qorin_api/units/scalar.h"

#include <array>
#include <string_view>

// The special value names that every channel-property value-name lookup uses for its special
// values, so that all of them spell these alike.
inline constexpr const char* ValueNameAuto = "Auto";
inline constexpr const char* ValueNameParamNotKnown = "PARAM_NOT_KNOWN";
inline constexpr const char* ValueNameParamNotUsed = "PARAM_NOT_USED";
inline constexpr const char* ValueNameFalse = "False";

// The two deviation keys that the analog-input calculation tests combine for an input range.
struct SelfTestRangeKeys {
    Scalar range;
    const char* first;
    const char* second;
};

// Walked from the first row (unit code 0x10000 is the volt); the row with the invalid range ends it.
inline constexpr std::array<SelfTestRangeKeys, 4> SelfTestRangeKeyTable {{
    {{100.0f, 0x10000}, "D0.02", "A1_B1"},
    {{50.0f, 0x10000}, "D0.02", "A1_B2"},
    {{10.0f, 0x10000}, "D0.02", "A1_B5"},
    {{0.0f, UNIT_INVALID}, "", ""},
}};

// The first row whose range equals the tested one (compared in the row's unit; ranges of another
// kind never match), or the end row when none does.
const SelfTestRangeKeys& findSelfTestRangeKeys(Scalar testedRange);

// The element that the default EEPROM loader looks for in a default EEPROM document.
inline constexpr std::string_view DefaultE2PromFeaturesElement = "BoardFeatures";
