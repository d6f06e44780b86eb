/*
 * Checks that FindRangeProp picks a channel's range property by its current mode, its range type
 * and the unit asked for. The fixture builds one board with four analog input channels from the
 * XML fragments and gives the tests direct access to the channel records. A test first stores an
 * input type where the channel has one, then asks for a range and recognises the answer by its
 * AmplRangeMax or Unit attribute. An empty property means that nothing matched.
 */
#include "qorin_api/top_level_api/updaters/ai_range_checks/find_range_prop.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/PropertyXML/ai_channel_members.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/PropertyXML/reference_properties.h"
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_ai.h"
#include "qorin_api/units/unit_table.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>

namespace find_range_prop_test {

// Passed as the unit where any unit will do. Channel 1 then answers with its ampere range,
// although the volt range comes first in its XML.
constexpr uint32_t kAnyUnit = 0xFFFF0000u;

// Channel 0's input type decides which volt range applies ("Low" for Short, "High" for SE);
// channel 1 has ranges in volts and amperes and no reference; channel 2 has no range at all;
// channel 3's volt range serves every range type.
constexpr const char* kModes[] = {
    R"(<Mode Mode="Voltage">
         <InputType ReferenceNode="range" Default="0"><ID0 Type="Low">Short</ID0><ID1 Type="High">SE</ID1></InputType>
         <Range Unit="V" Type="High" AmplRangeMax="10"><ID0>10</ID0></Range>
         <Range Unit="V" Type="Low" AmplRangeMax="1"><ID0>1</ID0></Range>
         <Range Unit="mA" Type="Low" AmplRangeMax="0.02"><ID0>20</ID0></Range></Mode>)",
    R"(<Mode Mode="Voltage"><Range Unit="V" AmplRangeMax="5"><ID0>5</ID0></Range>
         <Range Unit="A" AmplRangeMax="2"><ID0>2</ID0></Range></Mode>)",
    R"(<Mode Mode="Voltage"><InputType Default="0"><ID0>Short</ID0></InputType></Mode>)",
    R"(<Mode Mode="Voltage">
         <InputType ReferenceNode="range" Default="0"><ID0 Type="Low">Short</ID0></InputType>
         <Range Unit="V" Type="*" AmplRangeMax="7"><ID0>7</ID0></Range></Mode>)",
};

class FindRangeProp_Test : public ::testing::Test {
protected:
    FindRangeProp_Test()
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
        table.record(0).m_channel_counts.ai = 4;
        board().setProperties(std::make_shared<Prop::Board>(0));
        for (int c = 0; c < 4; ++c) {
            board().getProperties()->addChannel(c, PropChannelAI);
            channel(c).Mode = 1; // Voltage
            pugi::xml_document doc;
            doc.load_string(kModes[c]);
            // EXPECT is used because the ASSERT macros return and cannot stand in a constructor.
            // The document ends with each pass, so later lookups rest on the board's property tree
            // alone.
            EXPECT_EQ(ProcessChannelPropAIMode(doc.first_child(), board().getProperties(), c), 0);
        }
    }
    ~FindRangeProp_Test() override { QorinBoardMgr::DestroyInstance(); }

    QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(0); }
    tagBOARD_AI_CHANNEL_PROP& channel(int c) { return table.record(0).m_ai_channels[static_cast<size_t>(c)]; }
    // Valid for channels 0 to 3, whose XML has a Voltage mode; the pointer is dereferenced
    // unchecked.
    const PropertyMap& modeProperties(int c)
    {
        return *prop_util::getChannelModeProperties(board().getProperties(), c, PropChannelAI, "Voltage");
    }
    // Stores the value of the reference property's element `id` as the channel's current value.
    void selectInputType(size_t id, int c = 0)
    {
        const PropertyMap& map = modeProperties(c);
        const Prop::Property* reference = prop_util::getReferenceProperty(&map, "range");
        // A failed ASSERT leaves this helper only, and the calling test goes on. The id is the
        // position among the elements: for channel 0, 0 is Short with type Low and 1 is SE with
        // type High.
        ASSERT_NE(reference, nullptr);
        SetAIChannelPropMember(channel(c), prop_util::getReferencePropertyName(&map, "range"),
                               reference->getElements().at(id).getValue(), reference);
    }
    // A missing attribute reads as empty text, so a lookup that found nothing fails the comparison
    // instead of dereferencing null.
    static std::string attribute(const Prop::Property& p, const char* name)
    {
        const ValueVariant* value = p.getAttributes().find(name);
        return value != nullptr ? value->toString() : "";
    }

    qn_testing::ScopedDeviceTable table; // first: outlives the board manager
};

