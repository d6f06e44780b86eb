/*
 * Tries the value's integer code in the caller's lookup first and formats the number only when no
 * word comes back.
 */
#include "qorin_api/top_level_api/parameters/channel_prop_support/setting_value_text.h"

#include <cmath>
#include <cstdio>

namespace {

// No code for a value that does not truncate to 64 bits.
int32_t codeOf(float value)
{
    // The bound lies just below 2^63 (about 9.22e18), from where the cast to int64_t would be
    // undefined.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18F)
        return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(value))));
}

} // namespace

std::string settingValueText(float value, SettingWordLookup lookup, int32_t context)
{
    const char* word = lookup(codeOf(value), context);
    if (word != nullptr && *word != '\0')
        return word;
    char text[48];
    std::snprintf(text, sizeof text, "%0.7G", static_cast<double>(value));
    return text;
}
