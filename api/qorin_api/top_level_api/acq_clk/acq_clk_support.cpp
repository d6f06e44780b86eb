/*
 * Gives the clock and data paths their access to a board: its object and record, the property text
 * that selects a backend, its BAR 1 registers and result logging. Register writes answer result
 * codes that callers can log and combine, while reads answer the bare value with no sign of
 * failure.
 */
#include "qorin_api/top_level_api/acq_clk/acq_clk_support.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board_access/board_access.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/configurable_sleep.h"
#include "xml_wrapper/xpugi.h"

#include <stdexcept>

namespace acq_clk {

QorinBoard& boardOf(int boardNo)
{
    return *QorinBoardMgr::instance()->getBoard(boardNo);
}

QorinDeviceRecord& recordOf(int boardNo)
{
    QorinDeviceRecord* record = boardOf(boardNo).getDeviceRecord();
    if (record == nullptr)
        throw std::runtime_error("board without device record");
    return *record;
}

std::string baseBoardSelection(int boardNo, const char* group, const char* key)
{
    // Through the board services, which the board manager installs: the board's own backends
    // are made while it opens, before anything else may look it up.
    IfBoardAccess& access = boardAccess();
    if (boardNo < 0 || boardNo > 128)
        return {};
    // In pugixml, child() on an empty node gives another empty node, so a missing document, group
    // or key needs just the one test below.
    const pugi::xml_node element = access.getBaseBoardSetup(boardNo).child(group).child(key);
    return element ? xpugi::getNodeText(element) : std::string {};
}

std::string updaterSelection(int boardNo, const char* key)
{
    return baseBoardSelection(boardNo, "Updater", key);
}

void logResult(int result)
{
    // Zero logs nothing, so callers can pass on a result without testing it first.
    if (result > 0)
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(result));
    else if (result < 0)
        QORIN_LOG_WARNING("{}", LookupErrorConstantText(result));
}

int writeBar1(int boardNo, uint32_t offset, uint32_t value)
{
    return BoardRegisterWrite(boardNo, 1, offset, value) ? ERR_NONE : ERR_INTERNAL_ERROR;
}

uint32_t readBar1(int boardNo, uint32_t offset)
{
    return BoardRegisterRead(boardNo, 1, offset);
}

int writeSkipperSequence(int boardNo, uint32_t offset, const std::function<uint32_t()>& word)
{
    constexpr uint32_t kSkipperReset = 0x100000;
    if (writeBar1(boardNo, offset, kSkipperReset) != ERR_NONE) {
        logResult(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    configurableSleep(2);
    // The word is made only after the reset write has succeeded and the wait is over. If the reset
    // fails, the callback never runs, nor do its side effects such as recording the skip count.
    if (writeBar1(boardNo, offset, word()) != ERR_NONE) {
        logResult(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    return ERR_NONE;
}

} // namespace acq_clk
