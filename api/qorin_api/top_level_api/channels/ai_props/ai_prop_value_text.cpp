/*
 * Writes a stored number as text: both formatters first ask wordOf for a dictionary word, using
 * the code from aiValueCode, and print digits only when it returns null.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_prop_value_text.h"

#include "qorin_api/top_level_api/PropertyXML/ai_enum_dictionary.h"

#include <cmath>
#include <cstdio>

namespace ai_prop_value_text {

constexpr uint32_t kWordsOfEveryKind = 0x7fff0000u;

// The word the value stands for; null when it stands for none.
const char* wordOf(int32_t kind, double value)
{
    const uint32_t code = aiValueCode(value);
    const bool anyKind = kind == 0 || kind == kAiKindAny;
    // Small negative numbers pass this floor, as -10 becomes 0xFFFFFFF6, and stay numbers only if
    // the dictionary has no word for them.
    if (anyKind && code < kWordsOfEveryKind)
        return nullptr;
    const char* word = GetAIEnumText(static_cast<int32_t>(code), anyKind ? 0 : kind);
    return *word != '\0' ? word : nullptr;
}

std::string printed(const char* format, double value)
{
    // The longest "%.17g" text has 24 characters, so length stays below the buffer size.
    char text[40];
    const int length = std::snprintf(text, sizeof text, format, value);
    return std::string(text, static_cast<size_t>(length));
}

} // namespace ai_prop_value_text

uint32_t aiValueCode(double value)
{
    // The negated comparison also catches NaN; converting NaN or a larger magnitude to int64_t is
    // undefined.
    if (!(std::fabs(value) < 9223372036854775808.0))
        return 0;
    // Going through the signed type keeps negative values defined: -1.5 gives 0xFFFFFFFF.
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(value)));
}

std::string FormatAIPropValue(int32_t kind, float value)
{
    using namespace ai_prop_value_text;
    if (const char* word = wordOf(kind, value))
        return word;
    return printed("%0.7G", static_cast<double>(value));
}

std::string FormatAIPropValueDouble(int32_t kind, double value)
{
    using namespace ai_prop_value_text;
    if (const char* word = wordOf(kind, value))
        return word;
    return printed("%.17g", value);
}
