#include "qorin_api/testing/fake_board_access.h"
#include "qorin_api/model/scandescriptor/scan_description_xml.h"
#include "qorin_api/top_level_api/scandescriptor/scan_descriptor_base.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace scan_description_test {

ScanDescriptorData counterWithSubChannels()
{
    ScanDescriptorData counter("CNT0", Counter, 0, 64, 32);
    counter.addChild(ScanDescriptorData("CNT0", CounterSub, 0, 96, 28));
    counter.addChild(ScanDescriptorData("CNT0", CounterSubA, 0, 124, 1));
    counter.addChild(ScanDescriptorData("CNT0", CounterSubB, 0, 125, 1));
    counter.addChild(ScanDescriptorData("CNT0", CounterSubZ, 0, 126, 1));
    return counter;
}

// The channel getters' road: channel texts of one version wrapped for board 3.
class ScanDescriptionOfBoard : public ::testing::Test {
protected:
    ScanDescriptionOfBoard()
    {
        descriptor->scanSize = 16;
        access[3].scanDescriptors[0] = descriptor;
    }

    std::string wrap(const std::string& channels, const std::string& version)
    {
        std::string out = "previous";
        EXPECT_EQ(ScanDescriptorBase::getScanDescriptionXML(3, channels, out, version), 0);
        return out;
    }

    qn_testing::FakeBoardAccess access;
    std::shared_ptr<qn_testing::FakeScanDescriptor> descriptor = std::make_shared<qn_testing::FakeScanDescriptor>();
};

TEST_F(ScanDescriptionOfBoard, TwentyFourBitAnalogInVersionsTwoAndOne)
{
    const ScanDescriptorData ai0("AI0", Analog, 0, 8, 24);
    const ScanDescriptorData ai1("AI1", Analog, 1, 40, 24);
    EXPECT_EQ(wrap(ScanDescriptorData::toXMLString(ai0, 2) + ScanDescriptorData::toXMLString(ai1, 2), "2"),
              "<?xml version=\"1.0\" ?><ScanDescriptor><BoardId3><ScanDescription version=\"2\" scan_size=\"128\" "
              "byte_order=\"little_endian\" unit=\"bit\"><Channel type=\"Analog\" index=\"0\" name=\"AI0\"><Sample "
              "offset=\"8\" size=\"24\" /></Channel><Channel type=\"Analog\" index=\"1\" name=\"AI1\"><Sample "
              "offset=\"40\" size=\"24\" /></Channel></ScanDescription></BoardId3></ScanDescriptor>");
    EXPECT_EQ(wrap(ScanDescriptorData::toXMLString(ai0, 1) + ScanDescriptorData::toXMLString(ai1, 1), "1"),
              "<?xml version=\"1.0\" ?><ScanDescriptor><BoardId3><ScanDescription version=\"1\" scan_size=\"128\" "
              "byte_order=\"little_endian\" unit=\"bit\"><Channel type=\"Analog\" index=\"0\" name=\"AI0\"><Sample "
              "offset=\"0\" size=\"24\" /></Channel><Channel type=\"Analog\" index=\"1\" name=\"AI1\"><Sample "
              "offset=\"32\" size=\"24\" /></Channel></ScanDescription></BoardId3></ScanDescriptor>");
}

TEST_F(ScanDescriptionOfBoard, BoardNumberAndScanSize)
{
    access[12].scanDescriptors[0] = std::make_shared<qn_testing::FakeScanDescriptor>();
    std::string out;
    ScanDescriptorBase::getScanDescriptionXML(12, "", out, "3");
    EXPECT_EQ(out, "<?xml version=\"1.0\" ?><ScanDescriptor><BoardId12><ScanDescription version=\"3\" "
                   "scan_size=\"0\" byte_order=\"little_endian\" unit=\"bit\"></ScanDescription></BoardId12>"
                   "</ScanDescriptor>");

    descriptor->scanSize = 0x20000001; // bits in unsigned 32-bit arithmetic
    EXPECT_NE(wrap("", "2").find("scan_size=\"8\""), std::string::npos);
}

TEST(ScanDescriptionWithoutBoards, ThrowsAndLeavesOutAlone)
{
    std::string out = "previous";
    try {
        ScanDescriptorBase::getScanDescriptionXML(0, "", out, "2");
        FAIL() << "no board manager";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Singleton not instantiated");
    }
    EXPECT_EQ(out, "previous");
}

