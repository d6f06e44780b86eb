/*
 * Reads acquisition property documents into a Prop::Board tree and checks what ends up there:
 * groups, properties with their children, and roles with defaults and modes. The main fixture runs
 * ProcessAcquisitionProp over one board document before each test, so its tests mostly look at the
 * finished tree. Small inline documents cover group names and null boards, and a log fixture
 * checks the messages written for refused elements. One rule runs through the cases: the first
 * definition of a key stays, a repeated one is refused, and the reading as a whole still returns
 * 0.
 */
#include "qorin_api/top_level_api/PropertyXML/xml_acquisition_prop.h"

#include "qorin_api/log/log_settings.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/model/property_tree/prop_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xml_acquisition_prop_test {

using Strings = std::vector<std::string>;

// Turns the values into text in element order, so one kind of expected list serves numbers, floats
// and strings. The text hides the kind of a value, which has to be checked separately where it
// matters.
Strings valuesOf(const IDElementVec& elements)
{
    Strings values;
    for (const IDElement& element : elements)
        values.push_back(element.value.toString());
    return values;
}

// Lists the keys in the order of the map. The expected lists are in byte order, with upper case
// before lower: "AUX" comes before "AcqClk", and "trig_in1" after every "TRIG" name.
Strings keysOf(const auto& map)
{
    Strings keys;
    for (const auto& entry : map)
        keys.push_back(entry.first);
    return keys;
}

// Reads one named element of a mode's property as a 32-bit number. Base::at calls the at of the
// container's base class, whatever the container itself declares under that name.
uint32_t namedValue(const Prop::Mode& mode, const std::string& property, const std::string& name)
{
    return mode.properties.Base::at(property).namedElements.at(name).value.getDW();
}

// The board document of the test data, read into a fresh tree.
class AcquisitionPropertyXml : public ::testing::Test {
protected:
    // The ASSERT macros return from the function they stand in, so they need a void function and
    // cannot sit in a constructor. A fatal failure here also keeps the test body from running on a
    // half-read board.
    void SetUp() override
    {
        ASSERT_TRUE(doc.load_file(QN_PROPERTY_XML_TEST_DATA "/acquisition_properties.xml"));
        section = doc.document_element().child("AcquisitionProperties");
        ASSERT_EQ(ProcessAcquisitionProp(section, &board), 0);
    }

    // Gives "(none)" for a property that is absent, which keeps it apart from a property that
    // exists without values and yields an empty list.
    Strings values(const char* group, const char* property)
    {
        const IDElementVec* elements = prop_util::getGroupPropertyElements(&board, group, property);
        return elements != nullptr ? valuesOf(*elements) : Strings {"(none)"};
    }

    // The same for a child of Timing, one level below the properties of AcqProp.
    Strings timingChild(const char* child)
    {
        const IDElementVec* elements = prop_util::getGroupSubPropertyElements(&board, "AcqProp", "Timing", child);
        return elements != nullptr ? valuesOf(*elements) : Strings {"(none)"};
    }

    pugi::xml_document doc;
    // A pugi node is a handle into doc and owns nothing, so it is usable only while doc keeps the
    // loaded document. It is a member because one test reads the section a second time.
    pugi::xml_node section;
    Prop::Board board {4};
};

TEST_F(AcquisitionPropertyXml, GroupsAreNamedAsWritten)
{
    EXPECT_EQ(keysOf(board.groups), (Strings {"AcqProp", "DMABuffer0", "DMABuffer1", "ExtSync01", "StarHub", "TRIG5",
                                              "TRIG_IN0", "TRIG_OUT0", "trig_in1"}));
    EXPECT_EQ(keysOf(board.groups.at("AcqProp").properties),
              (Strings {"ClockSelect", "DMABuffer0Enabled", "ExtClk", "ExtTrigger", "FilterExtClk", "OverSampling",
                        "SampleRate", "SampleRateDivider", "SyncSettings", "Timing"}));
    EXPECT_EQ(keysOf(board.groups.at("AcqProp").properties.Base::at("SyncSettings").children), (Strings {"SyncIn"}));
    EXPECT_EQ(board.groups.at("AcqProp").attributes.find("Availability")->toString(), "1");
}

