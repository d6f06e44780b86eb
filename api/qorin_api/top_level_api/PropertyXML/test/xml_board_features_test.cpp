/*
 * Reads channel counts from BoardFeatures documents and checks the two places they go to: the
 * board's record in the device table and the ChannelCounts of its simulation information. The
 * fixture keeps both alive for a whole test, so a test can call read repeatedly and see what a
 * second reading does to the first. A bad count costs only its own element and the reading still
 * returns 0, while a board that the board manager does not hold ends it with an exception. The log
 * fixture checks what is written about a bad count.
 */
#include "qorin_api/top_level_api/PropertyXML/xml_board_features.h"

#include "qorin_api/log/log_settings.h"
#include "qorin_api/testing/fake_board_access.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace xml_board_features_test {

using Counts = std::vector<int32_t>;

// Puts five counts in a fixed order: ai, cnt, dioFeatures, can, boardCnt. The fields dio and canfd
// are not among them and need checks of their own.
Counts recordCounts(const QorinChannelCounts& c)
{
    return {c.ai, c.cnt, c.dioFeatures, c.can, c.boardCnt};
}

class BoardFeaturesXml : public ::testing::Test {
protected:
    // Naming the index is enough to put board 6 into the fake. Board 7 is not named this way and
    // so counts as unknown.
    BoardFeaturesXml() { boards[kBoard]; }

    // Each call replaces the document, but the table, the boards and the tree carry over from the
    // call before.
    int read(const std::string& xml)
    {
        EXPECT_TRUE(doc.load_string(xml.c_str())) << xml;
        return ProcessBoardFeatures(doc.document_element(), &board);
    }

    QorinChannelCounts& info() { return boards[kBoard].simulationInfo.ChannelCounts; }

    static constexpr int kBoard = 6;
    qn_testing::ScopedDeviceTable table;
    qn_testing::FakeBoardAccess boards;
    pugi::xml_document doc;
    Prop::Board board {kBoard};
};

TEST_F(BoardFeaturesXml, CountsGoToRecordAndInformationBlock)
{
    // Counts may have blanks and line breaks around them, a sign, or a comment in front, and "cnt"
    // is found in lower case. The discrete total is DIO plus DO, 8 + 8 = 16; the 9 inside Discret
    // and the 5 outside any kind go nowhere.
    EXPECT_EQ(read("<BoardFeatures>"
                   "<AI><Channels>\n   16 \n</Channels></AI>"
                   "<cnt><Channels>-1</Channels></cnt>"
                   "<BoardCNT><Channels>+4</Channels></BoardCNT>"
                   "<CAN><Channels><!-- two -->2</Channels></CAN>"
                   "<Discret><Channels>9</Channels><DIO>8</DIO><DO>8</DO></Discret>"
                   "<Channels>5</Channels>"
                   "</BoardFeatures>"),
              0);
    EXPECT_EQ(recordCounts(table[kBoard]), (Counts {16, -1, 16, 2, 4}));
    // The discrete total is kept in the record only, so the third number stays 0 here.
    EXPECT_EQ(recordCounts(info()), (Counts {16, -1, 0, 2, 4}));
    EXPECT_EQ(table[kBoard].dio, 0);
    EXPECT_EQ(table[kBoard].canfd, 0);
}

TEST_F(BoardFeaturesXml, ReadingAgainKeepsTheDiscreteTotal)
{
    // Both spellings of the element add to one total: 8 + 4 + 1 = 13. The total starts from zero
    // with each reading, so the 100 set below vanishes and a second pass gives 13 again, not 26.
    const std::string xml = "<BoardFeatures><AI><Channels>4</Channels></AI>"
                            "<Discrete><DIO>8</DIO><DO>4</DO></Discrete><discret><DO>1</DO></discret></BoardFeatures>";
    table[kBoard].dioFeatures = 100; // what an earlier reading left
    EXPECT_EQ(read(xml), 0);
    EXPECT_EQ(table[kBoard].dioFeatures, 13);
    EXPECT_EQ(read(xml), 0);
    EXPECT_EQ(table[kBoard].dioFeatures, 13);
    EXPECT_EQ(table[kBoard].ai, 4);
}

