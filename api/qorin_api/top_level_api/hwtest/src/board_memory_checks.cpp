/*
 * Runs two register-level command tests, one of memory reached through a paged window and one of a
 * few pin bits, and leaves each verdict in the CommandTest entry of the board's shared test table.
 * Both walk the boards that GetBoardIndexList yields, have freshTest reload the entry, preset it
 * to passed and turn it to failed on a bad access or value. The return code alone does not tell
 * every failure, so a report has to read the state.
 */
#include "qorin_api/top_level_api/hwtest/src/board_memory_checks.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/top_level_api/hwtest/check_result.h"
#include "qorin_api/top_level_api/hwtest/src/hardware_checks.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include "uni/api_support/crc.h"

#include <strings.h>

#include <vector>

namespace hwtest {

std::array<MemoryCheckEntry, kMemoryCheckEntries> memoryCheckEntries()
{
    // Addresses up to 0x800 vary the offset, higher ones the page. Address 0x800 (i = 10) gives
    // page 0 and offset 0x7800; 0x1000 (i = 11) gives page 0x1000 and offset 0x7000; the last, i =
    // 27, is 0x10000000.
    std::array<MemoryCheckEntry, kMemoryCheckEntries> entries {};
    entries[0] = {0x0, 0, 0x0, 0x7000};
    for (size_t i = 1; i <= 10; ++i) {
        const uint32_t address = 1u << (i + 1);
        entries[i] = {address, 0, 0x0, 0x7000 + address};
    }
    for (size_t i = 11; i < kMemoryCheckEntries; ++i) {
        const uint32_t address = 1u << (i + 1);
        entries[i] = {address, 0, address, 0x7000};
    }
    for (MemoryCheckEntry& entry : entries) {
        // Starting from all ones and inverting after the loop are both part of CRC-32. The shifts
        // 24, 16, 8 and 0 feed the high byte first, so 0x1000 goes in as 00 00 10 00.
        uint32_t crc = 0xFFFFFFFF;
        for (int shift = 24; shift >= 0; shift -= 8)
            uni::crc32Update(crc, static_cast<uint8_t>(entry.address >> shift));
        entry.crc32_value = ~crc;
    }
    return entries;
}

} // namespace hwtest

namespace {

using namespace hwtest;

constexpr uint32_t kDeviceOk = 512;
constexpr uint32_t kPageRegister = 0x6FF0;
constexpr uint32_t kGaPinRegister = 0x14;
constexpr uint32_t kGaPinMask = 0xE0;
constexpr int kAvalon = 1;

// The command test of the board's "Base" description for `name`, freshly reloaded; null when
// the description has none. Not an Avalon FPGA: the test is "NA" and null.
CommandTest* freshTest(int board, const char* name)
{
    std::vector<CommandTest>& tests = boardTests(board).commandTests;
    // Only the named entry is removed: the reload skips commands already in the list, so other
    // tests keep their state while this one starts anew. The returned pointer leads into the
    // vector and holds only until the next load or removal.
    removeCommandTests(tests, name);
    executeCMDTests(board, 1, 0);
    CommandTest* test = findCommandTest(tests, name);
    if (test == nullptr)
        return nullptr;
    if (QorinBoardMgr::instance()->getBoard(board)->getFpgaType() != kAvalon) {
        test->state = eCR_NA;
        return nullptr;
    }
    return test;
}

template <class Scope>
bool memoryPasses(Scope& qorinTraceScope, void* handle)
{
    for (const MemoryCheckEntry& entry : memoryCheckEntries()) {
        uint32_t value = 0;
        // The page has to be set before the window is touched; the first access that fails ends
        // the check.
        if (DevRegisterWrite(handle, 0, kPageRegister, entry.page) != kDeviceOk
            || DevRegisterWrite(handle, 0, entry.offset, entry.crc32_value) != kDeviceOk
            || DevRegisterRead(handle, 0, entry.offset, &value) != kDeviceOk)
            return false;
        if (value != entry.crc32_value) {
            QORIN_LOG_DEBUG(" crc comparison error  uint32 entry.address = {}, uint32 entry.crc32_value = {}, "
                            "uint32 reg_value = {},",
                            static_cast<int32_t>(entry.address), static_cast<int32_t>(entry.crc32_value),
                            static_cast<int32_t>(value));
            return false;
        }
    }
    return true;
}

} // namespace

int executeCMDTests_BoardRam(int BrdNo, int, const std::string& Target)
{
    QORIN_TRACE_SCOPE(3, " int BrdNo = {},", BrdNo);
    if (strcasecmp(Target.c_str(), "Con") == 0)
        return 0;
    int result = 0;
    std::vector<int32_t> boards;
    GetBoardIndexList(&boards, BrdNo, 0);
    for (const int board : boards) {
        CommandTest* test = freshTest(board, "BoardRamCheck");
        if (test == nullptr)
            continue;
        // Passed is preset, so a simulated board passes without any register access.
        test->state = eCR_True;
        if (isSimulatedBoard(BrdNo))
            continue;
        QorinBoard* qorinBoard = QorinBoardMgr::instance()->getBoard(board);
        if (!memoryPasses(qorinTraceScope, qorinBoard->getDeviceHandle())) {
            test->state = eCR_False;
            // The loop goes on, so a failing board does not keep the rest from being tested, and
            // the code stays set even if later boards pass.
            result = ERR_HW_TEST_CRITICAL;
            QORIN_LOG_ERROR("{}", LookupErrorConstantText(result));
            qorinBoard->failHardwareTest();
        }
    }
    return result;
}

int executeCMDTests_GA_PIN(int BrdNo, int, const std::string& Target)
{
    QORIN_TRACE_SCOPE(3, " int BrdNo = {},", BrdNo);
    if (strcasecmp(Target.c_str(), "Con") == 0)
        return 0;
    std::vector<int32_t> boards;
    GetBoardIndexList(&boards, BrdNo, 0);
    for (const int board : boards) {
        CommandTest* test = freshTest(board, "GA_PIN_Check");
        if (test == nullptr)
            continue;
        test->state = eCR_True;
        if (isSimulatedBoard(BrdNo))
            continue;
        uint32_t value = 0;
        if (DevRegisterRead(QorinBoardMgr::instance()->getBoard(board)->getDeviceHandle(), 0, kGaPinRegister, &value)
            != kDeviceOk) {
            test->state = eCR_False;
            QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERR_HW_TEST_CRITICAL));
            return ERR_HW_TEST_CRITICAL;
        }
        // Bits 5 to 7 must all read 0: 0x1F passes, 0x20 fails. This verdict goes into the state
        // alone; the function still returns 0.
        if ((value & kGaPinMask) != 0)
            test->state = eCR_False;
    }
    return 0;
}
