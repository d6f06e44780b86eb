#include "qorin_api/top_level_api/PropertyXML/load_stage_names.h"

#include <gtest/gtest.h>

#include <string>

namespace load_stage_names_test {

TEST(LoadStageNames, SpecialValueNamesAndTheFeaturesElementAreSpelledExactly)
{
    EXPECT_STREQ(ValueNameAuto, "Auto");
    EXPECT_STREQ(ValueNameParamNotKnown, "PARAM_NOT_KNOWN");
    EXPECT_STREQ(ValueNameParamNotUsed, "PARAM_NOT_USED");
    EXPECT_STREQ(ValueNameFalse, "False");
    EXPECT_EQ(DefaultE2PromFeaturesElement, "BoardFeatures");
}

TEST(SelfTestRangeKeyTable, HoldsThreeVoltRangesBeforeItsEndRow)
{
    ASSERT_EQ(SelfTestRangeKeyTable.size(), 4u);
    const SelfTestRangeKeys& end = SelfTestRangeKeyTable.back();
    EXPECT_EQ(end.range.value, 0.0f);
    EXPECT_EQ(end.range.unit, UNIT_INVALID);
    EXPECT_STREQ(end.first, "");
    EXPECT_STREQ(end.second, "");
    for (size_t i = 0; i + 1 < SelfTestRangeKeyTable.size(); ++i) {
        EXPECT_TRUE(SelfTestRangeKeyTable[i].range.isValid()) << i;
        EXPECT_EQ(SelfTestRangeKeyTable[i].range.unit, 0x10000) << i;
        EXPECT_STREQ(SelfTestRangeKeyTable[i].first, "D0.02") << i;
    }
}

TEST(SelfTestRangeKeyTable, LookupFindsTheRowOfAnEqualRangeOrEndsAtTheEndRow)
{
    struct Case {
        Scalar tested;
        const char* second; // "" for the end row
    };
    const int32_t volt = 0x10000;
    const int32_t millivolt = 0x11003;
    const Case cases[] = {
        {{100.0f, volt}, "A1_B1"},
        {{50.0f, volt}, "A1_B2"},
        {{10.0f, volt}, "A1_B5"},
        {{10000.0f, millivolt}, "A1_B5"}, // compared in the row's unit
        {{20.0f, volt}, ""},
        {{-10.0f, volt}, ""},
        {{100.0f, 0x20000}, ""}, // another quantity is never equal
        {{0.0f, UNIT_INVALID}, ""},
    };
    for (const Case& c : cases) {
        const SelfTestRangeKeys& row = findSelfTestRangeKeys(c.tested);
        EXPECT_STREQ(row.second, c.second) << c.tested;
        EXPECT_STREQ(row.first, std::string(c.second).empty() ? "" : "D0.02") << c.tested;
    }
}

} // namespace load_stage_names_test
