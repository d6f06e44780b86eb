/*
 * Drives the text set, get and length calls with handlers that record what reaches them. A target
 * is parsed, its property is looked up in the handler rows for the item type, and the row's list
 * functions expand boards and channels before the handler runs once for each pair. The handlers
 * are plain functions, so they share their records, results and answers through namespace
 * variables, which the fixture clears before each of its tests. The tests preset results and
 * answers, make a call and compare the visits, the merged code and the text.
 */
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"

#include "param_text_fixture.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/recording_prop_handlers.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_descriptor.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"
#include "qorin_api/top_level_api/parameters/param_text/setter_value_check.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace param_struct_str_test {

using Channel = std::pair<int32_t, int32_t>;
// The board and channel of each range handler call, in call order.
std::vector<Channel> seen;
std::vector<std::string> inputs;
// Looked up with operator[], so a channel without an entry yields 0, which is success.
std::map<Channel, int32_t> results;
std::map<Channel, std::string> answers;

int32_t setRange(int32_t board, int32_t item, const std::string&)
{
    // Recorded before the result is looked up, so failing visits count as well.
    seen.emplace_back(board, item);
    return results[{board, item}];
}

// Writes a text even when the result is an error, which lets the tests see what the caller does
// with it. Without a preset answer the text names the channel: board 3, item 2 gives "v3.2".
int32_t getRange(int32_t board, int32_t item, std::string& out)
{
    seen.emplace_back(board, item);
    const auto answer = answers.find({board, item});
    out = answer != answers.end() ? answer->second : fmt::format("v{}.{}", board, item);
    return results[{board, item}];
}

std::vector<std::string> handed;

int32_t setText(int32_t, int32_t, const std::string& value)
{
    handed.push_back(value);
    return 0;
}

int32_t getWithInput(int32_t, int32_t, const std::string& input, std::string& out)
{
    inputs.push_back(input);
    // Appends instead of assigning, so the output shows what it held on entry: "buffer" becomes
    // "buffer+".
    out += "+";
    return 0;
}

// AI rows as the AI channel properties fill them: boards and channels expanded.
const PropHandlerEntry kAiRows[] = {
    {{1, kListExpanded, &GetBoardIndexList, kListExpanded, &GetAIChannelIndexList, &setRange},
     {1, kListExpanded, &GetBoardIndexList, kListExpanded, &GetAIChannelIndexList, &getRange},
     "Range",
     false,
     false},
    {{}, {1, kListExpanded, &GetBoardIndexList, kListExpanded, &GetAIChannelIndexList, &getRange}, "ReadOnly", false, false},
    {{1, kListRefused, nullptr, kListRefused, nullptr, &setRange},
     {5, kListRefused, nullptr, kListRefused, nullptr, &getWithInput},
     "Single",
     false,
     false},
    {{2, kListExpanded, &GetBoardIndexList, kListExpanded, &GetAIChannelIndexList, &setRange}, {}, "WrongForm", false, false},
    {{1, kListExpanded, &GetBoardIndexList, kListExpanded, &GetAIChannelIndexList, &setText, false,
      prop::kLongestScalarText},
     {},
     "Scalar",
     false,
     false},
    {{1, kListExpanded, &GetBoardIndexList, kListExpanded, &GetAIChannelIndexList, &setText}, {}, "Text", false, false},
};

// Four boards with three AI channels each, so "BoardIdAll/aiall" addresses 12 channels.
class ParamStructStr : public FourBoards {
protected:
    ParamStructStr()
    {
        seen.clear();
        handed.clear();
        inputs.clear();
        results.clear();
        answers.clear();
        for (int board = 0; board < 4; ++board)
            boards_[board].ai = 3;
    }

    // Type 2 is kTargetAiChannel, which both "AI<n>" and "aiall" parse to, so single and group
    // targets find the same rows.
    ScopedPropHandlerTable ai_ {2, kAiRows};
};

