#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_ai.h"

#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/PropertyXML/prop_util.h"
#include "qorin_api/top_level_api/PropertyXML/property_section_readers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class AiChannelXml : public ::testing::Test {
protected:
    int read(const std::string& xml)
    {
        EXPECT_TRUE(doc.load_string(xml.c_str())) << xml;
        const pugi::xml_node element = doc.document_element();
        return ProcessChannelPropAI(element, &board, std::stoi(std::string(element.name()).substr(2)), 0);
    }

    std::vector<uint32_t> usedIds(int channel)
    {
        std::vector<uint32_t> ids;
        const Prop::Property* used = prop_util::getChannelProperty(&board, channel, PropChannelAI, "Used");
        if (used != nullptr)
            for (const IDElement& element : used->elements)
                ids.push_back(element.value.getDW());
        return ids;
    }

    std::string channelDefault(int channel)
    {
        Prop::Channel* c = prop_util::getChannel(&board, channel, PropChannelAI);
        const ValueVariant* value = c == nullptr ? nullptr : prop_util::findAttribute(c->getAttributes(), "Default");
        return value == nullptr ? "" : value->toString();
    }

    bool hasMode(int channel, const char* mode)
    {
        return prop_util::getChannelMode(&board, channel, PropChannelAI, mode) != nullptr;
    }

    static constexpr int kBoard = 4;
    qn_testing::ScopedDeviceTable table;
    pugi::xml_document doc;
    Prop::Board board {kBoard};
};

TEST_F(AiChannelXml, ReadsUsedAndModesOfItsChannel)
{
    EXPECT_EQ(read("<AI3 Default='voltage'><Used Default='True'><ID0>False</ID0><ID1>True</ID1><ID2>7</ID2></Used>"
                   "<Mode Mode='Voltage'><range/></Mode><Mode Mode='Bridge'/></AI3>"),
              0);
    EXPECT_EQ(usedIds(3), (std::vector<uint32_t> {0, 1, 7}));
    const Prop::Property* used = prop_util::getChannelProperty(&board, 3, PropChannelAI, "Used");
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(prop_util::getAttribute(used, "Default")->toString(), "True");
    EXPECT_TRUE(hasMode(3, "Voltage"));
    EXPECT_TRUE(hasMode(3, "Bridge"));
    EXPECT_EQ(channelDefault(3), "Voltage");
    EXPECT_EQ(table[kBoard].ai, 1);
}

TEST_F(AiChannelXml, EmptyChannelStillCounts)
{
    EXPECT_EQ(read("<AI0/>"), 0);
    EXPECT_NE(prop_util::getChannel(&board, 0, PropChannelAI), nullptr);
    EXPECT_TRUE(usedIds(0).empty());
    EXPECT_EQ(channelDefault(0), "");
    EXPECT_EQ(table[kBoard].ai, 1);
}

TEST_F(AiChannelXml, RefusedElementsLeaveTheRestRead)
{
    // A mode without its name, a name that is no AI mode, a repeated mode and a second "Used":
    // each is passed over, its siblings are read and the first "Used" stays.
    EXPECT_EQ(read("<AI1 Default='Current'><Mode/><Mode Mode='Nonsense'/><Mode Mode='PARAM_NOT_KNOWN'/>"
                   "<Used><ID0>True</ID0></Used><Mode Mode='Current'/><Mode Mode='Current'/>"
                   "<Used><ID0>False</ID0></Used><Mode Mode='Off'/></AI1>"),
              0);
    EXPECT_EQ(usedIds(1), (std::vector<uint32_t> {1}));
    EXPECT_FALSE(hasMode(1, "Nonsense"));
    EXPECT_FALSE(hasMode(1, "PARAM_NOT_KNOWN"));
    EXPECT_TRUE(hasMode(1, "Current"));
    EXPECT_TRUE(hasMode(1, "Off")); // a word of every kind passes the check
    EXPECT_EQ(channelDefault(1), "Current");
}

TEST_F(AiChannelXml, NullBoardReadsNothing)
{
    ASSERT_TRUE(doc.load_string("<Used><ID0>True</ID0></Used>"));
    EXPECT_EQ(ProcessAIUsed(doc.document_element(), nullptr, 0), -1);
    EXPECT_EQ(ProcessChannelPropAIMode(doc.document_element(), nullptr, 0), -1);
    EXPECT_EQ(ProcessAIChannelElements(doc.document_element(), nullptr, 0), -1);
}

} // namespace
