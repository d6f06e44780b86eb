/*
 * Saves board configurations with PushBoardConfig and puts them back with the pop calls, while two
 * stub handlers answer the "config" property in place of a board. The write stub records into a
 * vector reached through a global pointer, which the fixture sets on construction and clears on
 * destruction. The first three tests compare the saved entries and the recorded writes. The last
 * one reads the order of a pop's steps from the function-call log, since the stubs see nothing but
 * the configuration text.
 */
#include "config_fixture.h"

#include "qorin_api/low_level_api/acq_running_flag.h"
#include "qorin_api/low_level_api/buffers/acq_buffer.h"
#include "qorin_api/top_level_api/PropertyXML/board_property_names.h"
#include "qorin_api/top_level_api/services/board_config/saved_configs.h"

#include <fmt/format.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace board_config_test::saved_configs_test {

// The handlers are plain functions without state of their own, so they reach the running test's
// vector through this pointer; it is null while no fixture exists.
std::vector<std::string>* configWrites = nullptr;

int32_t readConfig(int32_t board, int32_t, std::string& out)
{
    // Board 2 fails while board 3 after it can be read, so a push of all boards has to go on past
    // the failure to save the last one.
    if (board == 2)
        return ERR_INTERNAL_ERROR;
    out = "<Configuration board=\"" + std::to_string(board) + "\"/>";
    return 0;
}

int32_t writeConfig(int32_t board, int32_t, const std::string& value)
{
    // Recorded before the refusal is decided, so an empty text shows up in the record too, as "3:"
    // does for a board without a saved entry.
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
    // The body runs once the members exist, so the address is that of a constructed vector; the
    // destructor's body clears the pointer before that vector goes.
    SavedConfigs() { configWrites = &writes; }
    ~SavedConfigs() override { configWrites = nullptr; }

    std::vector<std::string> writes;
    ScopedPropHandlerTable configRow {14, kConfigRow};
};

TEST_F(SavedConfigs, PushAllSavesEveryReadableBoardAndPopRestoresInBoardOrder)
{
    _mBoardConfig saved;
    // The answer is the code of the board that failed, yet boards 0, 1 and 3 are saved, which
    // makes three entries and none for board 2.
    EXPECT_EQ(PushBoardConfig(saved, 100010), ERR_INTERNAL_ERROR) << "board 2 cannot be read";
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
    EXPECT_EQ(PushBoardConfig(saved, 7), 0);
    EXPECT_EQ(PushBoardConfig(saved, -1), 0);
    EXPECT_TRUE(saved.empty());
    // A stale text in the slot shows that the next push replaces it: the size stays 1 and the text
    // is the one just read.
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
    EXPECT_EQ(writes, (std::vector<std::string> {"0:<Configuration board=\"0\"/>", "1:<Configuration board=\"1\"/>",
                                                 "3:"}));
}

// Board 0 with acquisition buffer 0 in use, the pops' integer commands traced.
class SavedConfigSteps : public SavedConfigs {
protected:
    SavedConfigSteps()
    {
        for (int bs = 0; bs < 2; ++bs) {
            auto buffer = std::make_shared<AcqBuffer>();
            buffer->allocate(4096);
            buffer->setBlockSize(64);
            buffer->setBlockCount(8);
            board(0).getAcqBuffers().push_back(buffer);
        }
        board(0).setBufferEnabled(0, true);
    }

    // The pop's steps in the order of the trace: the configuration, then each integer command.
    std::vector<std::string> stepsOf(uint8_t flags, bool running)
    {
        _mBoardConfig saved;
        EXPECT_EQ(PushBoardConfig(saved, 0), 0);
        EXPECT_TRUE(saved.at(0).bBlockSaved);
        // Raised after the push, so the running case differs from the idle one just in the state
        // the pop meets.
        setAcqRunning(table.record(0), running);
        // A new file for each pop, steps1.log, then steps2.log, keeps the lines of an earlier pop
        // from being counted again.
        const std::filesystem::path devLog = logs.dir / ("steps" + std::to_string(++pops) + ".log");
        log_test::setUp({}, 0, devLog, 0);
        uni::log::setLogLevel(uni::log::LogFuncCalls);
        writes.clear();
        EXPECT_EQ(popBoardConfig(saved, 0, flags), 0);
        // Flushed before the file is read, or lines still held back by the logger would be missing
        // from the steps.
        uni::log::flush();
        uni::log::setLogLevel(uni::log::LogOff);
        setAcqRunning(table.record(0), false);
        std::vector<std::string> steps;
        for (const std::string& line : log_test::messages(devLog)) {
            if (line.find("Entering InternalSetParamStruct_str") != std::string::npos &&
                line.find(fmt::format("Item = '{}'", boardprop::config)) != std::string::npos)
                steps.push_back("Config");
            for (const char* command : {"CMD_BUFFER_0_BLOCK_SIZE", "CMD_BUFFER_0_BLOCK_COUNT",
                                        "CMD_UPDATE_PARAM_CHN_ALL", "CMD_UPDATE_PARAM_ALL,"}) {
                // The comma in the last command keeps a longer name with the same beginning from
                // matching; it stays in the recorded step, so the expected lists carry it as well.
                if (line.find("Entering InternalSetParam_i32") != std::string::npos && line.find(command) != std::string::npos)
                    steps.push_back(command);
            }
            // What follows runs inside the full update.
            if (!steps.empty() && steps.back() == "CMD_UPDATE_PARAM_ALL,")
                break;
        }
        return steps;
    }

    int pops = 0;
};

TEST_F(SavedConfigSteps, ThePopRunsItsStepsInTheOrderOfItsFlags)
{
    struct Case {
        const char* what;
        uint8_t flags;
        bool running;
        std::vector<std::string> steps;
    };
    // Flags 6 is 4 + 2 and asks for the buffer values and the full update, flags 1 for the channel
    // update; the configuration comes first in each case.
    const Case cases[] = {
        {"flags 6", 6, false,
         {"Config", "CMD_BUFFER_0_BLOCK_SIZE", "CMD_BUFFER_0_BLOCK_COUNT", "CMD_UPDATE_PARAM_ALL,"}},
        {"flags 6 while the acquisition runs: no buffer values", 6, true, {"Config", "CMD_UPDATE_PARAM_ALL,"}},
        {"flags 1", 1, false, {"Config", "CMD_UPDATE_PARAM_CHN_ALL"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(stepsOf(c.flags, c.running), c.steps);
        // The record was cleared inside stepsOf just before the pop, so each case must show
        // exactly one write.
        EXPECT_EQ(writes, (std::vector<std::string> {"0:<Configuration board=\"0\"/>"}));
    }
}

} // namespace board_config_test::saved_configs_test
