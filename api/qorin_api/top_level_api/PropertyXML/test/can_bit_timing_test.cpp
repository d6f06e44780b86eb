#include "qorin_api/top_level_api/PropertyXML/can_bit_timing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace can_bit_timing_test {

constexpr CANBitTimingRecord kTiming {0.7F, 20, 16, 13, 2};

TEST(CANBitTimingParameters, WrittenWithAndWithoutPrescaler)
{
    std::string text = "old";
    EXPECT_EQ(&writeCANBitTimingParameters(text, kTiming, false), &text);
    EXPECT_EQ(text, R"(<CANBitTimingParameters SamplePoint="70.00" BTL="16" TSeg1="13" TSeg2="2"/>)");
    writeCANBitTimingParameters(text, kTiming, true);
    EXPECT_EQ(text, R"(<CANBitTimingParameters SamplePoint="70.00" BTL="16" TSeg1="13" TSeg2="2" Prescaler="20"/>)");

    CANBitTimingRecord read {};
    ASSERT_TRUE(parseCANBitTimingParameters(text, &read));
    EXPECT_EQ(read, kTiming);
    writeCANBitTimingParameters(text, kTiming, false);
    read.Prescaler = 7;
    ASSERT_TRUE(parseCANBitTimingParameters(text, &read));
    EXPECT_EQ(read, (CANBitTimingRecord {0.7F, 0, 16, 13, 2})) << "no prescaler reads as 0";
}

TEST(CANBitTimingParameters, NegativeFieldsKeepTheirBits)
{
    CANBitTimingRecord timing {};
    ASSERT_TRUE(parseCANBitTimingParameters(
        R"(<CANBitTimingParameters SamplePoint="80" TSeg1="-1" TSeg2="+3" BTL="4294967295" Prescaler="-2147483648"/>)",
        &timing));
    EXPECT_EQ(static_cast<uint32_t>(timing.TSeg1), 0xFFFFFFFFu);
    EXPECT_EQ(timing.TSeg2, 3);
    EXPECT_EQ(timing.BTL, -1);
    EXPECT_EQ(timing.Prescaler, INT32_MIN);
    std::string text;
    writeCANBitTimingParameters(text, timing, true);
    EXPECT_EQ(text, R"(<CANBitTimingParameters SamplePoint="80.00" BTL="-1" TSeg1="-1" TSeg2="3" Prescaler="-2147483648"/>)");
}

