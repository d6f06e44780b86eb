#include "qorin_api/top_level_api/PropertyXML/ai_enum_dictionary.h"

#include <gtest/gtest.h>

#include <string>

namespace ai_enum_dictionary_test {

TEST(AiEnumDictionary, HoldsEveryWordOnceByCode)
{
    // 198 words of the kinds and the five words of every kind.
    EXPECT_EQ(GetAIEnumDictionary().size(), 203u);
    EXPECT_EQ(&GetAIEnumDictionary(), &GetAIEnumDictionary());
}

TEST(AiEnumDictionary, WordsToValues)
{
    const struct {
        const char* text;
        uint32_t kind;
        uint32_t value;
    } cases[] = {
        {"bessel", 0x40000, 0},                // letter case ignored
        {"Bessel", 0x900000, 0x7ffff800},      // not a word of that kind
        {"Auto", 0x20000, 0x7ffff400},         // words of every kind keep their code
        {"PARAM_NOT_USED", 0x300000, 0x7ffffc00},
        {"TypeK", 0xffff0000, 15},             // the input type was filled before the sensor types
        {"TypeK", 0xb0000, 2},
        {"typeu", 0xb0000, 12},
        {"Input", 0xffff0000, 2},
        {"Input", 0x700000, 0},
        {"Manual", 0x900000, 2},
        {"True", 0x90000, 1},
        {"False", 0x90000, 0},
        {"SNX-V-600-V2", 0x10000, 53},
        {"ZERO", 0x300000, 24},
        {"1", 0x90000, 0x7ffff800},            // numbers are no words
        {"", 0xffff0000, 0x7ffff800},
        {nullptr, 0xffff0000, 0x7ffff800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text != nullptr ? c.text : "(null)") + " in " + std::to_string(c.kind));
        EXPECT_EQ(static_cast<uint32_t>(GetAIEnumValue(c.text, static_cast<int32_t>(c.kind))), c.value);
    }
}

TEST(AiEnumDictionary, ValuesToWords)
{
    EXPECT_STREQ(GetAIEnumText(2, 0x900000), "Manual");
    EXPECT_STREQ(GetAIEnumText(3, 0x20000), "");
    EXPECT_STREQ(GetAIEnumText(static_cast<int32_t>(0x7ffffc00), 0x20000), "PARAM_NOT_USED");
    EXPECT_STREQ(GetAIEnumText(1, 0x90000), "True");
    EXPECT_STREQ(GetAIEnumText(0x10005, kAiKindAny), "Bridge");
}

} // namespace ai_enum_dictionary_test
