#include "qorin_api/api/frame/lock_gate.h"

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"

namespace qorin {
namespace {

struct LockingRange {
    uint16_t first;
    uint16_t last;
    CommandLocking locking;
};

// Exceptions to "locked"; codes not listed take the mutex.
constexpr LockingRange kGateExceptions[] = {
    {10, 10, CommandLocking::unlocked},   // CMD_ACT_SAMPLE_COUNT
    {31, 31, CommandLocking::unlocked},   // CMD_TIMING_STATE
    {37, 38, CommandLocking::unlocked},   // CMD_BUFFER_AVAIL_NO_SAMPLE, CMD_BUFFER_ACT_SAMPLE_POS
    {39, 39, CommandLocking::whenBackgroundWork}, // CMD_BUFFER_FREE_NO_SAMPLE
    {49, 50, CommandLocking::unlocked},   // CMD_BUFFER_WAIT_AVAIL_NO_SAMPLE, CMD_ACQ_STATE
    {769, 769, CommandLocking::unlocked}, // CMD_BOARD_ACT_SAMPLE_COUNT
    {864, 865, CommandLocking::unlocked}, // CMD_BOARD_ACT_SAMPLE_VALUE_COUNT, ..._POINTER
    // The buffer waits block in the driver; holding the mutex there would stall a stop or a
    // close of another thread.
    {0x60C, 0x60C, CommandLocking::unlocked}, // CMD_BUFFER_0_WAIT_FREE_MEM
    {0x60F, 0x60F, CommandLocking::unlocked}, // CMD_BUFFER_0_WAIT_AVAIL_NO_SAMPLE
    {0x62C, 0x62C, CommandLocking::unlocked}, // CMD_BUFFER_1_WAIT_FREE_MEM
    {0x62F, 0x62F, CommandLocking::unlocked}, // CMD_BUFFER_1_WAIT_AVAIL_NO_SAMPLE
    // The CAN and UART exports behind these take their own mutexes.
    {1120, 1123, CommandLocking::unlocked}, // CMD_CAN_OPEN .. CMD_CAN_STOP
    {1136, 1139, CommandLocking::unlocked}, // CMD_UART_OPEN .. CMD_UART_STOP
};

} // namespace

CommandLocking commandLocking(int commandId)
{
    const auto code = static_cast<uint16_t>(commandId);
    for (const LockingRange& range : kGateExceptions)
        if (code >= range.first && code <= range.last)
            return range.locking;
    return CommandLocking::locked;
}

bool apiCommandNeedsLock(int boardNo, int commandId)
{
    switch (commandLocking(commandId)) {
    case CommandLocking::locked: return true;
    case CommandLocking::unlocked: return false;
    case CommandLocking::whenBackgroundWork:
        return QorinBoardMgr::instance()->getBoard(boardNo)->getBackgroundTask().hasPendingWork();
    }
    return true;
}

} // namespace qorin
