#pragma once

#include <array>
#include <string_view>
#include <strings.h>

// A board's archetype, derived from its type word.
enum QorinBoardType : int {
    TAT_UNKNOWN = 0,
    TAT_5138_LV = 1,
    TAT_7324_DLV = 2,
    TAT_73XX_MULTI = 3,
    TAT_73XX_POWER = 4,
    TAT_8652_DACC = 5,
    TAT_8652_DSTG = 6,
    TAT_8652_MULTI = 7,
    TAT_8652_V = 8,
    TAT_CAN = 9,
    TAT_COUNTER = 10,
    TAT_DI39 = 11,
    TAT_TIMING = 12,
    TAT_CTRL = 13,
    TAT_CTRL_V2 = 14,
    TAT_CTRL_V2A = 15,
    TAT_47XX_AO = 16,
    TAT_73XX_SUB = 17,
    TAT_PELTRA = 18,
    TAT_73XX_ACC = 19,
    TAT_CAN_FD = 20,
    TAT_86XX_LV_ACC = 21,
    TAT_95XX_POWER = 22,
};

// The archetype names, indexed by value; the property documents name a board's archetype with them.
inline constexpr std::array<std::string_view, 23> kQorinBoardTypeNames = {
    "TAT_UNKNOWN",    "TAT_5138_LV",   "TAT_7324_DLV",  "TAT_73XX_MULTI",  "TAT_73XX_POWER", "TAT_8652_DACC",
    "TAT_8652_DSTG",  "TAT_8652_MULTI", "TAT_8652_V",    "TAT_CAN",         "TAT_COUNTER",    "TAT_DI39",
    "TAT_TIMING",     "TAT_CTRL",      "TAT_CTRL_V2",   "TAT_CTRL_V2A",    "TAT_47XX_AO",    "TAT_73XX_SUB",
    "TAT_PELTRA",     "TAT_73XX_ACC",  "TAT_CAN_FD",    "TAT_86XX_LV_ACC", "TAT_95XX_POWER",
};

// The whole text compared with the names, ignoring case; TAT_UNKNOWN for any other text.
inline QorinBoardType boardTypeFromString(std::string_view text)
{
    for (size_t value = 1; value < kQorinBoardTypeNames.size(); ++value) {
        const std::string_view name = kQorinBoardTypeNames[value];
        if (text.size() == name.size() && ::strncasecmp(text.data(), name.data(), name.size()) == 0)
            return static_cast<QorinBoardType>(value);
    }
    return TAT_UNKNOWN;
}

// "TAT_UNKNOWN" for a value without a name.
inline std::string_view boardTypeToString(int value)
{
    if (value <= 0 || static_cast<size_t>(value) >= kQorinBoardTypeNames.size())
        return kQorinBoardTypeNames[TAT_UNKNOWN];
    return kQorinBoardTypeNames[static_cast<size_t>(value)];
}
