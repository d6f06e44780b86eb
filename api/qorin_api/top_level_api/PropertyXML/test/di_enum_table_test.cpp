#include "qorin_api/top_level_api/PropertyXML/di_enum_table.h"

#include "channel_xml_fixture.h"

#include <gtest/gtest.h>

namespace di_enum_table_test {

TEST(DiEnumTable, ThirtyTwoRowsInLookupOrder)
{
    ASSERT_EQ(DiEnumTable.size(), 32u);
    EXPECT_EQ(&GetDiEnumDictionary(), &DiEnumTable);
    channel_xml_test::expectRows(DiEnumTable, {
        {0, 0x10001, "DI"}, {6, 0x10007, "BUS_SHORT_VCC"}, {21, 0x10016, "CAN_TX"}, {22, 0x20000, "False"},
        {23, 0x20001, "True"}, {26, 0x30003, "inputoutput"}, {27, 0x7ffff800, "PARAM_NOT_KNOWN"},
        {30, 0x7ffff200, "Off"}, {31, 0x7ffff800, ""},
    });
}

TEST(DiEnumTable, WordsToValues)
{
    channel_xml_test::expectWordValues(&StrToEnum_Di, {
        {"INPUT", 0x30000, 1},
        {"True", 0x20000, 1},
        {"False", 0x20000, 0},
        {"dio", 0x10000, 3},
        {"DiO", 0x10000, 3},
        {"output", 0x10000, 0x7ffff800}, // hidden by the kind
        {"output", 0xffff0000, 2},
        {"PARAM_NOT_USED", 0x10000, 0x7ffffc00},
        {"Auto", 0x30000, 0x7ffff400},
        {"1", 0x20000, 0x7ffff800},
        {"nothing", 0x10000, 0x7ffff800},
        {nullptr, 0x10000, 0xffff},
    });
}

TEST(DiEnumTable, ValuesToWords)
{
    const struct {
        int32_t code;
        uint32_t context;
        const char* name;
    } cases[] = {
        {7, kDiKindMode, "BUS_SHORT_VCC"},
        {0x10007, kDiKindMode, "BUS_SHORT_VCC"},
        {23, kDiKindMode, ""},
        {0, kDiKindMode, ""},
        {2, kDiKindDirection, "output"},
        {0x7ffffc00, kDiKindDirection, "PARAM_NOT_USED"},
        {1, kDiKindAny, ""}, // any kind names only the words of every kind
        {0x7ffff400, kDiKindAny, "Auto"},
        {0, kDiKindSwitch, "False"},
        {0x20001, 0, "True"}, // no kind: the whole code
        {1, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(EnumToStr_Di(c.code, static_cast<int32_t>(c.context)), c.name)
            << std::hex << c.code << " " << c.context;
}

} // namespace di_enum_table_test
