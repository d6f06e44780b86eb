// Every board family of the default node and the compact node, its EEPROM documents edited as a
// calibration or production tool edits them through the exported interface: set back as read,
// a serial number, a calibration value, a serial number on all boards; each read back from the
// board's image after the base EEPROM write and a re-initialisation.

#include "catalogue_board_client.h"
#include "exported_text.h"
#include "started_driver.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/testing/scrambled_digits.h"
#include "qorin_api/testing/simulated_board_definitions.h"
#include "qorin_api/top_level_api/e2prom/e2prom_stream_zip.h"
#include "testing/cpu_scaling.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace eeprom_edits_public_path_test {

using namespace driver_test;

struct Leaf {
    std::string path; // below the root, each step with its position among its namesakes
    std::string value;
};

// Every element without element children of the document text, in document order.
std::vector<Leaf> leavesOf(const std::string& document)
{
    pugi::xml_document parsed;
    EXPECT_TRUE(parsed.load_string(document.c_str()));
    std::vector<Leaf> leaves;
    std::vector<std::pair<pugi::xml_node, std::string>> pending {{parsed.document_element(), ""}};
    while (!pending.empty()) {
        const auto [node, path] = pending.back();
        pending.pop_back();
        if (!node.find_child([](const pugi::xml_node& child) { return child.type() == pugi::node_element; })) {
            leaves.push_back({path, node.text().get()});
            continue;
        }
        std::map<std::string, int> seen;
        std::vector<std::pair<pugi::xml_node, std::string>> children;
        for (const pugi::xml_node& child : node.children()) {
            if (child.type() != pugi::node_element)
                continue;
            const std::string step = std::string(child.name()) + "[" + std::to_string(++seen[child.name()]) + "]";
            children.emplace_back(child, path.empty() ? step : path + "/" + step);
        }
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return leaves;
}

// Where the library records the place it read the document from, which a read from the image
// changes.
std::string withoutSource(const std::string& document)
{
    return std::regex_replace(document, std::regex("<Source>[^<]*</Source>"), "");
}

std::string withSerial(const std::string& document, const std::string& from, const std::string& to)
{
    return std::regex_replace(document, std::regex("<SerialNumber>" + from + "</SerialNumber>"),
                              "<SerialNumber>" + to + "</SerialNumber>");
}

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool isNumber(const std::string& text)
{
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return !text.empty() && end != text.c_str() && *end == '\0';
}

// The board's base document as the board reads it back from its image: written, the board
// initialised again and opened.
std::string readBackThroughImage(const std::string& board, int number)
{
    EXPECT_EQ(KaLoSetParam_i32(number, CMD_OPEN_BOARD, 0), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(number, CMD_BOARD_BASEEEPROM_WRITE, 0), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(number, CMD_BOARD_REINIT, 0), ERR_NONE);
    EXPECT_EQ(KaLoSetParam_i32(number, CMD_OPEN_BOARD, 0), ERR_NONE);
    return text(board, "baseeeprom");
}

// What the families' documents have in common is tested on each; the calibration value only
// where the family's document holds one.
void editAsAToolDoes(int number, std::set<std::string>& calibrated)
{
    const std::string board = "BoardID" + std::to_string(number);
    const std::string target = board + "/baseeeprom";
    ASSERT_EQ(KaLoSetParam_i32(number, CMD_OPEN_BOARD, 0), ERR_NONE);
    std::string read = text(board, "baseeeprom");

    // Set back as read: whole, as a text and through the XML setter (the text set records the
    // document as read from the board's EEPROM, so it is read again after it), and leaf by leaf
    // at the target that serves what "baseeeprom" shows, its self-calibration part included.
    EXPECT_EQ(setText(board, "baseeeprom", read), ERR_NONE);
    read = text(board, "baseeeprom");
    EXPECT_EQ(setXml(target, ".", read), ERR_NONE);
    EXPECT_EQ(setXml(board + "/baseeepromselfcal", ".", text(board, "baseeepromselfcal")), ERR_NONE);
    // Each set is checked whole: the board information, the document's source and the ends of
    // the self-calibration part are set back, every self-calibration leaf is read.
    const std::vector<Leaf> leaves = leavesOf(read);
    std::vector<Leaf> calibration; // the first number of the factory and of the self-calibration
    std::vector<Leaf> setBack;
    std::vector<Leaf> selfCal;
    for (const Leaf& leaf : leaves) {
        const auto startsWith = [&leaf](const char* part) { return leaf.path.rfind(part, 0) == 0; };
        for (const char* part : {"BaseCal[", "SelfCal["})
            if (startsWith(part) && isNumber(leaf.value) &&
                std::none_of(calibration.begin(), calibration.end(),
                             [part](const Leaf& found) { return found.path.rfind(part, 0) == 0; }))
                calibration.push_back(leaf);
        if (startsWith("SelfCal["))
            selfCal.push_back(leaf);
        if (startsWith("BoardInfo[") || leaf.path == "Source[1]")
            setBack.push_back(leaf);
        if (leaf.path.find("SelfCal[") != std::string::npos) {
            EXPECT_EQ(xmlText(target, leaf.path), trimmed(leaf.value)) << leaf.path;
        }
    }
    if (!selfCal.empty()) {
        setBack.push_back(selfCal.front());
        setBack.push_back(selfCal.back());
    }
    for (const Leaf& leaf : setBack)
        EXPECT_EQ(setXml(target, leaf.path, leaf.value), ERR_NONE) << leaf.path;
    EXPECT_EQ(text(board, "baseeeprom"), read);
    const std::string own = withoutSource(read);
    EXPECT_EQ(withoutSource(readBackThroughImage(board, number)), own) << "what the image gives back";

    // A serial number, as a text and as the document's leaf.
    const std::string serial = text(board, "serialnumber");
    EXPECT_EQ(setText(board, "serialnumber", serial), ERR_NONE);
    EXPECT_EQ(setText(board, "serialnumber", "87654321"), ERR_NONE);
    EXPECT_EQ(withoutSource(readBackThroughImage(board, number)), withSerial(own, serial, "87654321"));
    EXPECT_EQ(text(board, "serialnumber"), "87654321");
    EXPECT_EQ(setXml(target, "BoardInfo/SerialNumber", serial), ERR_NONE);
    EXPECT_EQ(withoutSource(readBackThroughImage(board, number)), own);

    // Calibration values as a tool writes them, with their sign, the self-calibration's at the
    // base document's target as well.
    for (const Leaf& value : calibration) {
        SCOPED_TRACE(value.path);
        calibrated.insert(text(board, "boardname"));
        EXPECT_EQ(setXml(target, value.path, "+0.0002"), ERR_NONE);
        readBackThroughImage(board, number);
        EXPECT_EQ(xmlText(target, value.path), "+0.0002");
    }
}

// Boards take a serial number set on all of them, each into its image.
void setOnAllBoards(int boards)
{
    ASSERT_EQ(setText("BoardIDAll", "serialnumber", "1234ABCD"), ERR_NONE);
    for (int number = 0; number < boards; ++number) {
        const std::string board = "BoardID" + std::to_string(number);
        EXPECT_EQ(text(board, "serialnumber"), "1234ABCD") << board;
    }
    readBackThroughImage("BoardID0", 0);
    EXPECT_EQ(text("BoardID0", "serialnumber"), "1234ABCD");
}

class DefaultNodeEepromEdits : public driver_test::StartedDriver {};

TEST_F(DefaultNodeEepromEdits, EveryFamilysEepromDocumentsTakeWhatAToolWrites)
{
    const int boards = driver_test::DriverEnvironment::configuredBoards();
    std::set<std::string> families;
    std::set<std::string> calibrated;
    for (int number = 0; number < boards; ++number) {
        const std::string family = text("BoardID" + std::to_string(number), "boardname");
        if (!families.insert(family).second)
            continue;
        SCOPED_TRACE("board " + std::to_string(number) + " " + family);
        editAsAToolDoes(number, calibrated);
    }
    EXPECT_EQ(families.size(), 20u);
    // The CAN, CAN-FD and digital boards' documents hold no calibration values.
    EXPECT_EQ(calibrated.size(), 17u);
    setOnAllBoards(boards);
}

// A serial number change costs no more when the board's documents are large: board 0 holds a
// self-calibration date of 4,000,000 digits (its image compresses it), board 1 of the same family
// its own documents, and each takes a serial number at about the same cost, where checking the
// whole document each time costs board 0 many times more. Set on all boards, it is taken on each.
TEST_F(DefaultNodeEepromEdits, ASerialNumberChangeCostsNoMoreWithLargeDocuments)
{
    ASSERT_EQ(text("BoardID0", "boardname"), text("BoardID1", "boardname"));
    std::string large = text("BoardID0", "baseeeprom");
    const size_t date = large.find("<Date />");
    ASSERT_NE(date, std::string::npos);
    large.replace(date, 8, "<Date>" + std::string(4'000'000, '7') + "</Date>");
    ASSERT_EQ(setText("BoardID0", "baseeeprom", large), ERR_NONE);

    const auto serialSet = [](const char* board) {
        return [board] { EXPECT_EQ(setText(board, "serialnumber", "1234ABCD"), ERR_NONE) << board; };
    };
    const qn_testing::ScalingCost cost = qn_testing::scalingCost(serialSet("BoardID1"), serialSet("BoardID0"));
    EXPECT_LT(cost.largeCpu, 4 * cost.smallCpu) << cost.smallCpu << " s with its own documents, " << cost.largeCpu
                                                << " s with the large date, " << cost.repeats << " sets each";

    ASSERT_EQ(setText("BoardIDAll", "serialnumber", "0000ABCD"), ERR_NONE);
    for (int number = 0; number < driver_test::DriverEnvironment::configuredBoards(); ++number)
        EXPECT_EQ(text("BoardID" + std::to_string(number), "serialnumber"), "0000ABCD") << number;
    EXPECT_EQ(setText("BoardIDAll", "serialnumber", "abc-x"), ERROR_BASE_EEPROM_READ);
    EXPECT_EQ(text("BoardID0", "serialnumber"), "0000ABCD");
    EXPECT_EQ(xmlText("BoardID0/baseeepromselfcal", "string-length(BoardInfo/SelfCal/Date)"), "4000000.000000");
}

// Board 0's base document with a self-calibration date of that many digits, which its image
// zips little, and that serial number.
std::string withDate(const std::string& document, size_t digits, const std::string& serial)
{
    std::string changed = std::regex_replace(document, std::regex("<SerialNumber>[^<]*</SerialNumber>"),
                                             "<SerialNumber>" + serial + "</SerialNumber>");
    const size_t date = changed.find("<Date />");
    EXPECT_NE(date, std::string::npos);
    return changed.replace(date, 8, "<Date>" + qn_testing::scrambledDigits(digits) + "</Date>");
}

std::vector<std::string> serialNumbers(int boards)
{
    std::vector<std::string> serials;
    for (int number = 0; number < boards; ++number)
        serials.push_back(text("BoardID" + std::to_string(number), "serialnumber"));
    return serials;
}

// Board 0 holds the longest self-calibration date it takes, so that its image fills its EEPROM.
// A serial number change is taken exactly where the whole document with that serial number is
// (set as a text without the "Source" element the image leaves out, its answer the change's), on
// the board and at the document's leaf; on all boards one that board 0 refuses changes no board.
// What is refused is not lost: the base EEPROM write writes the image the board holds, and one
// taken is written and read back.
TEST_F(DefaultNodeEepromEdits, ASerialNumberIsTakenOnlyWhereTheFullImageHoldsIt)
{
    const int boards = driver_test::DriverEnvironment::configuredBoards();
    ASSERT_EQ(KaLoSetParam_i32(0, CMD_OPEN_BOARD, 0), ERR_NONE);
    ASSERT_EQ(setText("BoardID0", "serialnumber", "1"), ERR_NONE);
    const std::string own = withoutSource(text("BoardID0", "baseeeprom"));
    size_t taken = 0;
    size_t refused = 40'000; // two streams of as many digits, beyond the 16 KiB EEPROM
    while (refused - taken > 1) {
        const size_t digits = (taken + refused) / 2;
        const int answer = setText("BoardID0", "baseeeprom", withDate(own, digits, "1"));
        ASSERT_TRUE(answer == ERR_NONE || answer == ERROR_BASEEEPROM_WRITE_ERROR) << answer;
        (answer == ERR_NONE ? taken : refused) = digits;
    }
    const std::string full = withDate(own, taken, "1");
    ASSERT_EQ(setText("BoardID0", "baseeeprom", full), ERR_NONE);
    const std::string held = text("BoardID0", "baseeeprom");

    std::vector<std::string> takenSerials;
    std::vector<std::string> refusedSerials;
    for (const char* serial : {"FFFFFFFF", "12", "1234567", "0001A2B3", "2", "0", "1"}) {
        SCOPED_TRACE(serial);
        const int whole = setText("BoardID0", "baseeeprom", withDate(own, taken, serial));
        ASSERT_TRUE(whole == ERR_NONE || whole == ERROR_BASEEEPROM_WRITE_ERROR) << whole;
        ASSERT_EQ(setText("BoardID0", "baseeeprom", full), ERR_NONE);
        (whole == ERR_NONE ? takenSerials : refusedSerials).push_back(serial);
        for (const bool leaf : {false, true}) {
            EXPECT_EQ(leaf ? setXml("BoardID0/baseeeprom", "BoardInfo/SerialNumber", serial)
                           : setText("BoardID0", "serialnumber", serial),
                      whole)
                << (leaf ? "at the leaf" : "as the item");
            EXPECT_EQ(text("BoardID0", "serialnumber"), whole == ERR_NONE ? serial : "1");
            ASSERT_EQ(setText("BoardID0", "serialnumber", "1"), ERR_NONE);
        }
    }
    EXPECT_EQ(text("BoardID0", "baseeeprom"), held);
    ASSERT_FALSE(refusedSerials.empty());
    ASSERT_GT(takenSerials.size(), 1u) << "the serial number it holds, and another";

    const std::vector<std::string> before = serialNumbers(boards);
    EXPECT_EQ(setText("BoardIDAll", "serialnumber", refusedSerials.front()), ERROR_BASEEEPROM_WRITE_ERROR);
    EXPECT_EQ(serialNumbers(boards), before);
    EXPECT_EQ(withoutSource(readBackThroughImage("BoardID0", 0)), withoutSource(held));
    // Read back, the base document holds its self-calibration part itself: the same answers.
    for (const std::string& serial : refusedSerials) {
        EXPECT_EQ(setText("BoardID0", "serialnumber", serial), ERROR_BASEEEPROM_WRITE_ERROR) << serial;
        EXPECT_EQ(setXml("BoardID0/baseeeprom", "BoardInfo/SerialNumber", serial), ERROR_BASEEEPROM_WRITE_ERROR)
            << serial;
    }
    EXPECT_EQ(text("BoardID0", "serialnumber"), "1");

    ASSERT_EQ(setText("BoardID0", "serialnumber", takenSerials.front()), ERR_NONE);
    readBackThroughImage("BoardID0", 0);
    EXPECT_EQ(text("BoardID0", "serialnumber"), takenSerials.front());
}

// Boards of one family, each holding a self-calibration date its image compresses (400,000 sevens)
// and a tail of scrambled digits that brings its image within a KiB of its EEPROM's end.
class BoardsNearTheEepromEnd : public ::testing::Test {
protected:
    static constexpr int kBoards = 3;

    void SetUp() override
    {
        QorinConfig::instance().setValue("simulation/simulatedboards", qn_testing::catalogueBoardDefinitions(kBoards));
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        ASSERT_EQ(boards, -kBoards);
        ASSERT_EQ(setText("BoardIDAll", "serialnumber", "1"), ERR_NONE);
        own = withoutSource(text("BoardID0", "baseeeprom"));
    }
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    int setTail(int number, size_t tail, const std::string& serial = "1") const
    {
        std::string document = std::regex_replace(own, std::regex("<SerialNumber>[^<]*</SerialNumber>"),
                                                  "<SerialNumber>" + serial + "</SerialNumber>");
        const size_t date = document.find("<Date />");
        EXPECT_NE(date, std::string::npos);
        document.replace(date, 8, "<Date>" + std::string(400'000, '7') + qn_testing::scrambledDigits(tail) + "</Date>");
        return setText("BoardID" + std::to_string(number), "baseeeprom", document);
    }
    // The longest tail the board takes with the serial number "1", which it then holds.
    size_t edge(int number) const
    {
        size_t taken = 0;
        size_t refused = 40'000; // beyond the 16 KiB EEPROM
        while (refused - taken > 1) {
            const size_t tail = (taken + refused) / 2;
            const int answer = setTail(number, tail);
            EXPECT_TRUE(answer == ERR_NONE || answer == ERROR_BASEEEPROM_WRITE_ERROR) << answer;
            (answer == ERR_NONE ? taken : refused) = tail;
        }
        EXPECT_EQ(setTail(number, taken), ERR_NONE);
        return taken;
    }
    // The first serial number the board answers with that answer on its own, then set back.
    std::string firstAnswered(int number, int answer, const std::vector<std::string>& serials) const
    {
        const std::string board = "BoardID" + std::to_string(number);
        for (const std::string& serial : serials) {
            const int got = setText(board, "serialnumber", serial);
            EXPECT_EQ(setText(board, "serialnumber", "1"), ERR_NONE);
            if (got == answer)
                return serial;
        }
        return {};
    }

    DriverEnvironment env;
    std::string own; // board 0's base document with the serial number "1"
};

// Two boards some 170 bytes short of the end, the last at it: a serial number the last one's
// image cannot hold is refused on all boards, none changed, as the whole document with it is; one
// it holds is taken on each and read back from each image after the base EEPROM write. Each board's image is weighed once a
// set, of its description alone: its self-calibration stream's size is known from the document's
// set.
TEST_F(BoardsNearTheEepromEnd, AllBoardsTakeASerialNumberWhereEachImageHoldsItWeighingEachOnce)
{
    const size_t tail = edge(kBoards - 1);
    for (int number = 0; number < kBoards - 1; ++number)
        ASSERT_EQ(setTail(number, tail - 400), ERR_NONE);
    const std::vector<std::string> candidates {"FFFFFFFF", "0001A2B3", "1234567", "FEDCBA98", "2", "A", "3", "10"};
    const std::string refused = firstAnswered(kBoards - 1, ERROR_BASEEEPROM_WRITE_ERROR, candidates);
    const std::string taken = firstAnswered(kBoards - 1, ERR_NONE, candidates);
    ASSERT_FALSE(refused.empty());
    ASSERT_FALSE(taken.empty());
    const std::string held = text("BoardID2", "baseeeprom");

    uint64_t zipped = zippedE2PromStreams();
    EXPECT_EQ(setText("BoardIDAll", "serialnumber", refused), ERROR_BASEEEPROM_WRITE_ERROR);
    EXPECT_EQ(serialNumbers(kBoards), std::vector<std::string>(kBoards, "1"));
    EXPECT_EQ(zippedE2PromStreams() - zipped, uint64_t {kBoards});
    EXPECT_EQ(text("BoardID2", "baseeeprom"), held);

    zipped = zippedE2PromStreams();
    EXPECT_EQ(setText("BoardIDAll", "serialnumber", taken), ERR_NONE);
    EXPECT_EQ(zippedE2PromStreams() - zipped, uint64_t {kBoards}) << "each board's description, once";
    EXPECT_EQ(serialNumbers(kBoards), std::vector<std::string>(kBoards, taken));
    for (int number = 0; number < kBoards; ++number) {
        readBackThroughImage("BoardID" + std::to_string(number), number);
        EXPECT_EQ(text("BoardID" + std::to_string(number), "serialnumber"), taken) << number;
    }
    EXPECT_EQ(setTail(kBoards - 1, tail, refused), ERROR_BASEEEPROM_WRITE_ERROR) << "the whole document with it";
    EXPECT_EQ(text("BoardID2", "serialnumber"), taken);
}

// Every request that changes a board's documents, or writes or reads them back, leaves the board
// the sizes of its image's streams for the documents it then holds, each stream made at most once
// in the request; so do the whole documents a board refuses, which leave the board's documents
// and their sizes as they were. A serial number set on all boards near their EEPROM's end then
// makes each board's description once, and nothing else. Counted, not timed.
TEST_F(BoardsNearTheEepromEnd, EveryRequestLeavesTheSizesOfTheDocumentsTheBoardHolds)
{
    const size_t tail = edge(kBoards - 1);
    for (int number = 0; number < kBoards; ++number) {
        ASSERT_EQ(setTail(number, tail - 400), ERR_NONE);
        ASSERT_EQ(KaLoSetParam_i32(number, CMD_OPEN_BOARD, 0), ERR_NONE);
    }
    struct Way {
        const char* what;
        std::function<int(int number, const std::string& board)> request;
        int answer;
        uint64_t made; // streams the request makes of a board's documents, each once at most
    };
    const auto command = [](int code, bool reopen = false) {
        return [code, reopen](int number, const std::string&) {
            const int answer = KaLoSetParam_i32(number, code, 0);
            if (reopen) {
                EXPECT_EQ(KaLoSetParam_i32(number, CMD_OPEN_BOARD, 0), ERR_NONE);
            }
            return answer;
        };
    };
    const Way ways[] = {
        {"a self-calibration document's leaf",
         [](int, const std::string& board) {
             return setXml(board + "/baseeepromselfcal", "BoardInfo/SelfCal/Time", "12:00:00");
         },
         ERR_NONE, 2},
        {"the base document's leaf",
         [](int, const std::string& board) {
             return setXml(board + "/baseeeprom", "BoardInfo/BaseCal/BaseBoardTemp", "26.0 degC");
         },
         ERR_NONE, 2},
        {"its self-calibration part at the base document",
         [](int, const std::string& board) {
             return setXml(board + "/baseeeprom", "BoardInfo/SelfCal/Time", "13:00:00");
         },
         ERR_NONE, 2},
        {"the whole document set back as read",
         [](int, const std::string& board) { return setText(board, "baseeeprom", text(board, "baseeeprom")); },
         ERR_NONE, 2},
        {"a whole document the image cannot hold",
         [&](int number, const std::string&) { return setTail(number, tail + 2000); }, ERROR_BASEEEPROM_WRITE_ERROR, 2},
        // Whole where the board's image is not of the newest layout yet.
        {"the self-calibration write", command(CMD_BOARD_BASEEEPROM_SELFCAL_WRITE), ERR_NONE, 2},
        {"the base EEPROM write", command(CMD_BOARD_BASEEEPROM_WRITE), ERR_NONE, 2},
        {"a re-initialisation", command(CMD_BOARD_REINIT, true), ERR_NONE, 0},
        {"the base EEPROM write and a re-initialisation",
         [&](int number, const std::string& board) {
             EXPECT_EQ(command(CMD_BOARD_BASEEEPROM_WRITE)(number, board), ERR_NONE);
             return command(CMD_BOARD_REINIT, true)(number, board);
         },
         ERR_NONE, 2},
        {"a reset", command(CMD_RESET_BOARD, true), ERR_NONE, 0},
        {"a close", command(CMD_CLOSE_BOARD, true), ERR_NONE, 0},
    };
    int serial = 100;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        uint64_t zipped = zippedE2PromStreams();
        for (int number = 0; number < kBoards; ++number)
            EXPECT_EQ(way.request(number, "BoardID" + std::to_string(number)), way.answer) << number;
        EXPECT_LE(zippedE2PromStreams() - zipped, way.made * kBoards);

        const std::string taken = std::to_string(++serial);
        zipped = zippedE2PromStreams();
        EXPECT_EQ(setText("BoardIDAll", "serialnumber", taken), ERR_NONE);
        EXPECT_EQ(zippedE2PromStreams() - zipped, uint64_t {kBoards}) << "each board's description, once";
        EXPECT_EQ(serialNumbers(kBoards), std::vector<std::string>(kBoards, taken));
    }
}

// Board 2's image fills its EEPROM to the last digit its date takes: the base document as
// "baseeeprom" and the XML getter read it, its "Source" included, is the document the board holds,
// and is taken back; the base EEPROM write writes it, and a digit more is still refused.
TEST_F(BoardsNearTheEepromEnd, TheDocumentAsReadIsTakenBackOnAFullImage)
{
    constexpr int kNumber = kBoards - 1;
    const std::string board = "BoardID" + std::to_string(kNumber);
    const size_t tail = edge(kNumber);
    ASSERT_EQ(KaLoSetParam_i32(kNumber, CMD_OPEN_BOARD, 0), ERR_NONE);
    const std::string asRead = text(board, "baseeeprom");
    ASSERT_NE(asRead.find("<Source>"), std::string::npos);
    EXPECT_EQ(setText(board, "baseeeprom", asRead), ERR_NONE) << "as the structure getter reads it";
    EXPECT_EQ(setText(board, "baseeeprom", xmlText(board + "/baseeeprom", "/*")), ERR_NONE)
        << "as the XML getter reads it";
    EXPECT_EQ(setXml(board + "/baseeeprom", ".", asRead), ERR_NONE) << "through the XML setter";
    EXPECT_EQ(text(board, "baseeeprom"), asRead);
    EXPECT_EQ(KaLoSetParam_i32(kNumber, CMD_BOARD_BASEEEPROM_WRITE, 0), ERR_NONE);
    EXPECT_EQ(setTail(kNumber, tail + 1), ERROR_BASEEEPROM_WRITE_ERROR);
}

// The compact system's controller in the enclosure of its family, whose identity it carries.
class CompactNodeEepromEdits : public CatalogueBoardClient {
protected:
    CompactNodeEepromEdits() : CatalogueBoardClient("40000000") {}
    void SetUp() override
    {
        QorinConfig::instance().setValue("simulation/simulatedenclosures",
                                         "<SimulatedEnclosures><ID0><KEY EncName='40000000'><UserSlotCnt>1</UserSlotCnt>"
                                         "<EncFamily>PELTRA</EncFamily></KEY><SerialNumber>00001234</SerialNumber>"
                                         "<UserData>00</UserData></ID0></SimulatedEnclosures>");
        CatalogueBoardClient::SetUp();
    }
};

TEST_F(CompactNodeEepromEdits, TheControllersEepromDocumentsTakeWhatAToolWrites)
{
    std::set<std::string> calibrated;
    editAsAToolDoes(0, calibrated);
    EXPECT_EQ(calibrated.size(), 1u);
    setOnAllBoards(1);
}

} // namespace eeprom_edits_public_path_test
