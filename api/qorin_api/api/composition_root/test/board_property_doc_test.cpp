#include "qorin_api/low_level_api/board/qorin_board.h"

#include "qorin_api/api/composition_root/composition_root.h"
#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/log/data_directories.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/testing/fake_board_access.h"
#include "qorin_api/testing/fake_board_standins.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/property_tree/prop_tree.h"
#include "xml_wrapper/xpugi_document.h"

#include <boost/lexical_cast.hpp>
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <sys/stat.h>

namespace board_property_doc_test {

// A malformed text is reported with EXPECT because ASSERT cannot be used in a function that
// returns a value. The document is returned all the same, so the caller's own checks may fail
// after it.
XmlDocumentPtr parse(const std::string& text)
{
    auto doc = std::make_shared<pugi::xml_document>();
    EXPECT_TRUE(doc->load_string(text.c_str())) << text;
    return doc;
}

// The element names below "ChannelProperties", in order.
std::vector<std::string> channelEntries(const QorinBoard& board)
{
    std::vector<std::string> names;
    // pugixml hands out null nodes for missing elements, and those have no children, so a document
    // without the section gives an empty list.
    for (const pugi::xml_node child : board.getPropertyDoc()->document_element().child("ChannelProperties").children())
        names.emplace_back(child.name());
    return names;
}

std::string featureText(const QorinBoard& board, const char* path)
{
    // The path is relative to BoardFeatures, as in "AI/Channels". A missing element gives an empty
    // string, the same as an element without text.
    return board.getPropertyDoc()->document_element().child("BoardFeatures").first_element_by_path(path).child_value();
}

class BoardPropertyDoc : public ::testing::Test {
protected:
    BoardPropertyDoc() { board.bindDevice(2, &table.record(2)); }

    // Replaces the whole document but leaves the record alone, so detected counts set before or
    // after the call stand until the trimming runs.
    void load(const std::string& features, const std::string& channels)
    {
        board.setPropertyDoc(parse("<BoardProperties><BoardFeatures>" + features + "</BoardFeatures><ChannelProperties>" +
                                   channels + "</ChannelProperties></BoardProperties>"));
    }

