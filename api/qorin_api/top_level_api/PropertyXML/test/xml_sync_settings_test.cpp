/*
 * Checks how the sync part of an acquisition document lands in a board's property tree. The
 * fixture parses XML, runs ProcessAcquisitionProp on its own board and then looks entries up by
 * name, from sync-in mode through SyncOut and connector to sync-out mode. Other steps call the
 * handlers directly, to see their return codes for repeated levels, for settings without a reader
 * and for a null board. The board has to be filled before the lookups, and the document has to
 * stay loaded while its nodes are in use.
 */
#include "qorin_api/top_level_api/PropertyXML/xml_sync_settings.h"

#include "qorin_api/top_level_api/PropertyXML/xml_acquisition_prop.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xml_sync_settings_test {

using SyncKeys = std::vector<std::string>;

// Gives the names in the order of the children container, not of the document: GPS comes out
// before PTP although PTP is written first. Comparing whole lists makes an extra child fail as
// well as a missing one.
SyncKeys syncChildKeys(const Prop::Property& property)
{
    SyncKeys keys;
    for (const auto& entry : property.children)
        keys.push_back(entry.first);
    return keys;
}

// Compares values as text, so a code 0 reads "0" and a float 7.5 reads "7.5". Where the kind
// matters, the tests compare with a ValueVariant instead.
std::vector<std::string> syncElementTexts(const Prop::Property& property)
{
    std::vector<std::string> values;
    for (const IDElement& element : property.elements)
        values.push_back(element.value.toString());
    return values;
}

// A document read into a fresh board tree, as a board's start-up reads it.
class SyncSettingsXml : public ::testing::Test {
protected:
    // Returns void because GoogleTest's ASSERT macros need that. The result of
    // ProcessAcquisitionProp is not looked at here; the tests judge the tree it leaves in board.
    void read(const char* acquisitionProperties)
    {
        ASSERT_TRUE(doc.load_string(acquisitionProperties));
        ProcessAcquisitionProp(doc.document_element(), &board, 0);
    }
    const Prop::Property& syncIn() { return sync_xml::syncInProperty(board); }
    const Prop::Property& mode(const char* name) { return syncIn().childAt(name); }
    // The last name may be "", which finds a sync-out mode written without a Mode attribute.
    const Prop::Property& syncOutMode(const char* syncInMode, const char* connector, const char* name)
    {
        return mode(syncInMode).childAt("SyncOut").childAt(connector).childAt(name);
    }
    pugi::xml_node node(const char* xpath) { return doc.select_node(xpath).node(); }

    // The pugi nodes are handles into this document, so it must outlive their use. GoogleTest
    // builds a new fixture for each test, so no entry carries over from one test to the next.
    pugi::xml_document doc;
    Prop::Board board {0};
};

TEST_F(SyncSettingsXml, SyncInSettingsByModeWithTheirValuesAsCodes)
{
    read(R"(<AcquisitionProperties><AcqProp><SyncSettings Version="2"><SyncIn Default="PTP">
      <Mode Mode="PTP" Extra="x">
        <Protocol Type="gPTP" Default="0"><ID0>udp_ipv4</ID0></Protocol>
        <Protocol Default="1"><ID0>ETH</ID0><ID1>ETH_IEEE_802.3</ID1></Protocol>
        <IPMode><ID0>unicast</ID0><ID1>PARAM_NOT_USED</ID1></IPMode>
        <Priority1 ProgMax="255"><ID0>128</ID0><ID1>True</ID1><ID2>7.5</ID2></Priority1>
        <UTCOffset Unit="sec"><ID0>37</ID0></UTCOffset>
        <profile><ID0>Expert</ID0></profile>
        <DefaultSettings><Setting Path="AcqProp/SyncSettings/SyncIn" Item="Protocol">ETH</Setting></DefaultSettings>
        <Unknown><ID0>1</ID0></Unknown>
      </Mode>
      <Mode Mode="GPS"/>
      <Mode Mode="PTP"><Priority2><ID0>1</ID0></Priority2></Mode>
    </SyncIn></SyncSettings></AcqProp></AcquisitionProperties>)");
    ASSERT_EQ(board.groups["AcqProp"].properties.at("SyncSettings")->attributes.find("Version")->toString(), "2");
    EXPECT_EQ(syncIn().attributes.find("Default")->toString(), "PTP");
    // The GPS mode has no content and still gets its entry.
    EXPECT_EQ(syncChildKeys(syncIn()), (SyncKeys {"GPS", "PTP"}));
    const Prop::Property& ptp = mode("PTP");
    EXPECT_EQ(ptp.attributes.find("Extra")->toString(), "x");
    // The second "PTP" is refused and adds nothing; DefaultSettings and unknown names are skipped.
    EXPECT_EQ(syncChildKeys(ptp),
              (SyncKeys {"IPMode", "Priority1", "Protocol", "Protocol Type='gPTP'", "UTCOffset", "profile"}));
    // Type becomes part of the key, so the two Protocol elements stay apart instead of merging.
    // Here udp_ipv4 reads as 1; in the untyped one ETH reads as 0 and ETH_IEEE_802.3 as 2.
    EXPECT_EQ(syncElementTexts(ptp.childAt("Protocol Type='gPTP'")), (std::vector<std::string> {"1"}));
    EXPECT_EQ(syncElementTexts(ptp.childAt("Protocol")), (std::vector<std::string> {"0", "2"}));
    // An ordinary word gives a small code, here 1 for unicast, while PARAM_NOT_USED keeps its
    // whole code 0x7FFFFC00.
    EXPECT_EQ(ptp.childAt("IPMode").elements[0].value, ValueVariant(1u));
    EXPECT_EQ(ptp.childAt("IPMode").elements[1].value, ValueVariant(0x7FFFFC00u));
    // Float settings map no value names: "True" is no number.
    EXPECT_EQ(syncElementTexts(ptp.childAt("Priority1")), (std::vector<std::string> {"128", "7.5"}));
    EXPECT_EQ(ptp.childAt("UTCOffset").elements[0].value.getRationalScalar().value(), Rational(37));
    EXPECT_EQ(ptp.childAt("profile").elements[0].value, ValueVariant(2u)) << "names match ignoring case";
}

