/*
 * Exercises the AI "Used" property in two ways: through the setter and getter rows called with
 * board and channel numbers, and through text targets such as "BoardId1/AI2". The fixture gives
 * each board a document that lists the permitted values and a device record that holds the stored
 * ones. Tests write the records directly to choose a starting state, make the call, and then
 * compare the result with the stored value or the returned text. Managers, records and documents
 * are all put in place before the first call.
 */
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "ai_row_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ai_used_setters_test {

// The stored number that reads back as PARAM_NOT_USED, 2147482624 in decimal. It fits int32_t, so
// the casts to the record's unsigned field and back keep it unchanged.
constexpr int32_t kParamNotUsed = static_cast<int32_t>(0x7ffffc00);

// Two boards with four AI channels each; every channel's "Used" node lists "False" and "True"
// except channel 3 of board 0, which has no node.
class AiUsedSetters : public ::testing::Test {
protected:
    AiUsedSetters()
    {
        // Must come before the getBoard calls below. The table member is already constructed at
        // this point, so the records can be filled.
        QorinBoardMgr::CreateInstance();
        QorinEnclosureMgr::CreateInstance()->setEnclosureCount(1);
        deviceTable().count = 2;
        for (int board = 0; board < 2; ++board) {
            QorinDeviceRecord& r = table.record(board);
            r.m_acq_prop_used = 1;
            // Channels 0 to 3 exist on each board, which is why the text target AI4 is refused in
            // the last test.
            r.m_channel_counts.ai = 4;
            QorinBoardMgr::instance()->getBoard(board)->setProperties(std::make_shared<Prop::Board>(board));
            Prop::Board* properties = QorinBoardMgr::instance()->getBoard(board)->getProperties();
            for (int channel = 0; channel < 4; ++channel) {
                properties->addChannel(channel, PropChannelAI);
                // The channel itself has been added, so calls on board 0, channel 3 meet a missing
                // node and not a missing channel.
                if (board == 0 && channel == 3)
                    continue;
                Prop::Property& used = *(*prop_util::getChannelProperties(properties, channel, PropChannelAI))["Used"];
                // The listed codes are 0 and 1. A word that stands for another code is refused, as
                // "On" is in the table below.
                used.elements.emplace_back(ValueVariant(uint32_t {0}));
                used.elements.emplace_back(ValueVariant(uint32_t {1}));
            }
        }
    }
    // The body runs before the table member is destroyed, so both managers go while the device
    // table is still held, in the reverse order of their creation.
    ~AiUsedSetters() override
    {
        QorinEnclosureMgr::DestroyInstance();
        QorinBoardMgr::DestroyInstance();
    }

    tagBOARD_AI_CHANNEL_PROP& channel(int board, int c) { return table.record(board).m_ai_channels[static_cast<size_t>(c)]; }

    // Returns all four values in channel order, so one comparison also shows that the channels not
    // addressed kept theirs.
    std::vector<int32_t> used(int board)
    {
        std::vector<int32_t> values;
        for (int c = 0; c < 4; ++c)
            values.push_back(static_cast<int32_t>(channel(board, c).Used));
        return values;
    }

    qn_testing::ScopedDeviceTable table;
};