TEST_F(AcquisitionPropertyXml, PropertyValuesByTheirKind)
{
    // Values are compared as text. "Off" in the float property FilterExtClk is 2147480064, which
    // prints as 2.14748006e+09 with nine significant digits. A row with "(none)" expects the
    // property to be absent from that group.
    const struct {
        const char* group;
        const char* property;
        Strings values;
    } cases[] = {
        {"AcqProp", "SampleRate", {"1000", "10000", "200000"}}, // the second AcqProp element is refused
        {"AcqProp", "OverSampling", {"1", "0"}},
        {"AcqProp", "ExtTrigger", {"15", "1", "2"}},
        {"AcqProp", "ExtClk", {"0", "1"}}, // the first ExtClk stays
        {"AcqProp", "ClockSelect", {"0", "1", "3"}},
        {"AcqProp", "DMABuffer0Enabled", {"0", "1"}},
        {"AcqProp", "SampleRateDivider", {"1", "4"}},
        {"AcqProp", "FilterExtClk", {"2.14748006e+09", "0.5"}}, // "Off" as its special code
        {"DMABuffer0", "BlockSize", {"4096"}},
        {"DMABuffer0", "BlockCount", {"16"}},
        {"DMABuffer1", "BlockSize", {"2048"}},
        {"DMABuffer1", "Source", {"(none)"}},
        {"TRIG_IN0", "Source", {"67", "255"}},
        {"TRIG_IN0", "Inverted", {"0", "1"}},
        {"trig_in1", "Source", {"23"}},
        {"trig_in1", "BlockSize", {"(none)"}},
        {"TRIG_OUT0", "Divider", {"2"}},
        {"StarHub", "Source", {"8"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.group) + "/" + c.property);
        EXPECT_EQ(values(c.group, c.property), c.values);
    }
    const Prop::Property* sampleRate = prop_util::getAcqProperty(&board, "SampleRate");
    ASSERT_NE(sampleRate, nullptr);
    EXPECT_EQ(sampleRate->attributes.find("ProgMax")->toString(), "200000");
    EXPECT_EQ(keysOf(sampleRate->settings), Strings {"sr"});
    // "1000" would look the same as an integer, so the kind is checked apart from the text.
    EXPECT_EQ(prop_util::getAcqProperty(&board, "SampleRate")->elements[0].value.kind(), ValueVariant::F);
    EXPECT_EQ(board.groups.at("DMABuffer0").attributes.find("Size")->toString(), "large");
    EXPECT_EQ(board.groups.at("TRIG_IN0").attributes.find("Connector")->toString(), "front");
    // A group stays in the tree even when no property was stored in it.
    EXPECT_TRUE(board.groups.at("TRIG5").properties.empty());
}

TEST_F(AcquisitionPropertyXml, TimingChildren)
{
    const Prop::Property* timing = prop_util::getAcqProperty(&board, "Timing");
    ASSERT_NE(timing, nullptr);
    EXPECT_EQ(timing->attributes.find("Default")->toString(), "0");
    // Timing holds no values of its own; they all sit in its children.
    EXPECT_TRUE(timing->elements.empty());
    EXPECT_EQ(keysOf(timing->children), (Strings {"Enable", "GPSReset", "PropCoeff", "TimeSource"}));
    EXPECT_EQ(timingChild("TimeSource"), (Strings {"0", "1"})); // "True" is no time source
    EXPECT_EQ(timingChild("Enable"), (Strings {"0", "1"}));    // the repeated Enable and Timing are refused
    EXPECT_EQ(timingChild("PropCoeff"), Strings {"0.5"});
    // The text arrives unchanged, with its leading "$" and the part after "*".
    EXPECT_EQ(timingChild("GPSReset"), Strings {"$PMTK104*37"});
}

TEST_F(AcquisitionPropertyXml, RolesWithDefaultsAndModes)
{
    EXPECT_EQ(board.roles.size(), 3u);
    const Prop::Role& master = board.roles.at(Prop::BoardRoleMaster);
    EXPECT_EQ(keysOf(master.defaults.properties), (Strings {"StarHub", "TRIG0", "TRIG1"})); // no STAR7
    EXPECT_EQ(master.defaults.attributes.find("Note")->toString(), "second");
    EXPECT_EQ(namedValue(master.defaults, "TRIG0", "Source"), 0x40u); // the first TRIG0 stays
    EXPECT_EQ(namedValue(master.defaults, "TRIG0", "Inverted"), 1u);
    EXPECT_EQ(namedValue(master.defaults, "StarHub", "Source"), 8u);
    // The key of a mode joins two attribute texts with "|". Blanks around a text are cut for the
    // key only: " PosEdge " gives "PosEdge|False", while the stored attribute checked below keeps
    // its blanks.
    EXPECT_EQ(keysOf(master.modes), (Strings {"False|False", "PosEdge|False"}));
    EXPECT_EQ(namedValue(master.modes.at("PosEdge|False"), "AcqClk", "Source"), 0xdu); // not replaced by the third Mode
    EXPECT_EQ(master.modes.at("PosEdge|False").attributes.find("ExtTrigger")->toString(), " PosEdge ");
    EXPECT_EQ(namedValue(master.modes.at("False|False"), "AcqStart", "Source"), 0xbu);

    const Prop::Role& slave = board.roles.at(Prop::BoardRoleSlave);
    // When neither attribute is found both parts are empty and only the separator is left, so all
    // such modes of a role share the key "|" and the first one wins.
    EXPECT_EQ(keysOf(slave.modes), Strings {"|"}); // extTrigger is not ExtTrigger: the same key, refused
    EXPECT_EQ(namedValue(board.roles.at(Prop::BoardRoleTiming).defaults, "AUX", "Source"), 0xau);
}

