/*
 * Feeds small XML board documents to the readers and checks the two places where results land: the
 * Prop::Board tree, and the channel counts in the device table row that carries the board's
 * number. The tests start at the whole document with ProcessBoardProp, go on to single sections,
 * and then to the log lines left by readers that fail. A count set by hand before a read shows
 * whether the read resets it. Two tests hold their threads at a shared flag, so that building the
 * handler maps overlaps.
 */
#include "qorin_api/top_level_api/src/xml_read.h"

#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/top_level_api/PropertyXML/property_handler_map.h"
#include "qorin_api/log/log_settings.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/testing/fake_board_access.h"
#include "qorin_api/model/property_tree/prop_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace xml_read_test {

using Strings = std::vector<std::string>;

// First in this program, so that the boards' threads also race to build the handler sets.
TEST(BoardXmlReadingThreads, BoardsLoadTheirDocumentsInParallel)
{
    // One parsed document is shared by all eight threads, while each thread fills a board and a
    // table row of its own.
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(
        "<BoardProperties><ChannelProperties>"
        "<AI0><Used><ID0>True</ID0></Used><Mode Mode='Voltage'><range Unit='V'><ID0>10</ID0></range>"
        "<Phase><ID0>90</ID0></Phase><hpfilter_val Type='Bessel'><ID0>1</ID0></hpfilter_val></Mode></AI0>"
        "<ARef0><Mode Mode='RefPos'><Value Unit='V'><ID0>2.5</ID0></Value></Mode></ARef0>"
        "<BoardCNT0><Used><ID0>True</ID0></Used><Mode Mode='Events'><Source_A><ID0>TRIG1</ID0></Source_A>"
        "</Mode></BoardCNT0>"
        "<CNT0><Mode Mode='Events'><Source_A><ID0>Input_A</ID0></Source_A></Mode></CNT0><CNT1/>"
        "<Discret0><Mode Mode='DIO'><direction><ID0>input</ID0></direction></Mode></Discret0><Discret1/>"
        "<CAN0><Mode Mode='HighSpeed'><ListenOnly><ID0>True</ID0></ListenOnly></Mode></CAN0>"
        "<CANFD0><Mode Mode='HighSpeed'><BitTiming><CANBitTimingParameters SamplePoint='70' TSeg1='1' TSeg2='2'"
        " BTL='3'/></BitTiming></Mode></CANFD0>"
        "<UART0><Mode Mode='NMEA'><gga_msg><ID0>Enabled</ID0></gga_msg></Mode></UART0>"
        "<CounterSignalSources><Signal Name='In1'><Threshold><ID0>1</ID0></Threshold></Signal>"
        "</CounterSignalSources></ChannelProperties>"
        "<SharedChannelProperties><SourceChannel_A_CONST><Const0><ID0>1</ID0></Const0></SourceChannel_A_CONST>"
        "<FGenProperties><LookupCsv0/></FGenProperties></SharedChannelProperties>"
        "<AcquisitionProperties>"
        "<AcqProp><SampleRate><ID0>1000</ID0></SampleRate><DMA><DMABuffer0><BlockSize><ID0>8</ID0></BlockSize>"
        "</DMABuffer0></DMA><Timing><Enable><ID0>True</ID0></Enable></Timing></AcqProp>"
        "<TRIG_IN0><Source><ID0>TRIG0</ID0></Source></TRIG_IN0>"
        "<DefaultAcqCtrl><Master><Default><TRIG0><Source>TRIG1</Source></TRIG0></Default>"
        "<Mode ExtTrigger='PosEdge' ExtClk='False'><AcqClk><Source>PLL_CLK</Source></AcqClk></Mode></Master>"
        "</DefaultAcqCtrl></AcquisitionProperties>"
        "<BoardFeatures><AI><Channels>8</Channels></AI><Discrete><DIO>2</DIO><DO>2</DO></Discrete></BoardFeatures>"
        "</BoardProperties>"));
    constexpr int kBoards = 8;
    qn_testing::ScopedDeviceTable table;
    qn_testing::FakeBoardAccess boardAccess;
    std::vector<std::unique_ptr<Prop::Board>> boards;
    for (int i = 0; i < kBoards; ++i) {
        // The result of the index expression is dropped, so only its side effect can matter; it is
        // done for each board before any thread starts.
        boardAccess[i];
        // The vector may move its pointers while it grows, but the boards themselves stay where
        // they are, so the raw pointers handed to the threads remain valid.
        boards.push_back(std::make_unique<Prop::Board>(i));
    }
    // Start gate: the threads spin on it until all of them exist, otherwise the first could finish
    // before the last is created and nothing would overlap.
    std::atomic<bool> go {false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kBoards; ++i) {
        // The index is captured by value because the loop goes on changing it; the rest is
        // captured by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, i] {
            while (!go.load())
                std::this_thread::yield();
            EXPECT_EQ(ProcessBoardProp(doc.document_element(), boards[i].get()), 0);
        });
    }
    go = true;
    // Joining first lets the checks below read the boards and the table without a lock.
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < kBoards; ++i) {
        SCOPED_TRACE(i);
        Prop::Board* board = boards[i].get();
        EXPECT_EQ(board->groups.size(), 3u);
        EXPECT_NE(prop_util::getAcqTimingProperty(board, "Enable"), nullptr);
        EXPECT_EQ(prop_util::getRole(board, Prop::BoardRoleMaster)->modes.size(), 1u);
        // The single AI0 element gives a count of 1, which the Channels value 8 in BoardFeatures
        // then replaces.
        EXPECT_EQ(table[i].ai, 8) << "the board features come after the channels";
        EXPECT_EQ(table[i].aref, 1);
        EXPECT_EQ(table[i].boardCnt, 1);
        // A property's key holds the element name and, where it has one, the distinguishing
        // attribute as written here. The document has no RangeUnit element, so the reader must add
        // that property itself.
        for (const char* name : {"range Unit='V'", "Phase", "hpfilter_val Type='Bessel'", "RangeUnit"})
            EXPECT_NE(board->getChannelModeProperty(0, PropChannelAI, "Voltage", name), nullptr) << name;
        EXPECT_NE(board->getChannelModeProperty(0, PropChannelARef, "RefPos", "Value Unit='V'"), nullptr);
        EXPECT_NE(board->getChannelModeProperty(0, PropChannelBoardCNT, "Events", "Source_A"), nullptr);
        // The empty CNT1 element counts as well as CNT0, and likewise Discret1 beside Discret0
        // below.
        EXPECT_EQ(table[i].cnt, 2);
        EXPECT_EQ(table[i].dio, 2);
        EXPECT_EQ(table[i].can, 1);
        EXPECT_EQ(table[i].canfd, 1);
        EXPECT_EQ(table[i].uart, 1);
        EXPECT_NE(board->getChannelModeProperty(0, PropChannelCNT, "Events", "Source_A"), nullptr);
        EXPECT_NE(board->getChannelModeProperty(0, PropChannelDIO, "DIO", "direction"), nullptr);
        EXPECT_NE(board->getChannelModeProperty(0, PropChannelCAN, "HighSpeed", "ListenOnly"), nullptr);
        EXPECT_NE(board->getChannelModeProperty(0, PropChannelCANFD, "HighSpeed", "BitTiming"), nullptr);
        EXPECT_NE(board->getChannelModeProperty(0, PropChannelUART, "NMEA", "gga_msg"), nullptr);
        EXPECT_EQ(board->counterSignalSources.modes.count("In1"), 1u);
        EXPECT_EQ(board->sharedChannelProps.modes.size(), 2u);
        // DIO 2 plus DO 2 from the Discrete features make 4; this total is kept apart from dio,
        // which counts the Discret elements.
        EXPECT_EQ(table[i].dioFeatures, 4);
        // The feature count must reach the board's simulation data too, not just the table row.
        EXPECT_EQ(boardAccess[i].simulationInfo.ChannelCounts.ai, 8);
    }
}