TEST(CANBitTimingParameters, SamplePointRoundsToATenthOfAPercent)
{
    const struct {
        const char* text;
        float fraction;
    } cases[] = {
        {"87.55", 0.876F}, {"87.54", 0.875F}, {"87.5", 0.875F}, {"70", 0.7F}, {"-12.25", -0.123F},
        {"+5e1", 0.5F},    {".5", 0.005F},    {"5.", 0.05F},   {"1e-400", 0.0F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        pugi::xml_document doc;
        pugi::xml_node element = doc.append_child("CANBitTimingParameters");
        element.append_attribute("SamplePoint") = c.text;
        for (const char* name : {"TSeg1", "TSeg2", "BTL"})
            element.append_attribute(name) = "1";
        CANBitTimingRecord timing {};
        ASSERT_TRUE(parseCANBitTimingNode(element, &timing));
        EXPECT_FLOAT_EQ(timing.SamplePoint, c.fraction);
    }
}

TEST(CANBitTimingParameters, AFailureStopsWhereItOccurs)
{
    const CANBitTimingRecord before {0.5F, 9, 8, 7, 6};
    const struct {
        const char* attributes;
        CANBitTimingRecord after;
    } cases[] = {
        // the sample point: nothing stored
        {R"(SamplePoint="seventy" TSeg1="1" TSeg2="1" BTL="1")", before},
        {R"(SamplePoint="" TSeg1="1" TSeg2="1" BTL="1")", before},
        {R"(TSeg1="1" TSeg2="1" BTL="1")", before},
        {R"(SamplePoint=" 70" TSeg1="1" TSeg2="1" BTL="1")", before},
        {R"(SamplePoint="70e" TSeg1="1" TSeg2="1" BTL="1")", before},
        {R"(SamplePoint="70e+" TSeg1="1" TSeg2="1" BTL="1")", before},
        {R"(SamplePoint="inf" TSeg1="1" TSeg2="1" BTL="1")", before},
        {R"(SamplePoint="0x10" TSeg1="1" TSeg2="1" BTL="1")", before},
        {R"(SamplePoint="1e39" TSeg1="1" TSeg2="1" BTL="1")", before},
        {R"(SamplePoint="3e8" TSeg1="1" TSeg2="1" BTL="1")", before}, // tenfold beyond int32
        // a time segment: what came before it stays stored
        {R"(SamplePoint="70" TSeg1="1" TSeg2="x" BTL="1" Prescaler="1")", {0.7F, 9, 8, 1, 6}},
        {R"(SamplePoint="70" TSeg1="4294967296" TSeg2="1" BTL="1")", {0.7F, 9, 8, 7, 6}},
        {R"(SamplePoint="70" TSeg1="1" TSeg2="1" BTL="-")", {0.7F, 9, 8, 1, 1}},
        {R"(SamplePoint="70" TSeg1="1" TSeg2="1" BTL="1" Prescaler="")", {0.7F, 9, 1, 1, 1}},
        {R"(SamplePoint="70" TSeg1="1" TSeg2="1" BTL="1" Prescaler=" 2")", {0.7F, 9, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        CANBitTimingRecord timing = before;
        EXPECT_FALSE(parseCANBitTimingParameters(std::string("<CANBitTimingParameters ") + c.attributes + "/>",
                                                 &timing));
        EXPECT_EQ(timing, c.after);
    }
}

TEST(CANBitTimingParameters, OnlyTheFirstTopLevelElementIsRead)
{
    CANBitTimingRecord timing {};
    EXPECT_FALSE(parseCANBitTimingParameters(
        R"(<Other><CANBitTimingParameters SamplePoint="70" TSeg1="1" TSeg2="1" BTL="1"/></Other>)", &timing));
    EXPECT_FALSE(parseCANBitTimingParameters("not xml <", &timing));
    EXPECT_FALSE(parseCANBitTimingParameters("", &timing));
    ASSERT_TRUE(parseCANBitTimingParameters(R"(<CANBitTimingParameters SamplePoint="60" TSeg1="1" TSeg2="2" BTL="3"/>)"
                                            R"(<CANBitTimingParameters SamplePoint="x"/>)",
                                            &timing));
    EXPECT_EQ(timing, (CANBitTimingRecord {0.6F, 0, 3, 1, 2}));
    EXPECT_FALSE(parseCANBitTimingParameters(R"(<CANBitTimingParameters SamplePoint="60" TSeg1="1" TSeg2="2" BTL="3"/>)",
                                             nullptr));
}

TEST(CANBitTimingParameters, ListsInDocumentOrder)
{
    const std::vector<CANBitTimingRecord> timings {kTiming, {0.875F, 0, 1, 2, 3}};
    std::string text;
    writeCANBitTimingParametersList(text, timings, false);
    EXPECT_EQ(text, R"(<CANBitTimingParameters SamplePoint="70.00" BTL="16" TSeg1="13" TSeg2="2"/>)"
                    R"(<CANBitTimingParameters SamplePoint="87.50" BTL="1" TSeg1="2" TSeg2="3"/>)");
    std::vector<CANBitTimingRecord> read;
    ASSERT_TRUE(parseCANBitTimingParametersList(text.c_str(), &read));
    EXPECT_EQ(read, (std::vector<CANBitTimingRecord> {{0.7F, 0, 16, 13, 2}, {0.875F, 0, 1, 2, 3}}));

    read.clear();
    EXPECT_FALSE(parseCANBitTimingParametersList(
        (text + R"(<CANBitTimingParameters SamplePoint="1"/>)").c_str(), &read));
    EXPECT_EQ(read.size(), 2u) << "the records before the failing one stay";
    read.clear();
    EXPECT_TRUE(parseCANBitTimingParametersList("<Other/>", &read));
    EXPECT_TRUE(read.empty());
    EXPECT_FALSE(parseCANBitTimingParametersList("<", &read));

    const IDElementVec elements {IDElement(ValueVariant(text)), IDElement(ValueVariant(
                                     std::string(R"(<CANBitTimingParameters SamplePoint="50" TSeg1="4" TSeg2="5" BTL="6"/>)")))};
    ASSERT_TRUE(parseCANBitTimingElementTexts(elements, &read));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[2], (CANBitTimingRecord {0.5F, 0, 6, 4, 5}));
    EXPECT_FALSE(parseCANBitTimingElementTexts({IDElement(ValueVariant(std::string("<")))}, &read));

    pugi::xml_document doc;
    appendCANBitTimingParameters(doc.append_child("BitTiming"), kTiming, true);
    EXPECT_EQ(rawXmlText(doc),
              R"(<BitTiming><CANBitTimingParameters SamplePoint="70.00" BTL="16" TSeg1="13" TSeg2="2" Prescaler="20"/></BitTiming>)");
}

} // namespace can_bit_timing_test
