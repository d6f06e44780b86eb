#pragma once

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/model/result_codes/api_error_code.h"

class QorinBoard;
struct QorinDeviceRecord;

// What the command functions share: the board lookup, the 128 check, the availability of an
// acquisition buffer and the result of a buffer that is not available.
namespace qorin::cmd {

// The largest board number of the device table; command functions compare unsigned.
inline constexpr unsigned kMaxBoardNo = 128;

inline bool boardNoOutOfRange(int nBoardNo)
{
    return static_cast<unsigned>(nBoardNo) > kMaxBoardNo;
}

// The board manager's board; "Singleton not instantiated" without a manager.
QorinBoard* boardOf(int nBoardNo);
// The record of a board number 0..128, else null.
QorinDeviceRecord* recordOf(int nBoardNo);
// The device handle of the board's record; null without one.
void* deviceHandleOf(int nBoardNo);

// The board check of the integer dispatch: count, board number (a negative one too, so that it
// never indexes the board table) and, with openCheck, the open state.
int dispatchBoardCheck(int nBoardNo, bool openCheck);

// Asks the driver for its description of DMA buffer bs; nothing is evaluated. Nothing without
// a device record or for bs beyond the board's buffers.
void checkDmaBufferSetup(int nBoardNo, int bs);

// The board's buffer-enable flag for bs is set and its buffer bs holds memory.
bool isAcqBufferAvailable(int nBoardNo, int bs);
// ERROR_DMA_NOT_ASSIGNED when the board's "DMABuffer0Enabled" setting is on, else the warning.
int dmaNotAssignedResult(int nBoardNo);

} // namespace qorin::cmd

// The entry text of a command that takes the board number, the command word and a value.
#define QN_CMD_BOARD_COMMAND_VALUE " int nBoardNo = {}, {},  int nVal = {},"