TEST_F(AcquisitionPropertyXml, DocumentReadAgainKeepsTheFirstDefinitions)
{
    // The board is not cleared before this second pass, so its groups exist already. The repeats
    // are refused one by one and the call still returns 0, with the values and the nine groups as
    // before.
    ASSERT_EQ(ProcessAcquisitionProp(section, &board), 0);
    EXPECT_EQ(values("AcqProp", "SampleRate"), (Strings {"1000", "10000", "200000"}));
    EXPECT_EQ(board.groups.size(), 9u);
}

TEST(AcquisitionPropertyXmlCases, NamesAndRefusals)
{
    // The first document gives two groups, because ExtClk is filed under the parent's own spelling
    // "acqprop" and Timing under the fixed name "AcqProp". In the second, TRIG, TRIG_IN and STAR
    // have no number and leave no group, though the reading returns 0. The third shows names such
    // as AUX, AcqClk and IRIG_IO that need no number.
    const struct {
        const char* xml;
        Strings groups;
    } cases[] = {
        {"<A><acqprop><ExtClk><ID0>PosEdge</ID0></ExtClk><Timing/></acqprop></A>", {"AcqProp", "acqprop"}},
        {"<A><TRIG/><TRIG_IN/><Star1/><star2/><STAR/></A>", {"Star1", "star2"}},
        {"<A><ExtSync01/><AUX/><IntSig1/><FreqOut0/><LBR3/><SYNC_OUT2/><AcqClk/><IRIG_IO/><CLK1OUT/></A>",
         {"AUX", "AcqClk", "CLK1OUT", "ExtSync01", "FreqOut0", "IRIG_IO", "IntSig1", "LBR3", "SYNC_OUT2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.xml));
        Prop::Board board(0);
        EXPECT_EQ(ProcessAcquisitionProp(doc.first_child(), &board), 0);
        EXPECT_EQ(keysOf(board.groups), c.groups);
    }

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<A><acqprop><ExtClk><ID0>PosEdge</ID0></ExtClk><Timing/></acqprop></A>"));
    Prop::Board board(0);
    ProcessAcquisitionProp(doc.first_child(), &board);
    // Confirms where the two properties went: getAcqProperty looks in "AcqProp" and finds Timing
    // alone, while ExtClk has to be asked for in "acqprop". There "PosEdge" is stored as 1.
    EXPECT_EQ(prop_util::getAcqProperty(&board, "ExtClk"), nullptr);
    EXPECT_NE(prop_util::getAcqProperty(&board, "Timing"), nullptr);
    EXPECT_EQ(prop_util::getGroupPropertyElements(&board, "acqprop", "ExtClk")->at(0).value.getDW(), 1u);
}

TEST(AcquisitionPropertyXmlCases, NullBoardIsRefused)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<AcqProp><ExtClk/><Timing><Enable/></Timing><DMA/></AcqProp>"));
    // Several calls below get this node although it is not the element they are meant for; with a
    // null board the answer is -1 all the same.
    const pugi::xml_node acqProp = doc.first_child();
    EXPECT_EQ(ProcessAcquisitionProp(acqProp, nullptr), -1);
    EXPECT_EQ(ProcessAcqCtrlProp(acqProp, nullptr), -1);
    EXPECT_EQ(ProcessAcqPropExtClk(acqProp.child("ExtClk"), nullptr), -1);
    EXPECT_EQ(ProcessAcqPropTiming(acqProp.child("Timing"), nullptr), -1);
    EXPECT_EQ(ProcessAcqTimEnable(acqProp.child("Timing").child("Enable"), nullptr), -1);
    EXPECT_EQ(ProcessAcqPropDMA(acqProp.child("DMA"), nullptr), -1);
    EXPECT_EQ(ProcessAcqPropDMABuffer(acqProp, nullptr), -1);
    EXPECT_EQ(ProcessAcqPropSignalsNoIndex(acqProp, nullptr), -1);
    EXPECT_EQ(ProcessDefAcqCtrlDefault(acqProp, nullptr, Prop::BoardRoleMaster, nullptr), -1);
    EXPECT_EQ(ProcessDefAcqCtrlMode(acqProp, nullptr, Prop::BoardRoleMaster, nullptr), -1);
}

// Refusals name the element; ProcessNode reports them as warnings.
class AcquisitionPropertyXmlLog : public log_test::LogFiles {
protected:
    // Reads a document with a log file of its own and returns the messages of that file, so the
    // lines of one case do not mix with those of the case before. The reading must return 0 even
    // when elements are refused.
    Strings run(const char* xml)
    {
        const log_test::fs::path file = env.dir / ("dev" + std::to_string(++runs_) + ".log");
        log_test::setUp("", 0, file, 0);
        uni::log::setLogLevel(6); // refusals are errors, ProcessNode reports them as warnings
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(xml));
        Prop::Board board(1);
        EXPECT_EQ(ProcessAcquisitionProp(doc.first_child(), &board), 0);
        return log_test::messages(file);
    }

    // Numbers the log files within a test, starting with dev1.log. The test framework builds a new
    // fixture for each test, so the count starts again there.
    int runs_ = 0;
};