class BoardXmlReading : public ::testing::Test {
protected:
    // The returned node is a handle into doc, so it is good until the next call, which replaces
    // the tree. A parse failure is reported with EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    pugi::xml_node load(const char* xml)
    {
        EXPECT_TRUE(doc.load_string(xml)) << xml;
        return doc.document_element();
    }

    // Flattens the counters so that one comparison covers them and a failure prints them all. The
    // expected lists in the tests follow this order, so a counter added here needs a new column in
    // each of them.
    static std::vector<int32_t> counts(const QorinChannelCounts& c)
    {
        return {c.ai, c.cnt, c.dio, c.dioFeatures, c.can, c.canfd, c.boardCnt, c.aref, c.uart};
    }

    pugi::xml_document doc;
    qn_testing::ScopedDeviceTable table;
    // Number 3 selects the row table[3], which the tests preset and check.
    Prop::Board board {3};
};

TEST_F(BoardXmlReading, DispatchesTheSectionsOfABoardDocument)
{
    table[3].dioFeatures = 7; // counted afresh by the board features, then kept by the channel section
    // A leftover that the document gives no reason to keep: it has no UART element, so the channel
    // section must bring this back to 0.
    table[3].uart = 9;
    // Here the features precede the channels, the reverse of the parallel test, and elements with
    // unknown names sit among the known ones; the result must still be 0.
    const pugi::xml_node root = load("<BoardProperties>"
                                     "<AcquisitionProperties><AcqProp/></AcquisitionProperties><Unknown/>"
                                     "<BoardFeatures><Discrete><DIO>4</DIO></Discrete></BoardFeatures>"
                                     "<ChannelProperties><AI0/><AI1/><CAN0/><CounterSignalSources>"
                                     "<Signal Name='PPS'/></CounterSignalSources></ChannelProperties>"
                                     "<SharedChannelProperties><FGenProperties/><SourceChannel_A_CONST/><Other/>"
                                     "</SharedChannelProperties></BoardProperties>");
    EXPECT_EQ(ProcessBoardProp(root, &board), 0);
    // AI0 and AI1 give ai 2, CAN0 gives can 1, and DIO 4 gives dioFeatures 4 rather than 11, so
    // the old 7 was not added to.
    EXPECT_EQ(counts(table[3]), (std::vector<int32_t> {2, 0, 0, 4, 1, 0, 0, 0, 0}));
    // FGenProperties and SourceChannel_A_CONST make a mode each, even when empty; Other makes
    // none.
    EXPECT_EQ(board.sharedChannelProps.modes.size(), 2u);
    EXPECT_NE(board.findChannel(1, PropChannelAI), nullptr);
    EXPECT_NE(board.findChannel(0, PropChannelCAN), nullptr);
    EXPECT_NE(board.groups.find("AcqProp"), board.groups.end());
    EXPECT_EQ(board.counterSignalSources.modes.count("PPS"), 1u);
}