// Rows combine conditions to pin down which check answers first: channel 3 of board 0 with
// kParamNotUsed stored returns the warning although its node is missing, and "On" is refused even
// when its code is already stored.
TEST_F(AiUsedSetters, TextSetterChecksInOrder)
{
    const struct {
        const char* what;
        int board;
        int channel;
        const char* value;
        int32_t stored;  // the channel's "Used" before
        bool acquiring;
        int32_t result;
        int32_t storedAfter;
        // Becomes 1 when a new value was stored. "True" over a stored 1 returns 0 and leaves the
        // flag at 0, even during an acquisition.
        int32_t changedAfter;
    } cases[] = {
        {"stores True", 0, 1, "true", 0, false, 0, 1, 1},
        {"stores False", 1, 2, "False", 1, false, 0, 0, 1},
        {"board above 128", 129, 0, "True", 0, false, ERR_BOARD_NOT_FOUND, 0, 0},
        {"negative board", -1, 0, "True", 0, false, ERR_BOARD_NOT_FOUND, 0, 0},
        {"channel above 31", 0, 32, "True", 0, false, ERR_AI_CHANNEL_NOT_VALID, 0, 0},
        {"not used wins over a missing node", 0, 3, "True", kParamNotUsed, false, WARNING_AI_USED_NOT_USED,
         kParamNotUsed, 0},
        {"missing node", 0, 3, "True", 0, false, ERR_INTERNAL_ERROR, 0, 0},
        {"a number is no word", 0, 1, "1", 0, false, ERROR_AI_USED_NOT_VALID, 0, 0},
        {"a word of another kind", 0, 1, "Bessel", 0, false, ERROR_AI_USED_NOT_VALID, 0, 0},
        {"unchanged while acquiring", 0, 1, "True", 1, true, 0, 1, 0},
        {"changed while acquiring", 0, 1, "True", 0, true, ERR_DAQ_ALREADY_STARTED, 0, 0},
        {"unlisted value refused before the unchanged test", 0, 1, "On", static_cast<int32_t>(0x7ffff100), false,
         ERROR_AI_USED_NOT_VALID, static_cast<int32_t>(0x7ffff100), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Addresses outside the fixture fall back to index 0 for setup and inspection: board 129
        // is checked against board 0, and channel 32 against channel 0.
        const int board = c.board >= 0 && c.board <= 1 ? c.board : 0;
        const int ch = c.channel >= 0 && c.channel < 4 ? c.channel : 0;
        // Channel and flag are cleared for each row; otherwise the state left by the previous row
        // could decide the result.
        channel(board, ch) = tagBOARD_AI_CHANNEL_PROP {};
        table.record(board).m_ai_update[static_cast<size_t>(ch)].changed = 0;
        channel(board, ch).Used = static_cast<uint32_t>(c.stored);
        table.record(board).m_acq_running = c.acquiring ? 1 : 0;
        EXPECT_EQ(ai_rows::setter("Used")(c.board, c.channel, c.value), c.result);
        EXPECT_EQ(static_cast<int32_t>(channel(board, ch).Used), c.storedAfter);
        EXPECT_EQ(table.record(board).m_ai_update[static_cast<size_t>(ch)].changed, c.changedAfter);
    }
}

TEST_F(AiUsedSetters, GetterNamesTheStoredValue)
{
    // A code without a word, 5 here, is no error: the getter returns 0 and empties the text.
    const struct {
        int32_t stored;
        const char* text;
    } cases[] = {{0, "False"}, {1, "True"}, {kParamNotUsed, "PARAM_NOT_USED"}, {5, ""}};
    for (const auto& c : cases) {
        channel(1, 2).Used = static_cast<uint32_t>(c.stored);
        std::string text = "old";
        EXPECT_EQ(ai_rows::getter("Used")(1, 2, text), 0);
        EXPECT_EQ(text, c.text);
    }
    // One string serves both calls because neither refusal may write to it.
    std::string untouched = "old";
    EXPECT_EQ(ai_rows::getter("Used")(129, 0, untouched), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(ai_rows::getter("Used")(0, 32, untouched), ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_EQ(untouched, "old");
}

TEST_F(AiUsedSetters, TextTargetsReachEveryChannel)
{
    ScopedPropHandlerTable installed(2, AiPropHandlerTable);
    // The lower-case "used" reaches the same property as "Used".
    EXPECT_EQ(InternalSetParamStruct_str("BoardId1/AI2", "used", "True"), 0);
    EXPECT_EQ(used(1), (std::vector<int32_t> {0, 0, 1, 0}));
    std::string text;
    EXPECT_EQ(InternalGetParamStruct_str("BoardId1/AI2", "Used", text), 0);
    EXPECT_EQ(text, "True");

    EXPECT_EQ(InternalSetParamStruct_str("BoardId1/aiall", "Used", "True"), 0);
    EXPECT_EQ(used(1), (std::vector<int32_t> {1, 1, 1, 1}));

    // Every channel is tried; the missing node of channel 3 is the call's error.
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/aiall", "Used", "True"), ERR_INTERNAL_ERROR);
    // Channel 3 keeps 0 because its own set failed, while the other three were stored. An error
    // from an "aiall" call does not mean that nothing changed.
    EXPECT_EQ(used(0), (std::vector<int32_t> {1, 1, 1, 0}));

    // The group holds channels 3 and 0, so {1, 1, 1, 1} becomes {0, 1, 1, 0}.
    aiGroupList(1) = {3, 0};
    EXPECT_EQ(InternalSetParamStruct_str("BoardId1/aigrp", "Used", "False"), 0);
    EXPECT_EQ(used(1), (std::vector<int32_t> {0, 1, 1, 0}));
    // The list lives outside the fixture, so it is emptied here and not left for a later test.
    aiGroupList(1).clear();

    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/AI0", "Unknown", "True"), ERR_AI_ITEM_NOT_VALID);
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/AI4", "Used", "True"), ERR_AI_CHANNEL_NOT_VALID);
}

} // namespace ai_used_setters_test
