#include "qorin_api/top_level_api/cal/cal_access_base.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CalAccessBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(document.load_string("<Channel><CalMethod><AI_ADC id='1'/><AI_ADC id='2'/></CalMethod>"
                                         "<Range id='r1'/><Range id='r2'/></Channel>"));
        channel = document.document_element();
    }

    pugi::xml_document document;
    pugi::xml_node channel;
    cal::base_eeprom::CalAccessBase access;
};

TEST_F(CalAccessBaseTest, CalMethodNodeIsTheFirstAdcMethodBelowTheNode)
{
    EXPECT_EQ(std::string(access.getCalMethodNode(channel).attribute("id").value()), "1");
    EXPECT_FALSE(access.getCalMethodNode(channel.child("Range")));
    EXPECT_FALSE(access.getCalMethodNode(pugi::xml_node()));
}

TEST_F(CalAccessBaseTest, RangeNodeIsTheFirstRangeBelowTheNode)
{
    EXPECT_EQ(std::string(access.getRangeNode(channel).attribute("id").value()), "r1");
    EXPECT_FALSE(access.getRangeNode(channel.child("CalMethod")));
    EXPECT_FALSE(access.getRangeNode(pugi::xml_node()));
}

TEST_F(CalAccessBaseTest, RangeValueMapsToItselfAndDataIsApplicable)
{
    int out = -1;
    EXPECT_EQ(access.mapRangeValue(0, 7, &out), 0);
    EXPECT_EQ(out, 7);
    EXPECT_TRUE(access.isCalDataApplicable());
}

} // namespace