    LibraryModules modules; // as after the library's load
    log_test::LogEnvironment environment;
    // Declared before the board so that the record outlives the board bound to it.
    qn_testing::ScopedDeviceTable table;
    QorinBoard board;
};

// Each name as Python's re.fullmatch(r"([^0-9]+)(\d+)", name) splits it.
TEST(BoardPropertyDocNames, ChannelEntryNamesSplitAsPythonsFullMatch)
{
    struct Case {
        const char* name;
        const char* type; // nullptr: no match
        const char* digits;
    };
    // The type may hold no digit and the digits must reach the end, so "A1B2" and "AI1x" fail
    // while "AI-1" splits into "AI-" and "1". The digits stay text: "AI007" keeps its zeros and
    // "AI99999999999" is split although the number does not fit into 32 bits.
    const Case cases[] = {
        {"AI0", "AI", "0"},         {"AI15", "AI", "15"},       {"AI", nullptr, nullptr},
        {"AIx", nullptr, nullptr},  {"AI007", "AI", "007"},     {"CNT12", "CNT", "12"},
        {"BoardCNT3", "BoardCNT", "3"}, {"CANFD1", "CANFD", "1"}, {"AI1x", nullptr, nullptr},
        {"1AI", nullptr, nullptr},  {"A1B2", nullptr, nullptr}, {"Discret0", "Discret", "0"},
        {"AI-1", "AI-", "1"},       {"AI 3", "AI ", "3"},       {"_9", "_", "9"},
        {"99", nullptr, nullptr},   {"AI99999999999", "AI", "99999999999"}, {"A-B12", "A-B", "12"},
        {"x", nullptr, nullptr},    {"", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        std::string type;
        std::string digits;
        const bool matched = QorinBoard::splitChannelEntryName(c.name, type, digits);
        ASSERT_EQ(matched, c.type != nullptr) << c.name;
        // The expected strings are null where no match is expected, so they are compared only
        // after a match.
        if (matched) {
            EXPECT_EQ(type, c.type) << c.name;
            EXPECT_EQ(digits, c.digits) << c.name;
        }
    }
}

TEST_F(BoardPropertyDoc, ChannelsBeyondTheDetectedCountDisappear)
{
    // Indices count from 0, so four detected inputs keep AI0 to AI3 and remove AI4 and AI7. The
    // entry with the huge index has to go too, which means a number beyond 32 bits must neither
    // wrap into the valid range nor stop the trimming.
    table[2].ai = 4;
    load("<AI><Channels>8</Channels></AI>",
         "<AI BlockCnt=\"8\"/><AI0/><AI3/><AI4/><AI7/><AI99999999999/><AIx/><CNT0/><ARef1/><Other/>");
    board.trimToChannelCounts();
    EXPECT_EQ(featureText(board, "AI/Channels"), "4");
    // The block entry and names that are no channel stay; CNT and ARef have none detected.
    EXPECT_EQ(channelEntries(board), (std::vector<std::string> {"AI", "AI0", "AI3", "AIx", "Other"}));
    EXPECT_EQ(table[2].ai, 4);
}

// With an EEPROM as the source, a detected count of 0 is raised to 1 in the record as well as in
// the document, and UART0 survives. With the other two sources the detected count stands, so 0
// removes every UART entry and 2 keeps two of three.
TEST_F(BoardPropertyDoc, TheFirstUartStaysOnBoardsWithARealEeprom)
{
    struct Case {
        int32_t source;
        int32_t detected;
        int32_t count;    // afterwards, in the record and the document
        const char* kept; // UART entries that stay
    };
    const Case cases[] = {
        {E2PromSourceE2Prom, 0, 1, "UART0"},
        {E2PromSourceSafeDefault, 0, 0, ""},
        {E2PromSourceDefault, 2, 2, "UART0UART1"},
    };
    for (const Case& c : cases) {
        board.setBaseEepromXml(parse("<Base/>"), c.source);
        // Set again for each case because the trimming writes its corrected count back to the
        // record.
        table[2].uart = c.detected;
        load("<UART><Channels>3</Channels></UART>", "<UART0/><UART1/><UART2/>");
        board.trimToChannelCounts();
        EXPECT_EQ(table[2].uart, c.count) << c.source;
        EXPECT_EQ(featureText(board, "UART/Channels"), std::to_string(c.count)) << c.source;
        // The names left are joined in document order, so one comparison checks which entries stay
        // and how they are ordered.
        std::string kept;
        for (const std::string& name : channelEntries(board))
            kept += name;
        EXPECT_EQ(kept, c.kept) << c.source;
    }
}

// Digital entries are not trimmed by index. With one input detected even Discret12 stays; with
// none, every entry whose name starts with "Discret" goes, including the plain one and DiscretX,
// which the rule for numbered channels would have kept.
TEST_F(BoardPropertyDoc, DigitalEntriesGoOnlyWithoutDigitalInputs)
{
    const std::string features = "<Discret><Channels>2</Channels><DI>4</DI><DIO>2</DIO></Discret>";
    const std::string channels = "<Discret/><Discret0/><Discret12/><DiscretX/><CAN0/>";
    table[2].dio = 1;
    // One CAN channel is detected so that CAN0 survives both runs and shows that only the digital
    // entries are affected.
    table[2].can = 1;
    load(features, channels);
    board.trimToChannelCounts();
    EXPECT_EQ(featureText(board, "Discret/DI"), "4");
    EXPECT_EQ(channelEntries(board).size(), 5U);

    table[2].dio = 0;
    // Loaded afresh so that the second run starts from the full set of entries and the original
    // counts.
    load(features, channels);
    board.trimToChannelCounts();
    EXPECT_EQ(featureText(board, "Discret/DI"), "0");
    EXPECT_EQ(featureText(board, "Discret/DIO"), "0");
    EXPECT_EQ(featureText(board, "Discret/Channels"), "2") << "only the DI and DIO counts";
    EXPECT_EQ(channelEntries(board), (std::vector<std::string> {"CAN0"}));
}

// Both entries that start with "CounterSignalSources" go when the simulation is active and the
// setting is true, which leaves only AI of the three. With "false" all three stay, so the
// simulation alone is not enough.
TEST_F(BoardPropertyDoc, CounterSignalSourcesGoWithSafeDefaultsInSimulation)
{
    const bool saved = simulationActive.exchange(true);
    const std::string channels = "<CounterSignalSources/><CounterSignalSourcesB/><AI/>";
    for (const char* value : {"false", "true"}) {
        QorinConfig::instance().setValue("simulation/loadsafedefaulteeprom", value);
        load("<AI><Channels>0</Channels></AI>", channels);
        board.trimToChannelCounts();
        EXPECT_EQ(channelEntries(board).size(), std::string(value) == "true" ? 1U : 3U) << value;
    }
    // Configuration and simulation flag are shared by the whole process, so neither may keep this
    // test's value.
    QorinConfig::release();
    simulationActive = saved;
}

TEST_F(BoardPropertyDoc, DocumentsWithoutTheSectionsAreLeftAlone)
{
    table[2].ai = 0;
    // There is no BoardFeatures section here, and AI0 stays although the record says that no input
    // was detected.
    board.setPropertyDoc(parse("<P><ChannelProperties><AI0/></ChannelProperties></P>"));
    board.trimToChannelCounts();
    EXPECT_TRUE(board.getPropertyDoc()->document_element().child("ChannelProperties").child("AI0"));

    // A count that is not a number is not taken as 0: the conversion error leaves
    // trimToChannelCounts and reaches the caller.
    load("<AI><Channels>eight</Channels></AI>", "<AI0/>");
    EXPECT_THROW(board.trimToChannelCounts(), boost::bad_lexical_cast);
    EXPECT_FALSE(board.trimChannelType("", &table[2].ai, {}, {}));
}

TEST_F(BoardPropertyDoc, IdentityComesFromTheFirstDocument)
{
    qn_testing::FakeBoardInitFunctions functions;
    // The function answers with the board number it is given, so a call through the list shows
    // which number the entry carries.
    functions.functions["initQorinBase"] = [](int board) { return board; };
    const std::string identity =
        "<Key2Name><KEY><DisplayName>QORIN-7324-dLV</DisplayName><InternalId><InternalName>qorin-7324-dlv"
        "</InternalName><Archetype>tat_7324_dlv</Archetype></InternalId></KEY></Key2Name>";
    board.setPropertyDoc(parse("<P>" + identity +
                               "<BoardSetup><BaseBoard><FpgaType>avalon</FpgaType><InitSequence>"
                               "<Function Name=\"INITQORINBASE\"/><Function Name=\"initMissing\"/><Function/>"
                               "</InitSequence></BaseBoard></BoardSetup></P>"));
    // Archetype, FPGA type and function names are matched without regard to case, yet the entry
    // keeps the document's spelling, "INITQORINBASE". A Function element without a name still
    // makes an entry, which is why the list has three.
    board.setupFromPropertyDoc();
    EXPECT_EQ(board.getDisplayName(), "QORIN-7324-dLV");
    EXPECT_EQ(board.getInternalName(), "qorin-7324-dlv");
    EXPECT_EQ(board.getBoardType(), TAT_7324_DLV);
    EXPECT_EQ(board.getFpgaType(), 1);
    const auto& list = board.getInitList();
    ASSERT_EQ(list.size(), 3U);
    EXPECT_EQ(list[0].name, "INITQORINBASE");
    ASSERT_TRUE(list[0].function);
    EXPECT_EQ(list[0].function(list[0].boardNo), 2);
    EXPECT_EQ(list[1].name, "initMissing");
    EXPECT_FALSE(list[1].function) << "accepted here, fails when the sequence runs";
    EXPECT_EQ(list[2].name, "");

    // A later document without identity keeps the names; the list grows.
    board.setPropertyDoc(parse("<P><BoardSetup><BaseBoard><FpgaType>Lattice_1</FpgaType><InitSequence>"
                               "<Function Name=\"initQorinBase\"/></InitSequence></BaseBoard></BoardSetup></P>"));
    // Steps are appended to those of the first document, so three and one make four. Setting up
    // twice from the same document would likewise list its steps twice.
    board.setupFromPropertyDoc();
    EXPECT_EQ(board.getDisplayName(), "QORIN-7324-dLV");
    EXPECT_EQ(board.getFpgaType(), 2);
    EXPECT_EQ(board.getInitList().size(), 4U);
    board.setPropertyDoc(parse("<P><Key2Name><KEY><InternalId><Archetype>TAT_NONE</Archetype></InternalId></KEY>"
                               "</Key2Name><BoardSetup><BaseBoard><FpgaType>Cyclone</FpgaType></BaseBoard>"
                               "</BoardSetup></P>"));
    // Names that are not recognised replace the earlier values: the board type becomes TAT_UNKNOWN
    // and the FPGA type falls from 2 to 0. Only a missing element leaves the former identity in
    // place.
    board.setupFromPropertyDoc();
    EXPECT_EQ(board.getBoardType(), TAT_UNKNOWN);
    EXPECT_EQ(board.getFpgaType(), 0);
}

TEST_F(BoardPropertyDoc, QueriesOnTheDocument)
{
    // No document has been set yet, so these calls must answer with their fallbacks and not reach
    // into a null pointer.
    EXPECT_EQ(board.getSlotNoText(), "SlotNo Failed");
    EXPECT_EQ(board.getAiChannelCount(), 0);
    EXPECT_FALSE(board.hasChannelModuleSupport());
    EXPECT_FALSE(board.getBaseBoardSetup());
    board.setPropertyDoc(parse("<P><SystemInfo><SlotNo>7</SlotNo></SystemInfo><BoardFeatures><AI><Channels>16"
                               "</Channels></AI><ChannelModuleSupport>TRUE</ChannelModuleSupport>"
                               "<CustomBaseClockSupport>yes</CustomBaseClockSupport></BoardFeatures>"
                               "<BoardSetup><ConBoard/></BoardSetup></P>"));
    EXPECT_EQ(board.getSlotNoText(), "7");
    EXPECT_EQ(board.getAiChannelCount(), 16);
    EXPECT_TRUE(board.hasChannelModuleSupport());
    // "TRUE" counts as true in any case, but "yes" does not.
    EXPECT_FALSE(board.hasCustomBaseClockSupport());
    EXPECT_FALSE(board.getBaseBoardSetup());
    // The element has no content; its presence alone decides, while the absent BaseBoard gives an
    // empty node.
    EXPECT_TRUE(board.getConBoardSetup());
    // Only a missing count reads as 0. A text that is no number throws.
    board.setPropertyDoc(parse("<P><BoardFeatures><AI><Channels>x</Channels></AI></BoardFeatures></P>"));
    EXPECT_THROW(board.getAiChannelCount(), boost::bad_lexical_cast);
}

TEST_F(BoardPropertyDoc, RebuildSavesAReadableCopy)
{
    qn_testing::FakeBoardAccess access; // the board features read the board's information block
    access[2];
    qn_testing::FakeBoardDocuments documents;
    documents.propertyXml[2] = "<BoardProperties><BoardFeatures><AI><Channels>2</Channels></AI></BoardFeatures>"
                               "<ChannelProperties><AI0/><AI1/></ChannelProperties></BoardProperties>";
    // One input is detected but the document lists two, so the saved copy can show whether the
    // trimming ran before the saving.
    table[2].ai = 1;
    board.rebuildPropertyDocument();
    EXPECT_EQ(board.getOpenResult(), 0);
    std::string directory;
    ASSERT_EQ(uni::getSystemXmlDirectory(directory), 0);
    // rfind with position 0 tests for a prefix. The check comes before the file is touched, so a
    // wrongly configured directory ends the test here.
    ASSERT_EQ(directory.rfind(environment.dir.path().string(), 0), 0U) << "inside the test's directory";
    const std::filesystem::path copy = std::filesystem::path(directory) / "Board2_Properties.XML";
    ASSERT_TRUE(std::filesystem::exists(copy));
    struct stat info {};
    ASSERT_EQ(::stat(copy.c_str(), &info), 0);
    // The mask keeps the permission bits and drops the file type: the owner may write and all
    // others may only read.
    EXPECT_EQ(info.st_mode & 0777, 0644U);
    pugi::xml_document saved;
    ASSERT_TRUE(saved.load_file(copy.c_str()));
    EXPECT_FALSE(saved.document_element().child("ChannelProperties").child("AI1")) << "the trimmed document";
    EXPECT_EQ(table[2].ai, 1) << "the processing counted the channels left";
}

// A document that nests deeper than a print indents (a listing's template may) is copied about
// as long as its compact print, not growing with the square of its depth, and reads as it.
TEST_F(BoardPropertyDoc, ADeepDocumentsCopyGrowsAsTheDocumentDoes)
{
    qn_testing::FakeBoardAccess access;
    access[2];
    std::string chain;
    // Nested 4000 deep, the tags alone take about 60,000 characters. One indent character per
    // level on both the opening and the closing lines would add about 4000 * 4000, or 16 million,
    // far beyond the factor of two allowed below.
    for (int level = 0; level < 4000; ++level)
        chain += "<Level>";
    for (int level = 0; level < 4000; ++level)
        chain += "</Level>";
    qn_testing::FakeBoardDocuments documents;
    documents.propertyXml[2] = "<BoardProperties><BoardSetup>" + chain + "</BoardSetup></BoardProperties>";
    board.rebuildPropertyDocument();
    std::string directory;
    ASSERT_EQ(uni::getSystemXmlDirectory(directory), 0);
    const std::filesystem::path copy = std::filesystem::path(directory) / "Board2_Properties.XML";
    const std::string compact = xpugi::toString(*board.getPropertyDoc(), false);
    EXPECT_LT(std::filesystem::file_size(copy), 2 * compact.size());
    pugi::xml_document saved;
    ASSERT_TRUE(saved.load_file(copy.c_str()));
    // pugixml drops text that is only white space when it loads with its defaults, so the indents
    // of the copy do not disturb the comparison. Comparing inside EXPECT_TRUE keeps a failure from
    // printing both long strings.
    EXPECT_TRUE(xpugi::toString(saved, false) == compact);
}

TEST_F(BoardPropertyDoc, ProcessingFillsTheRecordTables)
{
    qn_testing::FakeBoardDocuments documents;
    documents.propertyXml[2] = "<BoardProperties/>";
    QorinDeviceRecord& record = table.record(2);
    // Stale entries show that the rebuild empties the tables and does not merge into them, even
    // for a document with no properties.
    record.m_trigger_levels["Stale"] = {};
    record.m_const_sources["Stale"] = 1;
    board.rebuildPropertyDocument();
    EXPECT_TRUE(record.m_trigger_levels.empty());
    EXPECT_TRUE(record.m_const_sources.empty());

    // The property tree is now filled by hand and the two update functions are called directly, so
    // the results depend only on the entries made here.
    Prop::Board& properties = *board.getProperties();
    (*properties.getBoardLevel())["TRIG_IN0"].getProperties()["Threshold"];
    (*properties.getBoardLevel())["TRIG_IN1"].getProperties()["ReTrigger"];
    (*properties.getBoardLevel())["AcqProp"];
    PropertyMap& constants = (*properties.getAttributes())["SourceChannel_A_CONST"].getProperties();
    // The default element seeds the constant, not the first one.
    for (const uint32_t id : {0U, 1U}) {
        // Element 0 holds 7 and element 1 holds 42. With a Default of 1 on CONST0 the constant
        // must become 42, the value of the element with that ID.
        IDElement element(ValueVariant(uint32_t {id == 0 ? 7U : 42U}), {});
        *element.getAttributes()["ID"] = ValueVariant(id);
        constants["CONST0"]->getElements().push_back(element);
    }
    *constants["CONST0"]->getAttributes()["Default"] = ValueVariant(uint32_t {1});
    // CONST1 has a value but no Default attribute, so it must not appear among the constants.
    constants["CONST1"]->getElements().emplace_back(ValueVariant(uint32_t {5}));
    (*properties.getAttributes())["FGenProperties"].getProperties()["FGen0"];
    record.m_function_generators["FGen0"].text = "old";
    board.updateTriggerLevelDefaults();
    board.updateSharedChannelTables();

    // The first number of a level belongs to Threshold and the second to ReTrigger. A group that
    // lacks the property gets a common start value there, compared by its bits to be exact:
    // AcqProp has neither property and TRIG_IN0 has only a Threshold.
    EXPECT_EQ(std::bit_cast<uint32_t>(record.m_trigger_levels.at("AcqProp").first), 0x4EFFFFF8U);
    EXPECT_EQ(record.m_trigger_levels.at("TRIG_IN0").first, 87.5F);
    EXPECT_EQ(std::bit_cast<uint32_t>(record.m_trigger_levels.at("TRIG_IN0").second), 0x4EFFFFF8U);
    EXPECT_EQ(record.m_trigger_levels.at("TRIG_IN1").second, 62.5F);
    EXPECT_EQ(record.m_const_sources, (std::map<std::string, int64_t> {{"CONST0", 42}})) << "only those with a default";
    ASSERT_EQ(record.m_function_generators.count("FGen0"), 1U);
    EXPECT_EQ(record.m_function_generators.at("FGen0").text, "") << "reset";
}

TEST_F(BoardPropertyDoc, WithoutADocumentTheResultIsMinusOne)
{
    qn_testing::FakeBoardDocuments documents;
    // No text has been set for board 2, so there is nothing to parse and no property tree is made.
    board.rebuildPropertyDocument();
    EXPECT_EQ(board.getOpenResult(), -1);
    EXPECT_EQ(board.getProperties(), nullptr);
    // This text holds a comment but no root element, and must fail just as a missing document
    // does.
    documents.propertyXml[2] = "<!-- no element -->";
    board.rebuildPropertyDocument();
    EXPECT_EQ(board.getOpenResult(), -1);
}

} // namespace board_property_doc_test