TEST_F(ParamStructStr, SetVisitsEveryChannelAndKeepsTheFirstError)
{
    // A warning (negative) comes before an error (positive): the error wins, and channel 2 is
    // still visited after channel 1's warning. The lower-case "range" finds the row "Range".
    results[{0, 1}] = -5;
    results[{0, 2}] = ERR_AI_CHANNEL_NOT_VALID;
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/aiall", "range", "10 V"), ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_EQ(seen, (std::vector<Channel> {{0, 0}, {0, 1}, {0, 2}}));

    // Later errors do not replace the first; a later warning replaces an earlier one.
    seen.clear();
    results = {{{1, 0}, ERR_INTERNAL_ERROR}, {{2, 1}, ERR_AI_CHANNEL_NOT_VALID}};
    EXPECT_EQ(InternalSetParamStruct_str("BoardIdAll/aiall", "Range", "1"), ERR_INTERNAL_ERROR);
    // The error on board 1 does not stop the walk: 4 boards times 3 channels are visited, from the
    // first channel of board 0 to the last of board 3.
    EXPECT_EQ(seen.size(), 12u);
    EXPECT_EQ(seen.front(), Channel(0, 0));
    EXPECT_EQ(seen.back(), Channel(3, 2));
    results = {{{0, 0}, -1}, {{2, 2}, -2}};
    EXPECT_EQ(InternalSetParamStruct_str("BoardIdAll/aiall", "Range", "1"), -2);

    seen.clear();
    results.clear();
    EXPECT_EQ(InternalSetParamStruct_str("BoardId2/AI1", "Range", "1"), 0);
    EXPECT_EQ(seen, (std::vector<Channel> {{2, 1}}));
}

// The refusals come from different stages. "AI9" fails in the parse, as each board has 3 channels,
// and the empty target fails there too. "BoardIdAll/AI0" parses, and it is the row "Single" that
// refuses a board list, just as it refuses a channel list for "aiall".
TEST_F(ParamStructStr, SetRefusesWhatTheRowDoesNotOffer)
{
    const struct {
        const char* target;
        const char* item;
        int32_t result;
    } cases[] = {
        {"BoardId0/AI0", "ReadOnly", ERR_INTERNAL_ERROR},
        {"BoardId0/AI0", "WrongForm", ERR_INTERNAL_ERROR},
        {"BoardIdAll/AI0", "Single", ERR_INVALID_BOARD_NO},
        {"BoardId0/aiall", "Single", ERR_INVALID_CHANNEL_NO},
        {"BoardId0/AI0", "Unknown", ERR_AI_ITEM_NOT_VALID},
        {"BoardId0/AI9", "Range", ERR_AI_CHANNEL_NOT_VALID},
        {"", "Range", ERR_PARAM_INVALID},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InternalSetParamStruct_str(c.target, c.item, "1"), c.result) << c.target << " " << c.item;
        // The fixture's record is not cleared between the cases, so it stays empty only if no case
        // reaches a handler.
        EXPECT_TRUE(seen.empty()) << c.target << " " << c.item;
    }
}

// A value longer than a setter takes is refused before anything parses it: its record names its
// length and the bound, not the fault a check would have found in it, and no handler runs. One
// at the bound is checked as before.
TEST_F(ParamStructStr, AValueLongerThanTheBoundIsRefusedBeforeItIsChecked)
{
    log_test::LogEnvironment logs;
    const std::filesystem::path devLog = logs.dir.path() / "dev.log";
    // Without appending, each case's setUp starts the log file anew. Otherwise the first error
    // record read back could stem from an earlier case.
    uni::log::setLogAppend(false);
    uni::log::setLogLevel(uni::log::LogOnError);
    const std::string atBound(kMaxSetterValueBytes, 'x');
    const std::string overBound =
        fmt::format("A value of {} bytes is longer than the {} a setter takes", kMaxSetterValueBytes + 1,
                    kMaxSetterValueBytes);
    // The lengths are exact. The document has 3 + (bound - 6) + 4 = bound + 1 bytes, and appending
    // one byte to the full text gives the same. The last case drops one character before adding
    // its control character, so it stays at the bound and fails on its content instead.
    const struct {
        const char* what;
        std::string value;
        int32_t result;
        std::string record; // the call's first error record; empty: none
    } cases[] = {
        {"a text at the bound", atBound, 0, ""},
        {"a document just over it", "<a>" + atBound.substr(6) + "</a>", ERR_PARAM_INVALID, overBound},
        {"a text just over it that is no XML text", atBound + "\x01", ERR_PARAM_INVALID, overBound},
        {"a text at the bound that is no XML text", atBound.substr(1) + "\x01", ERR_PARAM_INVALID,
         fmt::format("The value '{}... ({} bytes)' is not taken: it holds U+0001, which XML does not allow",
                     atBound.substr(0, 64), kMaxSetterValueBytes)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        seen.clear();
        log_test::setUp({}, 0, devLog, 0);
        EXPECT_EQ(InternalSetParamStruct_str("BoardId1/AI2", "Range", c.value), c.result);
        // The target is a single channel, so an accepted value means exactly one handler call.
        EXPECT_EQ(seen.size(), c.result == 0 ? 1U : 0U);
        std::vector<std::string> errors;
        // Pending records have to reach the file before it is read.
        uni::log::flush();
        for (const log_test::LogLine& line : log_test::readLog(devLog))
            if (line.level == "E")
                errors.push_back(line.message);
        if (c.record.empty())
            EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
        else
            EXPECT_EQ(errors.empty() ? "(none)" : errors.front(), c.record);
    }
}

// A value longer than the row's kind can be reaches every setter, on one channel as on many, as
// one short text that names its length and that no reader of a word or a number reads; one at
// the bound reaches them as it is, and so does any value of a row without a bound.
TEST_F(ParamStructStr, AValueLongerThanItsKindReachesTheSettersAsATextThatDoesNotRead)
{
    // The 4 characters of "10 V" are padded with blanks to exactly the bound, so one more blank
    // puts the value over it.
    const std::string atBound = "10 V" + std::string(prop::kLongestScalarText - 4, ' ');
    // As many digits as the set call accepts: a text that looks like a number until it is replaced
    // by its length note.
    const std::string longest(kMaxSetterValueBytes, '7');
    const struct {
        const char* item;
        std::string value;
        std::string handed;
    } cases[] = {
        {"Scalar", atBound, atBound},
        {"Scalar", atBound + " ", fmt::format("(a value of {} bytes)", prop::kLongestScalarText + 1)},
        {"Scalar", longest, fmt::format("(a value of {} bytes)", kMaxSetterValueBytes)},
        {"Text", atBound + " ", atBound + " "},
        {"Text", longest, longest},
    };
    // Long texts are shown by their count and length.
    const auto shown = [] {
        return fmt::format("{} texts, the first of {} bytes", handed.size(), handed.empty() ? 0 : handed[0].size());
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} of {} bytes", c.item, c.value.size()));
        handed.clear();
        EXPECT_EQ(InternalSetParamStruct_str("BoardIdAll/aiall", c.item, c.value), 0);
        // One text for each of the 4 * 3 channels, and the same text each time.
        EXPECT_TRUE(handed == std::vector<std::string>(4 * 3, c.handed)) << shown();
        handed.clear();
        EXPECT_EQ(InternalSetParamStruct_str("BoardId2/AI1", c.item, c.value), 0);
        EXPECT_TRUE(handed == std::vector<std::string> {c.handed}) << shown();
    }
}