TEST_F(BoardXmlReading, ChannelNamesSelectTypeAndNumber)
{
    // The element name is matched without regard to case and its trailing digits become the
    // channel number, so discret12 is channel 12 of type DIO while dio rises by just 1. In rows
    // with channel -1 the type is a filler that is not looked at.
    const struct {
        const char* element;
        PropChannelType type;
        int channel; // -1: no channel read
        std::vector<int32_t> counts;
    } cases[] = {
        {"ai3", PropChannelAI, 3, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"CNT5", PropChannelCNT, 5, {0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"discret12", PropChannelDIO, 12, {0, 0, 1, 0, 0, 0, 0, 0, 0}},
        {"can0", PropChannelCAN, 0, {0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"CANFD2", PropChannelCANFD, 2, {0, 0, 0, 0, 0, 1, 0, 0, 0}},
        {"BoardCNT0", PropChannelBoardCNT, 0, {0, 0, 0, 0, 0, 0, 1, 0, 0}},
        {"ARef1", PropChannelARef, 1, {0, 0, 0, 0, 0, 0, 0, 1, 0}},
        {"UART7", PropChannelUART, 7, {0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"AI", PropChannelAI, -1, {0, 0, 0, 0, 0, 0, 0, 0, 0}},                   // no form fits a bare word
        {"CounterSignalSources1", PropChannelAI, -1, {0, 0, 0, 0, 0, 0, 0, 0, 0}}, // a plain entry takes no number
        {"AI99999999999", PropChannelAI, -1, {0, 0, 0, 0, 0, 0, 0, 0, 0}},         // not an int
        {"Bogus1", PropChannelAI, -1, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        Prop::Board fresh(5);
        // Starting from ones shows that the section clears the counters even when it reads no
        // channel. The fourth value, dioFeatures, starts at 0 because the channel section leaves
        // that one alone.
        table[5] = QorinChannelCounts {1, 1, 1, 0, 1, 1, 1, 1, 1};
        const std::string xml = std::string("<ChannelProperties><") + c.element + "/></ChannelProperties>";
        // An element that cannot be read does not fail its section: the result is 0 for the
        // rejected names too.
        EXPECT_EQ(ProcessChannelProp(load(xml.c_str()), &fresh), 0);
        EXPECT_EQ(fresh.channels.size(), c.channel < 0 ? 0u : 1u);
        if (c.channel >= 0) {
            EXPECT_NE(fresh.findChannel(c.channel, c.type), nullptr);
        }
        EXPECT_EQ(counts(table[5]), c.counts);
    }
}

TEST_F(BoardXmlReading, RepeatedChannelsCountOnce)
{
    // Five channels are spelled with six elements less the repeats: CNT0 and UART0 occur twice,
    // and the lone Discret5 has a number well above its count.
    const pugi::xml_node section = load("<ChannelProperties><CNT0/><CNT0/><CNT1/><UART0/><UART0/><Discret5/>"
                                        "</ChannelProperties>");
    EXPECT_EQ(ProcessChannelProp(section, &board), 0);
    EXPECT_EQ(table[3].cnt, 2);
    EXPECT_EQ(table[3].uart, 1);
    EXPECT_EQ(table[3].dio, 1) << "counts follow elements, not numbers";

    // A second board with the same number shares the table row, so without a reset cnt would reach
    // 4 here.
    Prop::Board again(3);
    EXPECT_EQ(ProcessChannelProp(section, &again), 0);
    EXPECT_EQ(table[3].cnt, 2) << "counted afresh";
}

TEST_F(BoardXmlReading, NullBoardReadsNothing)
{
    // Nine different values make a cleared or swapped counter visible.
    table[3] = QorinChannelCounts {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const pugi::xml_node root = load("<BoardProperties><ChannelProperties><AI0/></ChannelProperties>"
                                     "<SharedChannelProperties><FGenProperties/></SharedChannelProperties>"
                                     "</BoardProperties>");
    // The null check has to come before the counters are reset, or the row compared below would
    // already have lost its values.
    EXPECT_EQ(ProcessBoardProp(root, nullptr), -1);
    EXPECT_EQ(ProcessChannelProp(root.child("ChannelProperties"), nullptr), -1);
    EXPECT_EQ(ProcessSharedChannelProp(root.child("SharedChannelProperties"), nullptr), -1);
    EXPECT_EQ(counts(table[3]), (std::vector<int32_t> {1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// Failing readers are logged with the name of their result, warnings and errors at their levels.
class BoardXmlReadingLog : public log_test::LogFiles {
protected:
    // Each call logs into a file of its own.
    std::vector<std::string> linesAt(int level, const char* xml)
    {
        // The counter is raised before use, so the files are dev1.log, dev2.log and so on, and the
        // lines of one call never mix with those of the next.
        const log_test::fs::path file = env.dir / ("dev" + std::to_string(++calls_) + ".log");
        log_test::setUp("", 0, file, 0);
        // The level is a threshold: a higher number lets fewer messages through.
        uni::log::setLogLevel(level);
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(xml));
        Prop::Board board(1);
        // The result stays 0 although a reader inside fails, which leaves the log as the place
        // where these tests see the failure.
        EXPECT_EQ(ProcessBoardProp(doc.document_element(), &board), 0);
        return log_test::messages(file);
    }

    int calls_ = 0;

    qn_testing::ScopedDeviceTable table;
};

TEST_F(BoardXmlReadingLog, HandlerResultsByName)
{
    // AI without a number fails and must leave a log line, Unknown is passed over without one, and
    // AI0 after the failure is still read. The root's name, B, does not matter.
    const char* const bareWord = "<B><Unknown/><ChannelProperties><AI/><AI0/></ChannelProperties></B>";
    const Strings lines = linesAt(7, bareWord);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "... exiting ProcessNode.");
    // The line holds a pointer whose digits differ from run to run, so its start and its end are
    // compared separately.
    EXPECT_EQ(lines[0].rfind("Entering ProcessNode( pugi::xml_node pNode = ChannelProperties, void* pBd = 0x", 0), 0u)
        << lines[0];
    EXPECT_TRUE(lines[0].ends_with(",) : ERR_INTERNAL_ERROR (100010)")) << lines[0];
    EXPECT_EQ(table[1].ai, 1);
    EXPECT_TRUE(linesAt(255, bareWord).empty());

    // A second group of one name is refused with -1.
    const char* const warned =
        "<B><SharedChannelProperties><FGenProperties/><FGenProperties/></SharedChannelProperties></B>";
    const Strings warnings = linesAt(6, warned);
    ASSERT_EQ(warnings.size(), 2u);
    // The expected name is looked up from the code, so this check follows the table of result
    // names.
    EXPECT_TRUE(warnings[0].ends_with(std::string(") : ") + LookupErrorConstantText(-1))) << warnings[0];
    EXPECT_TRUE(linesAt(7, warned).empty());
}

// Stub with the handler signature for names without a number, used by the row whose flag is false.
int countingHandler(pugi::xml_node, Prop::Board*, int)
{
    return 0;
}

// The extra int parameter is the form that goes with a true flag, for names that end in a number.
int indexedHandler(pugi::xml_node, Prop::Board*, int, int)
{
    return 0;
}

TEST(PropertyHandlerMap, BuiltOnceFromSeveralThreads)
{
    // Static storage keeps the rows alive longer than the map, whatever the map retains of them.
    static const PropertyHandlerDesc rows[] = {
        {"Alpha", false, &countingHandler},
        {"Beta", true, &indexedHandler},
        {},
    };
    PropertyHandlerMap map;
    std::atomic<bool> go {false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            while (!go.load())
                std::this_thread::yield();
            // Each thread searches as soon as its own call returns, so a call that loses the race
            // must not return before the winner has finished building.
            map.buildOnce(rows);
            EXPECT_TRUE(map.find("alpha").found);
        });
    }
    go = true;
    for (std::thread& t : threads)
        t.join();
    EXPECT_TRUE(map.isBuilt());
    ASSERT_TRUE(map.find("BETA").found);
    // The row is named Beta; the trailing 2 is split off as the index, and case is ignored.
    EXPECT_TRUE(map.find("BETA2").hasIndex);
    EXPECT_FALSE(map.find("Gamma").found);
}

} // namespace xml_read_test
