/*
 * Checks saving board configurations into a map and restoring them from it, with the "config"
 * property replaced by two local handlers. readConfig produces a text that names its board, and
 * writeConfig records what a restore sends, so each expected string shows which board was written
 * and when. The fixture owns the record of writes and connects it to the handlers for the length
 * of one test.
 */
#include "config_fixture.h"

#include "qorin_api/top_level_api/board_config/saved_configs.h"

#include <string>
#include <vector>

namespace board_config_test {

// The handlers are plain functions without access to the fixture, so they reach its list through
// this pointer; it is null between tests.
std::vector<std::string>* configWrites = nullptr;

int32_t readConfig(int32_t board, int32_t, std::string& out)
{
    // One unreadable board in the middle shows whether a push over all boards carries on after a
    // failure.
    if (board == 2)
        return ERR_INTERNAL_ERROR;
    out = "<Configuration board=\"" + std::to_string(board) + "\"/>";
    return 0;
}

int32_t writeConfig(int32_t board, int32_t, const std::string& value)
{
    // Recorded before the value is judged, so refused writes appear in the list too.
    configWrites->push_back(std::to_string(board) + ":" + value);
    return value.empty() ? ERR_PARAM_INVALID : 0;
}

constexpr PropHandlerEntry kConfigRow[] {
    {{1, kListRefused, nullptr, kListRefused, nullptr, PropHandler {&writeConfig}},
     {1, kListRefused, nullptr, kListRefused, nullptr, PropHandler {&readConfig}}, "config",
     false, false},
    {},
};

class SavedConfigs : public ConfigFixture {
protected:
    SavedConfigs() { configWrites = &writes; }
    ~SavedConfigs() override { configWrites = nullptr; }

    std::vector<std::string> writes;
    ScopedPropHandlerTable configRow {14, kConfigRow};
};

TEST_F(SavedConfigs, PushAllSavesEveryReadableBoardAndPopRestoresInBoardOrder)
{
    _mBoardConfig saved;
    EXPECT_EQ(PushBoardConfig(saved, 100010), ERR_INTERNAL_ERROR) << "board 2 cannot be read";
    // Board 2's failure decides the result but leaves no entry and does not stop the loop: board 3
    // is still saved.
    ASSERT_EQ(saved.size(), 3U);
    EXPECT_EQ(saved.at(3).sConfigXml, "<Configuration board=\"3\"/>");
    EXPECT_FALSE(saved.at(0).bBlockSaved) << "buffer 0 not in use";

    EXPECT_EQ(PopBoardConfig(saved, kPopRestoreBlocks), 0);
    EXPECT_EQ(writes, (std::vector<std::string> {"0:<Configuration board=\"0\"/>", "1:<Configuration board=\"1\"/>",
                                                 "3:<Configuration board=\"3\"/>"}));
    EXPECT_TRUE(saved.empty());
}

TEST_F(SavedConfigs, APushIsASlotPerBoardAndAnInvalidNumberSavesNothing)
{
    _mBoardConfig saved;
    // Numbers without a board answer 0, so the result alone does not tell a caller that something
    // was saved.
    EXPECT_EQ(PushBoardConfig(saved, 7), 0);
    EXPECT_EQ(PushBoardConfig(saved, -1), 0);
    EXPECT_TRUE(saved.empty());
    // The stale text proves that a second push replaces the board's entry.
    saved[0].sConfigXml = "old";
    EXPECT_EQ(PushBoardConfig(saved, 0), 0);
    EXPECT_EQ(saved.size(), 1U);
    EXPECT_EQ(saved.at(0).sConfigXml, "<Configuration board=\"0\"/>");
}

TEST_F(SavedConfigs, OneBoardPopsRemoveTheirEntry)
{
    _mBoardConfig saved;
    ASSERT_EQ(PushBoardConfig(saved, 0), 0);
    ASSERT_EQ(PushBoardConfig(saved, 1), 0);
    EXPECT_EQ(popBoardConfig(saved, 0, kPopUpdateChannels), 0);
    EXPECT_EQ(saved.count(0), 0U);
    EXPECT_EQ(PopBoardConfigHWTests(saved, 1, false), 0);
    EXPECT_TRUE(saved.empty());
    // Never pushed: the empty text is offered (refused, only logged) and no entry stays.
    EXPECT_EQ(popBoardConfig(saved, 3, kPopRestoreBlocks | kPopUpdateAll), 0);
    EXPECT_TRUE(saved.empty());
    // "3:" is the write for board 3 with nothing after the colon. Its refusal does not reach the
    // caller, since the pop above answers 0.
    EXPECT_EQ(writes, (std::vector<std::string> {"0:<Configuration board=\"0\"/>", "1:<Configuration board=\"1\"/>",
                                                 "3:"}));
}

} // namespace board_config_test