TEST_F(ParamStructStr, WithoutBoardsTheGroupsAddressNothing)
{
    // With no boards the parse still succeeds for "BoardIdAll", and the board list is empty
    // without an error. The set call therefore returns 0 and the get call answers just the empty
    // root element, replacing the old output.
    deviceTable().count = 0;
    EXPECT_EQ(InternalSetParamStruct_str("BoardIdAll/aiall", "Range", "1"), 0);
    std::string out = "old";
    EXPECT_EQ(InternalGetParamStruct_str("BoardIdAll/aiall", "Range", out), 0);
    EXPECT_EQ(out, R"(<?xml version="1.0"?><Range/>)");
    EXPECT_TRUE(seen.empty());
}

// Uses its own two-board table and recording handlers for seven item types instead of the AI rows
// of the fixture.
TEST(ParamStructStrChannelAll, SetsEveryChannelGroupOfOneOrAllBoards)
{
    qn_testing::ScopedDeviceTable boards;
    deviceTable().count = 2;
    // Without this mark CheckBoardNoAvailable refuses the board, and "BoardId1/channelall" would
    // fail in the parse.
    boards.record(0).m_acq_prop_used = 1;
    boards.record(1).m_acq_prop_used = 1;
    qn_testing::RecordingPropHandlers handlers({2, 3, 8, 9, 10, 11, 12});
    handlers.setResult("Used", -3);
    EXPECT_EQ(InternalSetParamStruct_str("BoardId1/channelall", "Used", "1"), -3);
    std::vector<int32_t> types;
    for (const auto& call : handlers.calls()) {
        EXPECT_EQ(call.board, 1);
        // Each type's handler gets the "all" number itself; the channels are not expanded before
        // the call.
        EXPECT_EQ(call.item, TARGET_INDEX_ALL);
        types.push_back(call.type);
    }
    EXPECT_EQ(types, (std::vector<int32_t> {2, 3, 8, 9, 10, 11, 12}));

    // Every board: each form-4 call sees the board it serves.
    handlers.clear();
    handlers.setResult("Used", ERR_INTERNAL_ERROR);
    EXPECT_EQ(InternalSetParamStruct_str("BoardIdAll/channelall", "Used", "1"), ERR_INTERNAL_ERROR);
    // 7 types times 2 boards. The first two calls go to boards 0 and 1, so the boards are walked
    // within a type. The error preset for "Used" does not cut the walk short.
    ASSERT_EQ(handlers.calls().size(), 14u);
    EXPECT_EQ(handlers.calls()[0].board, 0);
    EXPECT_EQ(handlers.calls()[1].board, 1);
    EXPECT_EQ(handlers.calls()[13].type, 12);
}

