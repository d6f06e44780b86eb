/*
 * Turns a board number into the objects the command functions work on and answers the checks they
 * share. The device record and the driver handle come from the device table behind a range check,
 * while boardOf passes the number to the board manager unchecked. The remaining functions combine
 * the two sources, so they test the number before they use the board.
 */
#include "qorin_api/top_level_api/services/cmd_functions/cmd_frame.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/virtual_board_slot.h"

namespace qorin::cmd {

QorinBoard* boardOf(int nBoardNo)
{
    return QorinBoardMgr::instance()->getBoard(nBoardNo);
}

QorinDeviceRecord* recordOf(int nBoardNo)
{
    return boardNoOutOfRange(nBoardNo) ? nullptr : deviceRecord(nBoardNo);
}

void* deviceHandleOf(int nBoardNo)
{
    const QorinDeviceRecord* record = recordOf(nBoardNo);
    return record != nullptr ? record->DrvHandle : nullptr;
}

int dispatchBoardCheck(int nBoardNo, bool openCheck)
{
    const QorinDeviceTable& table = deviceTable();
    const int32_t count = visibleBoardCount();
    if (count < 1)
        return ERR_BOARD_NOT_FOUND;
    // The sign is tested before the cast to size_t, and the table size bounds the index used for
    // the open state below. With a count of 1, board 1 is refused.
    if (nBoardNo < 0 || nBoardNo >= count || static_cast<size_t>(nBoardNo) >= table.records.size())
        return ERR_INVALID_BOARD_NO;
    if (openCheck && table.records[static_cast<size_t>(nBoardNo)].m_opened == 0)
        return ERR_BOARD_NOT_OPEN;
    return 0;
}

void checkDmaBufferSetup(int nBoardNo, int bs)
{
    // A board whose buffers are not set up yet (no buffer update before the start) has
    // nothing to look at.
    if (recordOf(nBoardNo) == nullptr || bs < 0 || static_cast<size_t>(bs) >= boardOf(nBoardNo)->getAcqBuffers().size())
        return;
    uint64_t address = 0;
    uint32_t scanSize = 0;
    uint32_t blockSize = 0;
    uint32_t blockCount = 0;
    devDmaBufferGet(deviceHandleOf(nBoardNo), bs, &address, &scanSize, &blockSize, &blockCount);
}

bool isAcqBufferAvailable(int nBoardNo, int bs)
{
    QorinBoard* board = boardOf(nBoardNo);
    // As unsigned, -1 becomes 4294967295, so this one comparison leaves only buffers 0 and 1.
    if (static_cast<unsigned>(bs) > 1 || !board->getBufferEnabled(bs))
        return false;
    const auto& buffer = board->getAcqBuffers().at(static_cast<size_t>(bs));
    return buffer != nullptr && buffer->data() != nullptr;
}

int dmaNotAssignedResult(int nBoardNo)
{
    const QorinDeviceRecord* record = recordOf(nBoardNo);
    return record != nullptr && record->m_acq.AcqProp.DMABuffer0Enabled != 0 ? ERROR_DMA_NOT_ASSIGNED
                                                                   : WARNING_DMA_NOT_ASSIGNED;
}

} // namespace qorin::cmd

