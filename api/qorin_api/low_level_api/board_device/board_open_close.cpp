/*
 * Opens and closes a board's driver device and keeps the board record in step: m_opened,
 * DrvHandle, the acquisition flag and the DMA open flags. RtOpen runs RtClose first, so a re-open
 * starts from a closed state, and restoreOpenState calls whichever of the two brings back an
 * earlier state.
 */
#include "qorin_api/low_level_api/board_device/board_open_close.h"

#include "qorin_api/low_level_api/acq_running_flag.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/board_access/board_services.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_device/closed_handle.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/model/result_codes/api_error_code.h"

bool RtOpen(int nBoardNo)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {},", nBoardNo);
    IfBoardAccess& boards = boardAccess();
    QorinDeviceRecord* record = deviceRecord(nBoardNo);
    if (record == nullptr || boards.getOpenResult(nBoardNo) == ERR_HW_TEST_CRITICAL)
        return false;
    RtClose(nBoardNo);
    // A simulated board without a device number takes its board number, so board 3 opens as device
    // 3.
    if (isSimulatedBoard(nBoardNo) && record->m_device_no == 0xFFFFFFFF)
        record->m_device_no = static_cast<uint32_t>(nBoardNo);
    const uint32_t status =
        DevDeviceOpen(static_cast<int>(record->m_device_no), record->m_driver_name, &record->DrvHandle);
    if (status != ApiSuccess && !isSimulatedBoard(nBoardNo))
        record->DrvHandle = closedDeviceHandle();
    // With m_open_optional set, a failed open still goes on to mark the board opened; a real board
    // then carries the closed handle.
    if (status != ApiSuccess && record->m_open_optional == 0)
        return false;
    QORIN_LOG(3, ::uni::log::RecordLevel::critical, " mapped to  uint32 pBoard->m_device_no = {}, void* pBoard->DrvHandle = 0x{},",
              static_cast<int>(record->m_device_no), fmt::ptr(record->DrvHandle));
    setAcqRunning(*record, false);
    record->m_opened = 1;
    return true;
}

bool RtClose(int nBoardNo)
{
    IfBoardAccess& boards = boardAccess();
    QorinDeviceRecord* record = deviceRecord(nBoardNo);
    if (record == nullptr)
        return false;
    if (record->m_opened == 0)
        return true;
    // The stop command wants the board still open.
    if (isAcqRunning(*record))
        boardServices().CmdStopAcq(nBoardNo, 0, 0);
    record->m_opened = 0;
    // Needs the device handle, so it must come before DevDeviceClose.
    for (const int buffer : {BS_BUFFER0, BS_BUFFER1}) {
        if (boards.getDmaOpenFlag(nBoardNo, buffer)) {
            DevDmaClose(record->DrvHandle, buffer);
            boards.setDmaOpenFlag(nBoardNo, buffer, false);
        }
    }
    boards.resetAcqBuffers(nBoardNo);
    // A simulated board skips the driver close and keeps its DrvHandle.
    if (isSimulatedBoard(nBoardNo))
        return true;
    const uint32_t status = DevDeviceClose(record->DrvHandle);
    record->DrvHandle = closedDeviceHandle();
    return status == ApiSuccess;
}

void restoreOpenState(int nBoardNo, bool wasOpen)
{
    const QorinDeviceRecord* record = deviceRecord(nBoardNo);
    // Comparing as bool makes any non-zero m_opened count as open. The results of the calls below
    // are dropped, so a failed re-open goes unreported.
    if (record == nullptr || (record->m_opened != 0) == wasOpen)
        return;
    if (wasOpen)
        RtOpen(nBoardNo);
    else
        RtClose(nBoardNo);
}