TEST_F(SyncSettingsXml, RepeatedLevelsAreRefusedAndTheFirstStays)
{
    // Fills each level once, so that the direct calls below meet entries that already exist.
    read(R"(<AcquisitionProperties><AcqProp><SyncSettings><SyncIn>
      <Mode Mode="GPS"><PropCoeff><ID0>1</ID0></PropCoeff></Mode>
    </SyncIn></SyncSettings></AcqProp></AcquisitionProperties>)");
    pugi::xml_node acqProp = doc.document_element().child("AcqProp");
    pugi::xml_node mode = acqProp.child("SyncSettings").child("SyncIn").child("Mode");
    // From here down, each handler gets a node it has already read, one level deeper each time.
    EXPECT_EQ(ProcessAcqPropSyncSettings(acqProp.child("SyncSettings"), &board, 0), -1);
    EXPECT_EQ(ProcessAcqSyncSettingsSyncIn(acqProp.child("SyncSettings").child("SyncIn"), &board, 0), -1);
    EXPECT_EQ(ProcessAcqSyncSettingsMode(mode, &board, 0), -1);
    EXPECT_EQ(ProcessAcqSyncSettings_(mode.child("PropCoeff"), &board, "GPS"), -1);
    // The local node named mode hides the fixture's method, hence this->. A single element shows
    // that the refused PropCoeff was not appended; settings below a sync-out mode differ, as a
    // repeat there does append.
    EXPECT_EQ(this->mode("GPS").childAt("PropCoeff").elements.size(), 1u);

    pugi::xml_document other;
    other.load_string(R"(<Mode Mode="GPS"><Frequency><ID0>1</ID0></Frequency></Mode>)");
    EXPECT_EQ(ProcessAcqSyncSettings_(other.document_element().first_child(), &board, "GPS"), ERR_INTERNAL_ERROR)
        << "no sync-in reader for the name";
    // A setting without a reader must not leave an empty child behind.
    EXPECT_FALSE(this->mode("GPS").children.contains("Frequency"));
    // These three share one signature and can be looped over; ProcessAcqSyncSettings_ takes the
    // mode's name as its last argument and is called on its own.
    for (const auto handler : {&ProcessAcqPropSyncSettings, &ProcessAcqSyncSettingsSyncIn, &ProcessAcqSyncSettingsMode})
        EXPECT_EQ(handler(mode, nullptr, 0), -1);
    EXPECT_EQ(ProcessAcqSyncSettings_(mode.child("PropCoeff"), nullptr, "GPS"), -1);
}

