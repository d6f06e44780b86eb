#include "qorin_api/top_level_api/parameters/channel_prop_support/offset_limits.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <utility>

namespace offset_limits_test {

AttributeMap attributes(std::initializer_list<std::pair<const char*, const char*>> texts)
{
    AttributeMap map;
    for (const auto& [name, text] : texts)
        *map[name] = ValueVariant(text);
    return map;
}

TEST(OffsetLimits, EmptyMapsGiveZeroOffsetsAndKeepTheAmplitudeDefaults)
{
    OffsetLimits limits;
    limits.MinInputOffset = 7.0F;
    const AttributeMap none;
    EXPECT_EQ(getOffsetLimits(&limits, &none, nullptr), 0);
    for (const float offset : {limits.MinInputOffset, limits.MaxInputOffset, limits.MinOutputOffset,
                               limits.MaxOutputOffset, limits.MinTotalOffset, limits.MaxTotalOffset})
        EXPECT_EQ(offset, 0.0F);
    EXPECT_EQ(limits.AmplRangeMin, 0.0F);
    EXPECT_EQ(limits.AmplRangeMax, std::numeric_limits<float>::max());
}

TEST(OffsetLimits, TheElementsAttributesWinAndOffsetsReadTheirLeadingNumber)
{
    const AttributeMap property = attributes({{"MinInputOffset", "-10"}, {"MaxInputOffset", "10"},
                                              {"MaxOutputOffset", "25 %"}, {"MinTotalOffset", "abc"}});
    const AttributeMap element = attributes({{"minInputOffset", "-5"}, {"MaxTotalOffset", "60"}});
    OffsetLimits limits;
    getOffsetLimits(&limits, &property, &element);
    EXPECT_EQ(limits.MinInputOffset, -5.0F) << "the element's, names without letter case";
    EXPECT_EQ(limits.MaxInputOffset, 10.0F);
    EXPECT_EQ(limits.MaxOutputOffset, 25.0F);
    EXPECT_EQ(limits.MinTotalOffset, 0.0F);
    EXPECT_EQ(limits.MaxTotalOffset, 60.0F);
}

TEST(OffsetLimits, AmplitudesNeedAUnitAndComeInTheUnprefixedUnit)
{
    struct Case {
        const char* name;
        AttributeMap property;
        float min;
        float max;
    };
    const float none = std::numeric_limits<float>::max();
    const Case cases[] = {
        {"mV", attributes({{"AmplRangeMax", "5000"}, {"AmplRangeMaxUnit", "mV"}}), 0.0F, 5.0F},
        {"V both", attributes({{"AmplRangeMin", "0.5"}, {"AmplRangeMinUnit", "V"}, {"AmplRangeMax", "10"},
                               {"AmplRangeMaxUnit", "V"}}),
         0.5F, 10.0F},
        {"no unit", attributes({{"AmplRangeMax", "5000"}}), 0.0F, none},
        {"unknown unit", attributes({{"AmplRangeMax", "5000"}, {"AmplRangeMaxUnit", "mv"}}), 0.0F, none},
        {"megavolt", attributes({{"AmplRangeMax", "2"}, {"AmplRangeMaxUnit", "MV"}}), 0.0F, 2e6F},
        {"unit without value", attributes({{"AmplRangeMaxUnit", "V"}}), 0.0F, 0.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OffsetLimits limits;
        getOffsetLimits(&limits, &c.property, nullptr);
        EXPECT_EQ(limits.AmplRangeMin, c.min);
        EXPECT_FLOAT_EQ(limits.AmplRangeMax, c.max);
    }
}

TEST(OffsetLimits, UnitAttributeReadsTheSecondMapFirst)
{
    const AttributeMap first = attributes({{"Unit", "V"}});
    const AttributeMap second = attributes({{"Unit", "mA"}});
    int32_t unit = 0;
    readUnitAttribute(&unit, &first, &second, "Unit");
    EXPECT_EQ(unit, 0x21003);
    readUnitAttribute(&unit, &first, nullptr, "Unit");
    EXPECT_EQ(unit, 0x10000);
    readUnitAttribute(&unit, &first, &second, "Other");
    EXPECT_EQ(unit, UNIT_INVALID);
}

} // namespace offset_limits_test