TEST(ScanDescriptorDataXml, CounterInVersionsTwoAndThree)
{
    const ScanDescriptorData counter = counterWithSubChannels();
    EXPECT_EQ(ScanDescriptorData::toXMLString(counter, 2),
              "<Channel type=\"Counter\" index=\"0\" name=\"CNT0\"><Sample offset=\"64\" size=\"32\" /><Sample "
              "subchannel=\"Counter/Sub\" offset=\"96\" size=\"28\" /><Sample subchannel=\"Counter/SubA\" "
              "offset=\"124\" size=\"1\" /><Sample subchannel=\"Counter/SubB\" offset=\"125\" size=\"1\" /><Sample "
              "subchannel=\"Counter/SubZ\" offset=\"126\" size=\"1\" /></Channel>");
    EXPECT_EQ(ScanDescriptorDataListToXML({counter}),
              "<Channel type=\"Counter\" index=\"0\" name=\"CNT0\"><Sample pos=\"0\" offset=\"64\" size=\"32\" "
              "index=\"0\" /><Sample subchannel=\"Counter/Sub\" pos=\"0\" offset=\"96\" size=\"28\" index=\"0\" "
              "/><Sample subchannel=\"Counter/SubA\" pos=\"0\" offset=\"124\" size=\"1\" index=\"0\" /><Sample "
              "subchannel=\"Counter/SubB\" pos=\"0\" offset=\"125\" size=\"1\" index=\"0\" /><Sample "
              "subchannel=\"Counter/SubZ\" pos=\"0\" offset=\"126\" size=\"1\" index=\"0\" /></Channel>");
}

TEST(ScanDescriptorDataXml, MinusEightOnlyForTopLevel24BitAnalogInVersionOne)
{
    struct Case {
        ScanDescriptorData entry;
        int version;
        const char* sample;
    };
    const Case cases[] = {
        {ScanDescriptorData("AI0", Analog, 0, 40, 24), 1, "<Sample offset=\"32\" size=\"24\" />"},
        {ScanDescriptorData("AI0", Analog, 0, 40, 24), 2, "<Sample offset=\"40\" size=\"24\" />"},
        {ScanDescriptorData("AI0", Analog, 0, 40, 16), 1, "<Sample offset=\"40\" size=\"16\" />"},
        {ScanDescriptorData("AI0", Analog, 0, 40, 32), 1, "<Sample offset=\"40\" size=\"32\" />"},
        {ScanDescriptorData("CNT0", Counter, 0, 40, 24), 1, "<Sample offset=\"40\" size=\"24\" />"},
        {ScanDescriptorData("AI0", Analog, 0, 0, 24), 1, "<Sample offset=\"4294967288\" size=\"24\" />"},
    };
    for (const Case& c : cases) {
        const std::string text = ScanDescriptorData::toXMLString(c.entry, c.version);
        EXPECT_NE(text.find(c.sample), std::string::npos) << text;
    }
    ScanDescriptorData parent("CNT1", Counter, 1, 0, 0);
    parent.addChild(ScanDescriptorData("CNT1", Analog, 1, 40, 24));
    EXPECT_EQ(ScanDescriptorData::toXMLString(parent, 1),
              "<Channel type=\"Counter\" index=\"1\" name=\"CNT1\"><Sample subchannel=\"Analog\" offset=\"40\" "
              "size=\"24\" /></Channel>")
        << "size 0 writes only the children, and children keep their offset";
}

TEST(ScanDescriptorDataXml, KindNamesAndEscaping)
{
    EXPECT_EQ(ScanDescriptorData::toXMLString(ScanDescriptorData("A<\"&", 6, 7, 1, 2), 2),
              "<Channel type=\"Unknown\" index=\"7\" name=\"A&lt;&quot;&amp;\"><Sample offset=\"1\" size=\"2\" "
              "/></Channel>");
    const char* expected[] = {"Analog",       "Counter",      "Counter/Sub",  "Discret", "BoardCounter",
                              "BoardCounter/Sub", "Unknown", "Counter/SubA", "Counter/SubB", "Counter/SubZ",
                              "Unknown"};
    for (int kind = 0; kind <= 10; ++kind)
        EXPECT_STREQ(scanDescriptorKindName(kind), expected[kind]) << kind;
    EXPECT_STREQ(scanDescriptorKindName(-1), "Unknown");
    EXPECT_STREQ(ScanDescriptorData("X", 99, 0, 0, 0).getKindName(), "Unknown");
}