TEST_F(AcquisitionPropertyXmlLog, KeyAlreadyExists)
{
    // Function names and argument texts are compared with the log character by character, so a
    // renamed function or parameter has to be changed here too. Each text that ends in "(0x" stops
    // there, and the digits that follow it in the log are not compared.
    const struct {
        const char* xml;
        const char* function;
        const char* item;
    } cases[] = {
        {"<A><AcqProp/><AcqProp/></A>", "ProcessAcqCtrlProp", " const char* sName = 'AcqProp' (0x"},
        {"<A><TRIG_OUT0/><TRIG_OUT0/></A>", "ProcessAcqPropSignalsNoIndex", " const char* sName = 'TRIG_OUT0' (0x"},
        {"<A><AcqProp><DMA><DMABuffer1/><DMABuffer1/></DMA></AcqProp></A>", "ProcessAcqPropDMABuffer",
         " std::string key_root = 'DMABuffer1',"},
        {"<A><AcqProp><ExtClk/><ExtClk/></AcqProp></A>", "ProcessAcqPropExtClk", " const char* sName = 'ExtClk' (0x"},
        {"<A><AcqProp><Timing/><Timing/></AcqProp></A>", "ProcessAcqPropTiming", " const char* \"Timing\" = 'Timing' (0x"},
        {"<A><AcqProp><Timing><Enable/><Enable/></Timing></AcqProp></A>", "ProcessAcqTimEnable",
         " const char* sName = 'Enable' (0x"},
        {"<A><DefaultAcqCtrl><Slave><Mode/><Mode/></Slave></DefaultAcqCtrl></A>", "ProcessDefAcqCtrlMode",
         " const char* sName.c_str() = '|' (0x"},
        {"<A><DefaultAcqCtrl><Slave><Default><AUX/><AUX/></Default></Slave></DefaultAcqCtrl></A>",
         "PropcessDefAcqCtrlModeProperty", " const char* sName = 'AUX' (0x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        const Strings lines = run(c.xml);
        // The refusal, its exit line, ProcessNode's line for -1 and its exit line.
        ASSERT_EQ(lines.size(), 4u);
        const std::string entering = std::string("Entering ") + c.function + "( pugi::xml_node pNode = ";
        // rfind with position 0 can match only at the start of the line, so this is a test for a
        // prefix.
        EXPECT_EQ(lines[0].rfind(entering, 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(std::string(",) : Key already exists : ") + c.item), std::string::npos) << lines[0];
        EXPECT_EQ(lines[1], std::string("... exiting ") + c.function + ".");
        // The -1 returned by the refusing function shows up in the log as ERROR_NOT_KNOWN.
        EXPECT_TRUE(lines[2].ends_with(") : ERROR_NOT_KNOWN")) << lines[2];
        EXPECT_EQ(lines[3], "... exiting ProcessNode.");
    }
}

TEST_F(AcquisitionPropertyXmlLog, BareIndexedSignalIsAnInternalError)
{
    const Strings lines = run("<A><TRIG_IN/></A>");
    // Two lines here against four for a repeated key. The message gives channel number 0 for the
    // missing number, and run has already checked that the reading returned 0.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].ends_with(", int nChannelNo = 0,) : ERR_INTERNAL_ERROR (100010)")) << lines[0];
}

} // namespace xml_acquisition_prop_test