TEST_F(FindRangeProp_Test, TheChannelsRangeTypeChoosesAmongTheUnitsRanges)
{
    const auto volt = static_cast<uint32_t>(unitCodeFromName("V"));
    const auto milliampere = static_cast<uint32_t>(unitCodeFromName("mA"));
    selectInputType(0);
    EXPECT_EQ(GetCurrentRangeType(modeProperties(0), channel(0)), "Low");
    EXPECT_EQ(attribute(FindRangeProp(0, 0, volt), "AmplRangeMax"), "1");
    EXPECT_EQ(attribute(FindRangeProp(0, 0, static_cast<uint32_t>(unitCodeFromName("mV"))), "AmplRangeMax"), "1")
        << "any unit of the quantity";
    EXPECT_EQ(attribute(FindRangeProp(0, 0, milliampere), "AmplRangeMax"), "0.02");
    selectInputType(1);
    EXPECT_EQ(attribute(FindRangeProp(0, 0, volt), "AmplRangeMax"), "10");
    // SE makes the type High while the only milliampere range is Low; a matching unit alone does
    // not suffice.
    EXPECT_TRUE(FindRangeProp(0, 0, milliampere).isEmpty()) << "no ampere range of type High";
}

TEST_F(FindRangeProp_Test, StarTypeServesEveryRangeType)
{
    selectInputType(0, 3);
    // No range of channel 3 is declared Low, so the hit below can only come from the star.
    EXPECT_EQ(GetCurrentRangeType(modeProperties(3), channel(3)), "Low");
    EXPECT_EQ(attribute(FindRangeProp(0, 3, static_cast<uint32_t>(unitCodeFromName("V"))), "AmplRangeMax"), "7");
}

TEST_F(FindRangeProp_Test, WithoutReferenceTheUnitAloneDecides)
{
    // The mode has no InputType, hence no type to compare, and its ranges carry no Type either.
    EXPECT_EQ(GetCurrentRangeType(modeProperties(1), channel(1)), "");
    EXPECT_EQ(attribute(FindRangeProp(0, 1, static_cast<uint32_t>(unitCodeFromName("V"))), "Unit"), "V");
    EXPECT_EQ(attribute(FindRangeProp(0, 1, kAnyUnit), "Unit"), "A") << "the first in name order";
    EXPECT_TRUE(FindRangeProp(0, 1, static_cast<uint32_t>(unitCodeFromName("Hz"))).isEmpty());
}

TEST_F(FindRangeProp_Test, NothingToFindGivesAnEmptyProperty)
{
    EXPECT_TRUE(FindRangeProp(0, 2, kAnyUnit).isEmpty()) << "a mode without range";
    // Channel 1 has the Voltage mode alone, which is number 1, so 2 leads to no mode properties.
    channel(1).Mode = 2;
    EXPECT_TRUE(FindRangeProp(0, 1, kAnyUnit).isEmpty()) << "a mode the channel does not have";
    EXPECT_TRUE(FindRangeProp(0, 7, kAnyUnit).isEmpty()) << "a channel without properties";
    EXPECT_TRUE(FindRangeProp(0, -1, kAnyUnit).isEmpty());
    EXPECT_FALSE(UnitAttributeHasKind(nullptr, kAnyUnit));
}

} // namespace find_range_prop_test