TEST(ScanDescriptorDataListXml, SamplesInOffsetOrderWithPositions)
{
    EXPECT_EQ(ScanDescriptorDataListToXML({ScanDescriptorData("AI0", Analog, 0, 0, 24),
                                           ScanDescriptorData("AI0", Analog, 0, 64, 24)}),
              "<Channel type=\"Analog\" index=\"0\" name=\"AI0\"><Sample pos=\"0\" offset=\"0\" size=\"24\" "
              "index=\"0\" /><Sample pos=\"1\" offset=\"64\" size=\"24\" index=\"0\" /></Channel>");

    // Out of order in the list; equal offsets keep list order; an invalid entry still counts.
    EXPECT_EQ(ScanDescriptorDataListToXML({ScanDescriptorData("AI0", Analog, 0, 96, 16),
                                           ScanDescriptorData("AI0", InvalidKind, 0, 0, 16),
                                           ScanDescriptorData("AI0", Analog, 1, 32, 16),
                                           ScanDescriptorData("AI0", Analog, 2, 32, 16)}),
              "<Channel type=\"Analog\" index=\"0\" name=\"AI0\"><Sample pos=\"2\" offset=\"32\" size=\"16\" "
              "index=\"1\" /><Sample pos=\"3\" offset=\"32\" size=\"16\" index=\"2\" /><Sample pos=\"0\" "
              "offset=\"96\" size=\"16\" index=\"0\" /></Channel>");
}

TEST(ScanDescriptorDataListXml, EmptyAndInvalidLists)
{
    EXPECT_EQ(ScanDescriptorDataListToXML({}), "");
    EXPECT_EQ(ScanDescriptorDataListToXML({ScanDescriptorData("AI0", InvalidKind, 0, 0, 16),
                                           ScanDescriptorData("AI0", Analog, 0, 8, 0)}),
              "<Channel type=\"Unknown\" index=\"0\" name=\"AI0\" />");

    // Size 0 with children: version 3 writes nothing for it, children included.
    ScanDescriptorData counter("CNT0", Counter, 0, 0, 0);
    counter.addChild(ScanDescriptorData("CNT0", CounterSub, 0, 32, 28, 0));
    EXPECT_EQ(ScanDescriptorDataListToXML({counter}), "<Channel type=\"Counter\" index=\"0\" name=\"CNT0\" />");
}

TEST(ScanDescriptorDataListXml, SubChannelPositionIsTheSubScan)
{
    ScanDescriptorData counter("CNT0", Counter, 0, 0, 32);
    counter.addChild(ScanDescriptorData("CNT0", CounterSub, 0, 32, 28, 0));
    counter.addChild(ScanDescriptorData("CNT0", CounterSub, 0, 96, 28, 1));
    EXPECT_EQ(ScanDescriptorDataListToXML({counter, ScanDescriptorData("CNT0", Counter, 0, 64, 32)}),
              "<Channel type=\"Counter\" index=\"0\" name=\"CNT0\"><Sample pos=\"0\" offset=\"0\" size=\"32\" "
              "index=\"0\" /><Sample subchannel=\"Counter/Sub\" pos=\"0\" offset=\"32\" size=\"28\" index=\"0\" "
              "/><Sample pos=\"1\" offset=\"64\" size=\"32\" index=\"0\" /><Sample subchannel=\"Counter/Sub\" "
              "pos=\"1\" offset=\"96\" size=\"28\" index=\"0\" /></Channel>");
}

TEST(CompareScanXmlNodesByOffset, UnsignedWithMissingAsZero)
{
    pugi::xml_document doc;
    doc.load_string("<r><a offset=\"10\"/><b offset=\"9\"/><c/><d offset=\"4294967295\"/></r>");
    const pugi::xml_node r = doc.child("r");
    EXPECT_TRUE(compareScanXmlNodesByOffset(r.child("b"), r.child("a")));
    EXPECT_FALSE(compareScanXmlNodesByOffset(r.child("a"), r.child("b")));
    EXPECT_TRUE(compareScanXmlNodesByOffset(r.child("c"), r.child("b")));
    EXPECT_TRUE(compareScanXmlNodesByOffset(r.child("a"), r.child("d")));
}

} // namespace scan_description_test