TEST_F(SyncSettingsXml, ConnectorsModesAndSettingsBelowTheSyncInMode)
{
    read(R"(<AcquisitionProperties><AcqProp><SyncSettings><SyncIn>
      <Mode Mode="GPS"><SyncOut Kind="out">
        <BNC Default="PPS">
          <Mode Mode="Frequency">
            <Frequency Type="fast" Unit="kHz"><ID0>1</ID0></Frequency>
            <Frequency Unit="Hz"><ID0>10</ID0></Frequency>
            <ContinuousOutput><ID0>True</ID0><ID1>PARAM_NOT_USED</ID1></ContinuousOutput>
            <Protocol><ID0>UDP_IPv4</ID0></Protocol>
            <Protocol Default="0"><ID0>ETH</ID0></Protocol>
            <Priority1><ID0>True</ID0><ID1>3</ID1></Priority1>
          </Mode>
          <Mode Mode="Frequency"><Priority2><ID0>1</ID0></Priority2></Mode>
          <Mode><ContinuousOutput><ID0>False</ID0></ContinuousOutput></Mode>
          <Mode Other="x"/>
        </BNC>
        <bnc><Mode Mode="PPS"/></bnc>
        <BNC><Mode Mode="Disable"/></BNC>
        <LBR><Mode Mode="PPS"/></LBR>
      </SyncOut><SyncOut/></Mode>
    </SyncIn></SyncSettings></AcqProp></AcquisitionProperties>)");
    const Prop::Property& syncOut = mode("GPS").childAt("SyncOut");
    EXPECT_EQ(syncOut.attributes.find("Kind")->toString(), "out") << "the second SyncOut is refused";
    // LBR gives no entry, while BNC and bnc make two, since the keys are case-sensitive.
    EXPECT_EQ(syncChildKeys(syncOut), (SyncKeys {"BNC", "bnc"})) << "connector names are kept as written";
    // The mode with just Other="x" also falls under the key "", so the two nameless modes show up
    // as one entry.
    EXPECT_EQ(syncChildKeys(syncOut.childAt("BNC")), (SyncKeys {"", "Frequency"}))
        << "one mode without a name; the second Frequency and the second BNC are refused";
    EXPECT_EQ(syncOut.childAt("BNC").attributes.find("Default")->toString(), "PPS");

    const Prop::Property& frequency = syncOutMode("GPS", "BNC", "Frequency");
    // Priority2 is absent because it stands in the refused second Frequency mode.
    EXPECT_EQ(syncChildKeys(frequency),
              (SyncKeys {"ContinuousOutput", "Frequency", "Frequency Type='fast'", "Priority1", "Protocol"}));
    // 1 kHz has to equal 1000 Hz exactly, which a rational can hold without rounding.
    EXPECT_EQ(frequency.childAt("Frequency Type='fast'").elements[0].value.getRationalScalar(),
              RationalScalar(Rational(1000), unitCodeFromName("Hz")));
    EXPECT_EQ(syncElementTexts(frequency.childAt("ContinuousOutput")), (std::vector<std::string> {"1", "2147482624"}));
    // A repeated setting adds to the first.
    EXPECT_EQ(syncElementTexts(frequency.childAt("Protocol")), (std::vector<std::string> {"1", "0"}));
    // The first Protocol has no Default, so this 0 comes from the second: a repeat adds its
    // attributes as well as its elements.
    EXPECT_EQ(frequency.childAt("Protocol").attributes.find("Default")->toString(), "0");
    EXPECT_EQ(syncElementTexts(frequency.childAt("Priority1")), (std::vector<std::string> {"3"}));
    EXPECT_EQ(syncElementTexts(syncOutMode("GPS", "BNC", "").childAt("ContinuousOutput")),
              (std::vector<std::string> {"0"}));
}

TEST_F(SyncSettingsXml, SyncOutHandlersRefuseWithoutBoardOrReader)
{
    ASSERT_TRUE(
        doc.load_string(R"(<BNC><Mode Mode="PPS"><Foo/><Frequency Unit="Hz"><ID0>1</ID0></Frequency></Mode></BNC>)"));
    const pugi::xml_node mode = doc.document_element().child("Mode");
    EXPECT_EQ(ProcessAcqSyncOutProperty(mode.child("Foo"), &board, "GPS"), ERR_INTERNAL_ERROR);
    // The call passes just the setting's node and the sync-in mode, so BNC and PPS have to come
    // from the node's parents. The board is still empty, so the levels above the setting are made
    // on the way.
    EXPECT_EQ(ProcessAcqSyncOutProperty(mode.child("Frequency"), &board, "GPS"), 0);
    EXPECT_EQ(syncChildKeys(syncOutMode("GPS", "BNC", "PPS")), (SyncKeys {"Frequency"}));
    // A null board has to be answered with -1 before anything is stored, at each of the four
    // levels.
    for (const auto handler :
         {&ProcessAcqSyncOut, &ProcessAcqSyncOutConnector, &ProcessAcqSyncOutMode, &ProcessAcqSyncOutProperty})
        EXPECT_EQ(handler(mode, nullptr, "GPS"), -1);
}

} // namespace xml_sync_settings_test