TEST_F(ParamStructStr, GroupGetAnswersAResultDocument)
{
    // The failing channel shows the name of its error code in place of the "v0.1" its getter
    // wrote, while the warning on channel 2 leaves "v0.2" in the document.
    results[{0, 1}] = ERR_AI_CHANNEL_NOT_VALID;
    results[{0, 2}] = -7;
    std::string out;
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/aiall", "Range", out), -7); // the last channel's result
    EXPECT_EQ(out, fmt::format(R"(<?xml version="1.0"?><Range><BoardId0><AI0>v0.0</AI0><AI1>{}</AI1>)"
                               R"(<AI2>v0.2</AI2></BoardId0></Range>)",
                               LookupErrorConstantText(ERR_AI_CHANNEL_NOT_VALID)));
    EXPECT_EQ(out.find('\n'), std::string::npos);

    // An answer rooted like the property gives its children; any other element is kept whole.
    results.clear();
    // The root is compared without regard to case, so "range" counts as the property "Range" and
    // is dropped, leaving Min and Max directly under AI0. An empty answer becomes an empty channel
    // element.
    answers[{0, 0}] = "<range><Min>1</Min><Max>2</Max></range>";
    answers[{0, 1}] = "<Other a=\"1\"/>";
    answers[{0, 2}] = "";
    // Limits "BoardIdAll" to board 0, so the expected document holds one board element.
    deviceTable().count = 1;
    EXPECT_EQ(InternalGetParamStruct_str("BoardIdAll/aiall", "Range", out), 0);
    EXPECT_EQ(out, R"(<?xml version="1.0"?><Range><BoardId0><AI0><Min>1</Min><Max>2</Max></AI0>)"
                   R"(<AI1><Other a="1"/></AI1><AI2/></BoardId0></Range>)");
}

TEST_F(ParamStructStr, SingleGetAnswersTheHandlerText)
{
    std::string out = "old";
    EXPECT_EQ(InternalGetParamStruct_str("BoardId3/AI2", "range", out), 0);
    EXPECT_EQ(out, "v3.2");

    results[{3, 2}] = -4; // a warning keeps the text
    EXPECT_EQ(InternalGetParamStruct_str("BoardId3/AI2", "range", out), -4);
    EXPECT_EQ(out, "v3.2");
    results[{3, 2}] = ERR_INTERNAL_ERROR; // an error empties it
    EXPECT_EQ(InternalGetParamStruct_str("BoardId3/AI2", "range", out), ERR_INTERNAL_ERROR);
    EXPECT_EQ(out, "");
    // A property that no row offers empties the output too, although no handler ran.
    out = "kept";
    EXPECT_EQ(InternalGetParamStruct_str("BoardId3/AI2", "nothing", out), ERR_AI_ITEM_NOT_VALID);
    EXPECT_EQ(out, "");

    // A getter that takes an input reads the value, else what the output held.
    out = "buffer";
    // The value is empty, so the getter receives "buffer" as its input. In the next call the value
    // "given" takes precedence over what the output holds.
    EXPECT_EQ(InternalGetParamStructEx_str("BoardId1/AI0", "Single", "", out), 0);
    EXPECT_EQ(out, "buffer+");
    EXPECT_EQ(InternalGetParamStructEx_str("BoardId1/AI0", "Single", "given", out), 0);
    EXPECT_EQ(inputs, (std::vector<std::string> {"buffer", "given"}));
}

TEST_F(ParamStructStr, LengthOfTheAnswer)
{
    // Starts at -1, a value the call is not expected to leave behind.
    int32_t len = -1;
    answers[{0, 0}] = "0123456789";
    EXPECT_EQ(InternalGetParamStruct_strLEN("BoardId0/AI0", "Range", &len), 0);
    EXPECT_EQ(len, 10);
    // A warning still reports the length of the text, whereas an error sets it to 0, in line with
    // the get call that empties its output.
    results[{0, 0}] = -1;
    EXPECT_EQ(InternalGetParamStruct_strLEN("BoardId0/AI0", "Range", &len), -1);
    EXPECT_EQ(len, 10);
    results[{0, 0}] = ERR_INTERNAL_ERROR;
    EXPECT_EQ(InternalGetParamStruct_strLEN("BoardId0/AI0", "Range", &len), ERR_INTERNAL_ERROR);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(InternalGetParamStruct_strLEN("BoardId0/AI0", "Range", nullptr), ERR_PARAM_INVALID);
}

} // namespace param_struct_str_test