TEST_F(BoardFeaturesXml, ABadCountLosesOnlyItsElement)
{
    // Refused are a fraction, a hexadecimal number, an empty text, 2147483648 (one more than a
    // signed 32-bit number holds), two numbers and a word.
    for (const char* bad : {"4.0", "0x4", "", "2147483648", "1 2", "four"}) {
        SCOPED_TRACE(bad);
        // Both places are set back to zero, since counts from the round before would otherwise
        // hide a value that was not written.
        table[kBoard] = QorinChannelCounts {};
        info() = QorinChannelCounts {};
        const std::string xml = std::string("<BoardFeatures><AI><Channels>3</Channels></AI>") +
                                "<CNT><Channels>" + bad + "</Channels></CNT><CAN><Channels>1</Channels></CAN>"
                                "<Discrete><Channels>" + bad + "</Channels><DIO>" + bad + "</DIO><DO>2</DO></Discrete>"
                                "</BoardFeatures>";
        EXPECT_EQ(read(xml), 0);
        // The good neighbours survive: AI 3, CAN 1, and DO 2 as the whole discrete total because
        // its DIO was refused.
        EXPECT_EQ(recordCounts(table[kBoard]), (Counts {3, 0, 2, 1, 0}));
        EXPECT_EQ(recordCounts(info()), (Counts {3, 0, 0, 1, 0}));
    }
    // Uses the document of the last round, "four". Called directly, the function shows the error
    // code that the whole reading turns into 0.
    EXPECT_EQ(ProcessBoardFeaturesChannels(doc.document_element().child("CNT").child("Channels"), &board, PropChannelCNT),
              ERR_INVALID_VALUE);
}

TEST_F(BoardFeaturesXml, NullBoardAndMissingBoards)
{
    ASSERT_TRUE(doc.load_string("<BoardFeatures><AI><Channels>3</Channels></AI><Discrete><DIO>1</DIO></Discrete>"
                                "</BoardFeatures>"));
    const pugi::xml_node section = doc.document_element();
    // The whole reading returns 0 on a null board, while the functions for single elements return
    // -1.
    EXPECT_EQ(ProcessBoardFeatures(section, nullptr), 0);
    EXPECT_EQ(ProcessBoardFeaturesChannels(section.child("AI").child("Channels"), nullptr, PropChannelAI), -1);
    EXPECT_EQ(ProcessBoardFeaturesDIO(section.child("Discrete").child("DIO"), nullptr), -1);
    EXPECT_EQ(recordCounts(table[kBoard]), (Counts {0, 0, 0, 0, 0}));

    Prop::Board unknown(7); // not held by the board manager
    EXPECT_THROW(ProcessBoardFeatures(section, &unknown), std::out_of_range);
    // The exception leaves the record as it was: the AI count of 3 did not reach it.
    EXPECT_EQ(table[7].ai, 0);
}

// No fake board access is created here, so the error is a runtime_error, unlike the out_of_range
// for a board that an existing manager does not hold.
TEST(BoardFeaturesXmlWithoutBoards, InformationBlockNeedsTheBoardManager)
{
    qn_testing::ScopedDeviceTable table;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<BoardFeatures><AI><Channels>3</Channels></AI></BoardFeatures>"));
    Prop::Board board(0);
    EXPECT_THROW(ProcessBoardFeatures(doc.document_element(), &board), std::runtime_error);
}

class BoardFeaturesXmlLog : public log_test::LogFiles {
protected:
    qn_testing::ScopedDeviceTable table;
    qn_testing::FakeBoardAccess boards;
};

TEST_F(BoardFeaturesXmlLog, ABadCountIsLoggedAndReported)
{
    boards[0];
    log_test::setUp("", 0, devLog, 0);
    uni::log::setLogLevel(7);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<BoardFeatures><AI><Channels>x1</Channels></AI></BoardFeatures>"));
    Prop::Board board(0);
    EXPECT_EQ(ProcessBoardFeatures(doc.document_element(), &board), 0);
    // The function that reads the count logs the bad text first; ProcessNode then reports the
    // returned code and names the element AI, not Channels.
    const std::vector<std::string> lines = log_test::messages(devLog);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Channel count is not a whole number: Channels = 'x1'");
    EXPECT_TRUE(lines[1].starts_with("Entering ProcessNode( pugi::xml_node pNode = AI,")) << lines[1];
    EXPECT_TRUE(lines[1].ends_with(") : ERR_INVALID_VALUE (0x0303)")) << lines[1];
    EXPECT_EQ(lines[2], "... exiting ProcessNode.");
}

} // namespace xml_board_features_test
