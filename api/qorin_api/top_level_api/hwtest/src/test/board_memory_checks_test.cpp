/*
 * Exercises the board RAM and GA-pin commands against a register file that stands in for the
 * hardware, with simulation switched off so that register accesses really happen. The RAM check
 * selects a page through register 0x6FF0 and reaches the memory through a window from 0x7000; the
 * fake can spoil one page on one board. Outcomes are read in three places: the return code, the
 * state of each command test and the recorded register writes.
 */
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/testing/fake_board_standins.h"
#include "qorin_api/testing/register_file_backend.h"
#include "qorin_api/top_level_api/hwtest/check_result.h"
#include "qorin_api/top_level_api/hwtest/src/board_memory_checks.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "uni/api_support/crc.h"

#include "check_fixture.h"

#include <gtest/gtest.h>

namespace board_memory_checks_test {

using namespace hwtest;

constexpr const char* kCommands = R"(<HardwareCheck Target="Base">
    <M Type="Command" CMD="BoardRamCheck">Board RAM</M>
    <G Type="Command" CMD="GA_PIN_Check">GA pins</G>
  </HardwareCheck>)";

// Echoing memory whose window reads one bit wrong on one board while the page register holds
// `badPage`.
class WindowMemory : public qn_testing::RegisterFileBackend {
public:
    using RegisterFileBackend::RegisterFileBackend;
    uint32_t registerRead(void* handle, uint32_t bar, uint32_t offset, uint32_t* data) override
    {
        const uint32_t status = RegisterFileBackend::registerRead(handle, bar, offset, data);
        // Only the first word of the window is spoiled, and only for the chosen handle and page.
        // The page is taken from the register file itself, so the fault follows whatever the check
        // last selected.
        if (handle == badHandle && offset == 0x7000 && value(0, 0x6FF0) == badPage)
            *data ^= 1;
        return status;
    }
    const void* badHandle = nullptr;
    uint32_t badPage = 0;
};

// Boards with memory behind the register window; the simulation flag cleared.
class BoardMemoryChecks : public ::testing::Test {
protected:
    // The handles are just addresses of two distinct ints, enough to tell the boards apart;
    // nothing is stored behind them.
    BoardMemoryChecks() : saved_(simulationActive.exchange(false))
    {
        for (int n = 0; n < 2; ++n) {
            boards.describe(n, kCommands);
            boards.table.record(n).DrvHandle = &handles_[n];
            boards.table.record(n).m_opened = 1;
        }
    }
    ~BoardMemoryChecks() override { simulationActive = saved_; }

    const void* handle(int n) const { return &handles_[n]; }

    // The lookup gives null for a test that is not loaded, so call this only after a check has run
    // on that board.
    int state(int board, const char* name) { return findCommandTest(boardTests(board).commandTests, name)->state; }

    hwcheck_testing::CheckBoards boards {2};
    WindowMemory registers {DevGetBackendMode()};
    qn_testing::FakeBoardCommands commands;

private:
    bool saved_;
    int handles_[2] = {};
};

TEST(MemoryCheckEntries, CrcOfTheBigEndianAddress)
{
    const auto entries = memoryCheckEntries();
    ASSERT_EQ(entries.size(), 28u);
    // Index 0 and 1 cover the start of the table and 27 its end; a CRC over the address bytes in
    // another order would give other values.
    const std::pair<size_t, uint32_t> crcs[] = {{0, 0x2144DF1C}, {1, 0x26291B05}, {2, 0x2F9F572E}, {27, 0x715D8883}};
    for (const auto& [index, crc] : crcs)
        EXPECT_EQ(entries[index].crc32_value, crc) << index;
    EXPECT_EQ(entries[27].address, 0x10000000u);
    // Address 0x800 lies in page 0, at 0x7000 + 0x800 = 0x7800. Address 0x1000 is the first one
    // past that page, so the page moves to 0x1000 and the offset returns to 0x7000.
    EXPECT_EQ(entries[10].address, 0x800u);
    EXPECT_EQ(entries[10].offset, 0x7800u);
    EXPECT_EQ(entries[10].page, 0u);
    EXPECT_EQ(entries[11].address, 0x1000u);
    EXPECT_EQ(entries[11].page, 0x1000u);
    EXPECT_EQ(entries[11].offset, 0x7000u);
    for (const MemoryCheckEntry& entry : entries)
        EXPECT_NE(entry.crc32_value, entry.address);
    // The update function works on the raw register: the caller seeds it with all ones and inverts
    // the end value. 0xCBF43926 is the well-known CRC-32 check value for these nine digits.
    uint32_t crc = 0xFFFFFFFF;
    for (const char c : std::string("123456789"))
        uni::crc32Update(crc, static_cast<uint8_t>(c));
    EXPECT_EQ(~crc, 0xCBF43926u);
}

