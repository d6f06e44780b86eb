#include "qorin_api/units/unit_registry.h"

#include <gtest/gtest.h>

#include <string>

namespace unit_registry_test {

constexpr int32_t kNotKnown = 0x7FFFF800;

// Names are static strings; two separate objects of equal text show pointer identity.
const char kVoltage[] = "Voltage";
const char kVoltageUpper[] = "VOLTAGE";
const char kRange[] = "Range";
const char kRangeAgain[] = "range";

class UnitRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(registry.insert(0x00010005u, kVoltage));
        ASSERT_TRUE(registry.insert(0x00020007u, kRange));
        ASSERT_TRUE(registry.insert(0x00010007u, kRangeAgain)); // same name, later: comes second
        ASSERT_TRUE(registry.insert(0x7FFFFC00u, "PARAM_NOT_USED"));
        ASSERT_TRUE(registry.insert(0x7FFFF400u, "Auto"));
    }

    UnitRegistry registry;
};

TEST_F(UnitRegistryTest, CodesAreUnique)
{
    EXPECT_FALSE(registry.insert(0x00010005u, "Other"));
    EXPECT_FALSE(registry.insert(0x00010006u, nullptr));
    EXPECT_EQ(registry.size(), 5u);
    EXPECT_STREQ(registry.nameFromCode(0x00010005, 0), "Voltage"); // the first row stays
    EXPECT_EQ(registry.codeFromName("Other", static_cast<int32_t>(0xFFFF0000)), kNotKnown);
}

TEST_F(UnitRegistryTest, CodeFromName)
{
    struct Case {
        const char* name;
        uint32_t context;
        int32_t code;
    };
    const Case cases[] = {
        {"voltage", 0x00010000u, 0x00010005},
        {"voltage", 0x00010123u, 0x00010005}, // only the upper 16 bits select
        {"voltage", 0x00020000u, kNotKnown},
        {"RANGE", 0xFFFF0000u, 0x00020007}, // any category: the first inserted
        {"range", 0x00010000u, 0x00010007},
        {"range", 0x00020000u, 0x00020007},
        {"PARAM_NOT_USED", 0x00030000u, 0x7FFFFC00},
        {"param_not_used", 0xFFFFFFFFu, 0x7FFFFC00}, // neutral rows fit any category
        {"Voltage", 0xFFFFFFFFu, kNotKnown},
        {"unknown", 0xFFFF0000u, kNotKnown},
        {nullptr, 0xFFFF0000u, kNotKnown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(registry.codeFromName(c.name, static_cast<int32_t>(c.context)), c.code)
            << (c.name ? c.name : "null") << " in " << std::hex << c.context;
    }
}

TEST_F(UnitRegistryTest, CodeFromNamePointer)
{
    const int32_t any = static_cast<int32_t>(0xFFFF0000u);
    EXPECT_EQ(registry.codeFromNamePointer(kVoltage, any), 0x00010005);
    EXPECT_EQ(registry.codeFromNamePointer(kVoltageUpper, any), kNotKnown); // equal text, other object
    EXPECT_EQ(registry.codeFromNamePointer(kRangeAgain, any), 0x00010007);
    EXPECT_EQ(registry.codeFromNamePointer(kRangeAgain, 0x00020000), kNotKnown);
    EXPECT_EQ(registry.codeFromNamePointer(nullptr, any), kNotKnown);
}

TEST_F(UnitRegistryTest, NameFromCode)
{
    EXPECT_STREQ(registry.nameFromCode(0x00010005, 0), "Voltage");
    EXPECT_STREQ(registry.nameFromCode(0x00010005, static_cast<int32_t>(0xFFFF0000u)), "Voltage");
    EXPECT_STREQ(registry.nameFromCode(0x0007, 0x00020000), "Range"); // context ORed in
    EXPECT_STREQ(registry.nameFromCode(0x0007, 0x00010000), "range");
    EXPECT_STREQ(registry.nameFromCode(0x00010006, 0), "");
    EXPECT_STREQ(registry.nameFromCode(static_cast<int32_t>(0x7FFFFC00), 0), "PARAM_NOT_USED");
    EXPECT_STREQ(registry.nameFromCode(static_cast<int32_t>(0xFFFFFFFFu), 0), "");
}

} // namespace unit_registry_test
