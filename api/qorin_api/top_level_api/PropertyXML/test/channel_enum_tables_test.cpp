#include "qorin_api/top_level_api/PropertyXML/can_enum_table.h"
#include "qorin_api/top_level_api/PropertyXML/cnt_enum_table.h"
#include "qorin_api/top_level_api/PropertyXML/uart_enum_table.h"

#include "channel_xml_fixture.h"

#include <gtest/gtest.h>

namespace channel_enum_tables_test {

TEST(CntEnumTable, EightyThreeRowsInLookupOrder)
{
    ASSERT_EQ(CntEnumTable.size(), 83u);
    channel_xml_test::expectRows(CntEnumTable, {
        {0, 0x10001, "Events"},           {6, 0x10007, "Up/Down"},         {7, 0x160001, "True"},
        {9, 0x20001, "Trig0"},            {17, 0x20009, "StarHub"},        {18, 0x2000B, "AcqSync"},
        {19, 0x2000A, "AUX"},             {28, 0x20014, "Input_A"},        {31, 0x2001A, "40MHz"},
        {33, 0x2002B, "Input_AI1"},       {38, 0x20020, "DI1"},            {48, 0x2002A, "CONV_CLK"},
        {49, 0x30000, "False"},           {56, 0x70003, "OnSignal"},       {58, 0x100001, "True"},
        {63, 0x120000, "A_Low and B_Low"}, {64, 0x120010, "A_High and B_Low"}, {67, 0x130000, "Period"},
        {73, 0x140003, "Auto"},           {74, 0x150000, "False"},         {77, 0x170001, "True"},
        {78, 0x7FFFF800, "PARAM_NOT_KNOWN"}, {81, 0x7FFFF200, "Off"},
        {82, 0x7FFFF800, ""},
    });
}

TEST(CntEnumTable, WordsToValues)
{
    channel_xml_test::expectWordValues(&StrToEnum_Cnt, {
        {"events", 0x10000, 1},
        {"Up/Down", 0x10000, 7},
        {"Input_A", 0x20000, 20},
        {"trig7", 0x20000, 8},
        {"Input_AI1", 0x20000, 43},
        {"A_High and B_Low", 0x120000, 16},
        {"OnSignal", 0x70000, 3},
        {"Frequency", 0x130000, 2},
        {"Auto", 0x140000, 3},
        {"Auto", 0x20000, 0x7FFFF400},
        {"Auto", 0xFFFF0000, 3},               // "Source_Sub" comes before the word of every kind
        {"True", 0xFFFF0000, 1},               // "Used"
        {"Off", 0xFFFF0000, 0x7FFFF200},
        {"PARAM_NOT_USED", 0x30000, 0x7FFFFC00},
        {"PARAM_NOT_KNOWN", 0x10000, 0x7FFFF800},
        {"X4", 0x10000, 0x7FFFF800},           // a word of another kind
        {"", 0x10000, 0x7FFFF800},
        {"trig0", 0x20000, 1},
        {"Events", 0x20000, 0x7FFFF800},      // a mode is no signal source
        {"off", 0x30000, 0x7FFFF200},
        {nullptr, 0x10000, 0xFFFF},
    });
}

TEST(CntEnumTable, CodesToWords)
{
    const struct {
        int32_t code;
        int32_t mask;
        const char* word;
    } cases[] = {
        {5, 0x10000, "TwoPulseEdgeSep"},
        {0x10005, 0x10000, "TwoPulseEdgeSep"},
        {0x7FFFFC00, 0x20000, "PARAM_NOT_USED"},
        {23, 0x20000, ""},                    // a value without a name
        {1, static_cast<int32_t>(0xFFFF0000), ""}, // every kind: only the special words
        {0x7FFFF200, static_cast<int32_t>(0xFFFF0000), "Off"},
        {0x11, 0x120000, "A_High and B_High"},
        {3, 0x140000, "Auto"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(EnumToStr_Cnt(c.code, c.mask), c.word) << c.code << " " << c.mask;
    EXPECT_EQ(GetCntEnumDictionary(), CntEnumTable.data());
}

TEST(CanEnumTable, TwentyThreeRowsInLookupOrder)
{
    ASSERT_EQ(CanEnumTable.size(), 23u);
    channel_xml_test::expectRows(CanEnumTable, {
        {0, 0x10000, "HighSpeed"}, {2, 0x20001, "True"}, {7, 0x50000, "HighSpeed"}, {9, 0x60002, "10 MHzCount"},
        {17, 0xA0001, "OnPoll"}, {18, 0x7FFFF800, "PARAM_NOT_KNOWN"}, {21, 0x7FFFF200, "Off"}, {22, 0x7FFFF800, ""},
    });
}

TEST(CanEnumTable, WordsToValues)
{
    channel_xml_test::expectWordValues(&StrToEnum_CAN, {
        {"highspeed", 0x10000, 0},
        {"10 MHzCount", 0x60000, 2},
        {"SampleCount", 0x60000, 1},
        {"OnPoll", 0xA0000, 1},
        {"TRUE", 0x40000, 1},
        {"True", 0x50000, 0x7FFFF800}, // not a physical layer
        {"Fast", 0x10000, 0x7FFFF800},
        {"Auto", 0x10000, 0x7FFFF400},
        {"Off", 0xFFFF0000, 0x7FFFF200},
        {"PARAM_NOT_USED", 0x10000, 0x7FFFFC00},
        {"PARAM_NOT_KNOWN", 0x10000, 0x7FFFF800},
        {nullptr, 0x10000, 0x7FFFF800},
    });
}

TEST(UartEnumTable, SixtyTwoRowsInLookupOrder)
{
    ASSERT_EQ(UartEnumTable.size(), 62u);
    channel_xml_test::expectRows(UartEnumTable, {
        {0, 0x10001, "Raw"},          {1, 0x10002, "NMEA"},        {4, 0xA0001, "ns"},
        {10, 0xA0007, "cc2_receiver"}, {12, 0xB0002, "1 MHzcount"}, {21, 0xCFFFF, "NoConfig"},
        {22, 0xD0001, "Disabled"},    {26, 0xE0002, "Auto"},       {34, 0xF0002, "Doppler"},
        {35, 0x30000, "Disabled"},    {37, 0x3FFFF, "NoConfig"},   {55, 0x9FFFF, "NoConfig"},
        {56, 0x7FFFF800, "PARAM_NOT_KNOWN"}, {59, 0x7FFFF200, "Off"}, {60, 0xFFFF, "NoConfig"},
        {61, 0x7FFFF800, ""},
    });
}

TEST(UartEnumTable, WordsToValues)
{
    channel_xml_test::expectWordValues(&StrToEnum_UART, {
        {"nmea", 0x10000, 2},
        {"NMEA ", 0x10000, 0x7FFFF800},
        {nullptr, 0x10000, 0xFFFF},
        {"Auto", 0xE0000, 2},
        {"Auto", 0, 0x7FFFF400},
        {"PARAM_NOT_USED", 0x30000, 0x7FFFFC00},
        {"NoConfig", 0x10000, 0x7FFFF800},
        {"NoConfig", 0, 0xFFFF},
        {"NoConfig", 0x40000, 0xFFFF},
        {"NoConfig", 0xC0000, 0xFFFF},
        {"NoConfig", 0xFFFF0000, 0xFFFF},
        {"Disabled", 0xFFFF0000, 1},
        {"Enabled", 0x90000, 1},
        {"oem719_100", 0xA0000, 6},
        {"10 MHzcount", 0xB0000, 4},
    });
}

} // namespace channel_enum_tables_test