TEST_F(BoardMemoryChecks, EchoingMemoryPassesEveryEntry)
{
    EXPECT_EQ(executeCMDTests_BoardRam(TARGET_BOARD_ALL, 0, "Base"), 0);
    EXPECT_EQ(state(0, "BoardRamCheck"), eCR_True);
    EXPECT_EQ(state(1, "BoardRamCheck"), eCR_True);
    EXPECT_EQ(registers.writesTo(0, 0x6FF0).size(), 56u); // 28 pages on each board
    EXPECT_TRUE(commands.closed.empty());
}

TEST_F(BoardMemoryChecks, WrongValueAtEntryTwelveStopsThatBoardOnly)
{
    registers.badHandle = handle(0);
    // Entry 12 counted from one is index 11, the entry with page 0x1000 and offset 0x7000, which
    // is exactly the word the fake spoils.
    registers.badPage = 0x1000; // entry 12
    EXPECT_EQ(executeCMDTests_BoardRam(TARGET_BOARD_ALL, 0, ""), ERR_HW_TEST_CRITICAL);
    EXPECT_EQ(state(0, "BoardRamCheck"), eCR_False);
    EXPECT_EQ(state(1, "BoardRamCheck"), eCR_True);
    // One page write per entry: board 0 makes 12 and stops, board 1 completes all 28.
    EXPECT_EQ(registers.writesTo(0, 0x6FF0).size(), 12u + 28u) << "board 0 stopped at entry 12";
    EXPECT_EQ(commands.closed, std::vector<int> {0});
    EXPECT_EQ(boards.board(0).getOpenResult(), ERR_HW_TEST_CRITICAL);

    EXPECT_EQ(executeCMDTests_BoardRam(1, 0, "Base"), 0) << "a second run reports only its own outcome";
    EXPECT_EQ(state(1, "BoardRamCheck"), eCR_True);
    // Still the two described commands: running again must not append them a second time.
    EXPECT_EQ(boardTests(1).commandTests.size(), 2u);
}

TEST_F(BoardMemoryChecks, NotAvalonIsNotApplicableAndConTouchesNothing)
{
    boards.describe(0, kCommands, "Legacy");
    boards.describe(1, kCommands, "Lattice_1");
    EXPECT_EQ(executeCMDTests_BoardRam(TARGET_BOARD_ALL, 0, "Base"), 0);
    EXPECT_EQ(executeCMDTests_GA_PIN(TARGET_BOARD_ALL, 0, "Base"), 0);
    for (int n = 0; n < 2; ++n) {
        EXPECT_EQ(state(n, "BoardRamCheck"), eCR_NA);
        EXPECT_EQ(state(n, "GA_PIN_Check"), eCR_NA);
    }
    // The FPGA type has to be checked before the first access, so not even a read may be recorded.
    EXPECT_TRUE(registers.writes().empty());
    EXPECT_TRUE(registers.reads().empty());

    // The Con target returns 0 in any letter case and leaves the earlier state in place.
    EXPECT_EQ(executeCMDTests_BoardRam(0, 0, "cON"), 0);
    EXPECT_EQ(state(0, "BoardRamCheck"), eCR_NA) << "untouched";
}

TEST_F(BoardMemoryChecks, GaPinBits)
{
    // 0x1F has the low five bits set and passes; 0x20 has them all clear and fails. A failed pin
    // test still returns 0, so the outcome is visible only in the state.
    registers.preset(0, 0x14, 0x1F);
    EXPECT_EQ(executeCMDTests_GA_PIN(0, 0, "Base"), 0);
    EXPECT_EQ(state(0, "GA_PIN_Check"), eCR_True);
    registers.preset(0, 0x14, 0x20);
    EXPECT_EQ(executeCMDTests_GA_PIN(0, 0, "Base"), 0);
    EXPECT_EQ(state(0, "GA_PIN_Check"), eCR_False);
    registers.failReads(0, 0x14);
    // A read error, unlike a wrong pin value, is critical and ends the loop over the boards. Board
    // 1 does not even get its command tests loaded.
    EXPECT_EQ(executeCMDTests_GA_PIN(TARGET_BOARD_ALL, 0, "Base"), ERR_HW_TEST_CRITICAL);
    EXPECT_EQ(state(0, "GA_PIN_Check"), eCR_False);
    EXPECT_EQ(findCommandTest(boardTests(1).commandTests, "GA_PIN_Check"), nullptr) << "board 1 not reached";
}

TEST_F(BoardMemoryChecks, SimulatedBoardsPassWithoutRegisterAccess)
{
    // Switched on after the fixture's constructor cleared it; the destructor restores the value
    // from before the test.
    simulationActive = true;
    EXPECT_EQ(executeCMDTests_BoardRam(0, 0, "Base"), 0);
    EXPECT_EQ(executeCMDTests_GA_PIN(0, 0, "Base"), 0);
    EXPECT_EQ(state(0, "BoardRamCheck"), eCR_True);
    EXPECT_EQ(state(0, "GA_PIN_Check"), eCR_True);
    EXPECT_TRUE(registers.reads().empty());
}

} // namespace board_memory_checks_test
