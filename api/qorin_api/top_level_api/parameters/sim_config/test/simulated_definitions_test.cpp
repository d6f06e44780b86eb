/*
 * Feeds small XML texts to ApplySimulatedEnclosures and ApplySimulatedBoards and reads the results
 * back from the enclosure manager, the device table and the board info blocks. The number in an
 * element name such as ID3 selects the record, and the second argument tells whether the stored
 * count is kept. Boards lean on enclosures: a board's slot is checked against its enclosure, and
 * an enclosure's controller adds entries behind the boards, so enclosures have to be set up first.
 * A final test covers the text forms of the simulation type.
 */
#include "qorin_api/top_level_api/parameters/sim_config/simulated_definitions.h"

#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "sim_config_environment.h"

#include <gtest/gtest.h>

namespace simulated_definitions_test {

using sim_config_test::SimConfigEnvironment;

class SimulatedDefinitions_Enclosures : public ::testing::Test {
protected:
    SimConfigEnvironment env;
    QorinEnclosureMgr& enclosures = *QorinEnclosureMgr::instance();
};

TEST_F(SimulatedDefinitions_Enclosures, EntriesFillRecordsAndCount)
{
    // Fields may stand inside KEY, as UserSlotCnt does, or beside it, as UserData does. The text
    // of UserData is stored without its surrounding blanks.
    ASSERT_EQ(ApplySimulatedEnclosures("<E><ID0><KEY EncName='0x01000001'><UserSlotCnt>8</UserSlotCnt>"
                                       "<SlotNoOffset>-2</SlotNoOffset></KEY><UserData> Rack </UserData></ID0>"
                                       "<ID1><SerialNumber>0000002A</SerialNumber></ID1>"
                                       "<ID70><UserData>lost</UserData></ID70><Other/><ID/><IDx/></E>",
                                       false),
              ERR_NONE);
    // The root has six children but the count is 3, so elements are judged by their names and not
    // simply counted.
    EXPECT_EQ(enclosures.getEnclosureCount(), 3u);
    const QorinEnclosure& first = enclosures.getEnclosure(0);
    EXPECT_EQ(first.getEncIdent(), 0x01000001u);
    EXPECT_EQ(first.getUserSlotCnt(), 8);
    EXPECT_EQ(first.getSlotNoOffset(), -2);
    EXPECT_EQ(first.getUserData(), "Rack");
    // Fields that the entry does not name keep a defined state: type -1 and no options.
    EXPECT_EQ(first.getEncType(), -1);
    EXPECT_TRUE(first.getOptions().empty());
    // Serial numbers are hexadecimal even without 0x: 0000002A is 42.
    EXPECT_EQ(enclosures.getEnclosure(1).getSerialNumber(), 0x2Au);

    // keepCount leaves the count alone.
    ApplySimulatedEnclosures("<E><ID5/></E>", true);
    EXPECT_EQ(enclosures.getEnclosureCount(), 3u);
}

TEST_F(SimulatedDefinitions_Enclosures, DemoNamesAndSerialPlaceholder)
{
    ApplySimulatedEnclosures("<E><iddemo><UserData>small</UserData></iddemo><IDdemo><UserData>demo</UserData></IDdemo>"
                             "<ID3><SerialNumber>FFFFFFFF</SerialNumber></ID3></E>",
                             false);
    // Of the three entries one does not count: the prefix ID has to be in capitals, so iddemo is
    // passed over.
    EXPECT_EQ(enclosures.getEnclosureCount(), 2u);
    // The name demo stands for record 64.
    EXPECT_EQ(enclosures.getEnclosure(64).getUserData(), "demo");
    // FFFFFFFF marks a serial number to be filled in. Entry 3 receives 4, one more than its own
    // number.
    EXPECT_EQ(enclosures.getEnclosure(3).getSerialNumber(), 4u);
}

TEST_F(SimulatedDefinitions_Enclosures, ControllerAndFamily)
{
    struct Case {
        const char* key;
        uint32_t family;
        int32_t controller;
    };
    // Without EncFamily the controller decides: 2 gives KALO3, an empty one gives KALO2 with
    // controller 0. A family that is given wins, even if it is unknown: KALO9 with controller 2
    // ends as ENC_FAMILY_UNKNOWN. Names are matched with their letter case, so peltra is unknown
    // too.
    const Case cases[] = {
        {"<Controller>2</Controller>", ENC_FAMILY_KALO3, 2},
        {"<Controller>2</Controller><EncFamily>KALO3</EncFamily>", ENC_FAMILY_KALO3, 2},
        {"<Controller>2</Controller><EncFamily>KALO9</EncFamily>", ENC_FAMILY_UNKNOWN, 2},
        {"<Controller></Controller>", ENC_FAMILY_KALO2, 0},
        {"<EncFamily>PEL[TRA]</EncFamily>", ENC_FAMILY_PELTRA, 0},
        {"<EncFamily>MORV[PA]</EncFamily>", ENC_FAMILY_MORVPA, 0},
        // Each family as the enclosure listing names it, and the second-family boards' name.
        {"<EncFamily>KALO2</EncFamily>", ENC_FAMILY_KALO2, 0},
        {"<Controller>1</Controller><EncFamily>KALO3</EncFamily>", ENC_FAMILY_KALO3, 1},
        {"<EncFamily>FENRA</EncFamily>", ENC_FAMILY_FENRA, 0},
        {"<EncFamily>PELTRA</EncFamily>", ENC_FAMILY_PELTRA, 0},
        {"<EncFamily>TIRVO</EncFamily>", ENC_FAMILY_PELTRA, 0},
        {"<EncFamily>MORVPA</EncFamily>", ENC_FAMILY_MORVPA, 0},
        {"<EncFamily>peltra</EncFamily>", ENC_FAMILY_UNKNOWN, 0},
    };
    for (const Case& c : cases) {
        // Every case writes record 0, so the records are cleared to keep the family and controller
        // of the case before out of the result.
        enclosures.clear();
        ApplySimulatedEnclosures(std::string("<E><ID0><KEY>") + c.key + "</KEY></ID0></E>", false);
        EXPECT_EQ(enclosures.getEnclosure(0).getEncFamily(), c.family) << c.key;
        EXPECT_EQ(enclosures.getEnclosure(0).getController(), c.controller) << c.key;
    }
}

TEST_F(SimulatedDefinitions_Enclosures, OptionsFromElementsOrDefaults)
{
    // One catalogue entry for type 1, version 1: Interface has default 3 and the values 1 and 2,
    // Sync has default 5 and the value 7.
    enclosures.setOptionCatalogue({{1, 1,
                                    {{0, "Interface", 3, {{1, "PCIe"}, {2, "Fiber"}}},
                                     {1, "Sync", 5, {{7, "Star"}}}}}});
    ApplySimulatedEnclosures("<E><ID0><EncType>1</EncType><EncVersion>1</EncVersion><Interface>fiber</Interface></ID0>"
                             "<ID1><EncType>1</EncType><EncVersion>1</EncVersion><Sync>none</Sync></ID1>"
                             "<ID2><EncType>1</EncType><EncVersion>2</EncVersion></ID2></E>",
                             false);
    // The text fiber matches Fiber in spite of its letter case and gives 2. Sync is not named and
    // takes its default 5.
    EXPECT_EQ(enclosures.getEnclosure(0).getOptions(),
              (std::vector<EncOption> {{0, 0, {2}}, {1, 0, {5}}}));
    // Interface falls back to 3, while the word none gives 0 and not the default.
    EXPECT_EQ(enclosures.getEnclosure(1).getOptions(),
              (std::vector<EncOption> {{0, 0, {3}}, {1, 0, {0}}}));
    // Version 2 is not in the catalogue, so there are no options to take defaults from.
    EXPECT_TRUE(enclosures.getEnclosure(2).getOptions().empty());
}

TEST_F(SimulatedDefinitions_Enclosures, TextThatDoesNotParse)
{
    // Starts from 4 so that the 0 below can only come from the failed call. Enclosures lose their
    // count when the text does not parse, whereas boards keep theirs.
    enclosures.setEnclosureCount(4);
    EXPECT_EQ(ApplySimulatedEnclosures("<E><ID0>", false), ERROR_XML_PARSING_FAILED);
    EXPECT_EQ(enclosures.getEnclosureCount(), 0u);
    EXPECT_EQ(ApplySimulatedEnclosures("", false), ERROR_XML_PARSING_FAILED);
}

class SimulatedDefinitions_Boards : public ::testing::Test {
protected:
    SimConfigEnvironment env;
    QorinEnclosureMgr& enclosures = *QorinEnclosureMgr::instance();
};

TEST_F(SimulatedDefinitions_Boards, EntryFieldsAndForms)
{
    // Filled beforehand to show what an entry replaces: the old module map is gone afterwards, but
    // the channel counts stay.
    getBoardInfoBlock(0).ChannelCounts.canfd = 2;
    getBoardInfoBlock(0).ChannelModules = {{"old", "x"}};
    ASSERT_EQ(ApplySimulatedBoards(
                  "<B><ID0><EncNumber>0</EncNumber><SlotNumber>2</SlotNumber>"
                  "<KEY BaseModel='0x02000005' BaseVersion='' ConModel='FFFFFFFF' FeatureSet='1G'/>"
                  "<CANDataFile>can.txt</CANDataFile><NMEAStartTime>12.5</NMEAStartTime>"
                  "<FWRevision>00010000</FWRevision><SerialNumber>12345678</SerialNumber>"
                  "<SimType>preinit+marker</SimType>"
                  "<ChannelModules><A></A><B>M2</B></ChannelModules></ID0>"
                  "<ID1><NMEAStartTime>abc</NMEAStartTime><SimType>PREINIT</SimType></ID1></B>",
                  false),
              ERR_NONE);
    EXPECT_EQ(deviceTable().count, 2);
    const SimulationInfo& block = getBoardInfoBlock(0);
    // An entry with a KEY but no name gets this placeholder. ID1 has no KEY, and its name stays
    // empty.
    EXPECT_EQ(block.BoardName, "Unknown Simulated");
    EXPECT_EQ(block.DeviceText, "Simulation");
    EXPECT_EQ(block.BaseModel, 0x02000005u);
    // An empty attribute and a missing one, here BaseVersion and ConVersion, both read as
    // 0xFFFFFFFF. Text that is no hexadecimal number, such as the FeatureSet 1G, reads as 0.
    EXPECT_EQ(block.BaseVersion, 0xFFFFFFFFu);
    EXPECT_EQ(block.ConVersion, 0xFFFFFFFFu);
    EXPECT_EQ(block.ConModel, 0xFFFFFFFFu);
    EXPECT_EQ(block.FeatureSet, 0u);
    EXPECT_EQ(block.EncNumber, 0);
    EXPECT_EQ(block.SlotNumber, 2);
    EXPECT_EQ(block.SegmentNo, -1);
    EXPECT_EQ(block.CANDataFile, "can.txt");
    // The decimal text is scaled by 1000000, so 12.5 becomes 12500000. Text without a number, as
    // in ID1, gives 0.
    EXPECT_EQ(block.NMEAStartTime, 12500000u);
    EXPECT_EQ(block.FWRevision, 0x10000u);
    EXPECT_EQ(block.SerialNumber, 0x12345678u);
    EXPECT_EQ(block.SimType, SimTypePreinitMarker);
    // The element A is empty and leaves no entry in the map.
    EXPECT_EQ(block.ChannelModules, (std::map<std::string, std::string> {{"B", "M2"}}));
    EXPECT_EQ(block.ChannelCounts.canfd, 2);

    const SimulationInfo& second = getBoardInfoBlock(1);
    EXPECT_TRUE(second.BoardName.empty());
    EXPECT_EQ(second.NMEAStartTime, 0u);
    // PREINIT in capitals is not recognised and falls back to the automatic type.
    EXPECT_EQ(second.SimType, SimTypeAuto);
}

TEST_F(SimulatedDefinitions_Boards, NumbersThatCount)
{
    // ID1 is empty but still counts, which keeps the numbers of the boards after it in step with
    // the count.
    ApplySimulatedBoards("<B><ID0><KEY/></ID0><ID1/><ID2><KEY/></ID2></B>", false);
    EXPECT_EQ(deviceTable().count, 3);
    EXPECT_TRUE(getBoardInfoBlock(1).BoardName.empty());

    ApplySimulatedBoards("<B><ID127><KEY/></ID127><ID128><KEY/></ID128><IDDEMO><KEY/></IDDEMO>"
                         "<IDdemo><KEY/></IDdemo><ID-1><KEY/></ID-1><ID><KEY/></ID></B>",
                         false);
    // Six entries give a count of 2, though record 127 is filled: the count is the number of
    // accepted entries, not the highest number plus one.
    EXPECT_EQ(deviceTable().count, 2);
    EXPECT_EQ(getBoardInfoBlock(127).BoardName, "Unknown Simulated");
    EXPECT_EQ(getBoardInfoBlock(128).BoardName, "Unknown Simulated");

    deviceTable().count = 5;
    EXPECT_EQ(ApplySimulatedBoards("not xml", false), ERROR_XML_PARSING_FAILED);
    // A text that does not parse leaves the device count as it was, unlike the enclosure count.
    EXPECT_EQ(deviceTable().count, 5);
    ApplySimulatedBoards("<B><ID3><KEY/></ID3></B>", true);
    EXPECT_EQ(deviceTable().count, 5);
}

TEST_F(SimulatedDefinitions_Boards, SlotCheck)
{
    // Slot 5 of enclosure 0 goes to ID0, so ID1 asking for it again gets -1, and slot 1 is refused
    // to ID2. ID3 may have slot 5 because it is in another enclosure. ID4 and ID5 share slot 6 of
    // enclosure 70 unchallenged, and ID6 keeps slot 0 without naming an enclosure.
    ApplySimulatedBoards("<B><ID0><EncNumber>0</EncNumber><SlotNumber>5</SlotNumber></ID0>"
                         "<ID1><EncNumber>0</EncNumber><SlotNumber>5</SlotNumber></ID1>"
                         "<ID2><EncNumber>0</EncNumber><SlotNumber>1</SlotNumber></ID2>"
                         "<ID3><EncNumber>1</EncNumber><SlotNumber>5</SlotNumber></ID3>"
                         "<ID4><EncNumber>70</EncNumber><SlotNumber>6</SlotNumber></ID4>"
                         "<ID5><EncNumber>70</EncNumber><SlotNumber>6</SlotNumber></ID5>"
                         "<ID6><SlotNumber>0</SlotNumber></ID6></B>",
                         false);
    const int expected[] = {5, -1, -1, 5, 6, 6, 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(getBoardInfoBlock(i).SlotNumber, expected[i]) << i;
    // The accepted board has marked its slot in the enclosure record, and that mark is what turns
    // ID1 away.
    EXPECT_EQ(enclosures.getEnclosure(0).getSlotValue(5), 1);
}

TEST_F(SimulatedDefinitions_Boards, ControllerEntriesFromTheListing)
{
    env.writeBoardListing("<BoardListing><Key2Name>"
                          "<KEY BaseModel='8200000C' FeatureSet='00000001' Name='ctl'/>"
                          "<KEY BaseModel='8200000B' FeatureSet='00000001' Name='low'/>"
                          "<KEY BaseModel='8200000B' FeatureSet='00000010' Name='high'/>"
                          "<KEY BaseModel='8200000B' FeatureSet='zz' Name='bad'/>"
                          "</Key2Name></BoardListing>");
    // Family and controller have to be in the enclosure record before the boards are applied,
    // because that call adds the controller entries.
    QorinEnclosure& first = enclosures.getEnclosure(0);
    first.setEncFamily(ENC_FAMILY_KALO3);
    first.setController(2);
    ApplySimulatedBoards("<B><ID0><KEY/></ID0><ID1><KEY/></ID1></B>", false);
    // Two boards from the text take records 0 and 1, and the two controller entries follow as 2
    // and 3.
    EXPECT_EQ(deviceTable().count, 4);
    const SimulationInfo& controller = getBoardInfoBlock(2);
    EXPECT_EQ(controller.BaseModel, 0x8200000Cu);
    EXPECT_EQ(controller.SlotNumber, 0);
    EXPECT_EQ(controller.SegmentNo, 1);
    EXPECT_EQ(controller.SerialNumber, 0x12345678u);
    const SimulationInfo& second = getBoardInfoBlock(3);
    EXPECT_EQ(second.BaseModel, 0x8200000Bu);
    // The listing has three rows for this model. The largest readable feature set, 0x10, is taken
    // over 1, and the row with zz does not win.
    EXPECT_EQ(second.FeatureSet, 0x10u);
    EXPECT_EQ(second.SlotNumber, -1);
    EXPECT_EQ(second.SegmentNo, 2);
}

TEST(SimulatedDefinitions_SimType, TextForms)
{
    // The match is exact, so Preinit with a capital gives the automatic type, and the unknown code
    // 9 is written as auto.
    EXPECT_EQ(ParseSimType("preinit"), SimTypePreinit);
    EXPECT_EQ(ParseSimType("preinit+marker"), SimTypePreinitMarker);
    EXPECT_EQ(ParseSimType("Preinit"), SimTypeAuto);
    EXPECT_STREQ(SimTypeToText(2), "preinit+marker");
    EXPECT_STREQ(SimTypeToText(9), "auto");
}

} // namespace simulated_definitions_test
