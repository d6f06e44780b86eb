/*
 * Carries out the digital input update of a board: it resolves the updater name in the board's
 * setup, has the matching strategy write the hardware, then records the channel configuration. The
 * name is checked against a fixed list before the strategy is requested, so an unknown name and a
 * known name without a strategy end in different errors. The entry point that takes a channel
 * hands over to the one for the whole board.
 */
#include "qorin_api/top_level_api/param_update/param_update_channel_di.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/channel_prop_support/channel_config.h"
#include "qorin_api/top_level_api/cmd_functions/cmd_frame.h"
#include "qorin_api/top_level_api/param_update/channel_strategies.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"
#include "qorin_api/units/result_merge.h"

#include <strings.h>

namespace di_update_detail {

// The known name the text spells in any case; empty for none.
std::string knownDiType(const std::string& text)
{
    // Hands back the list's spelling, not the caller's: "diupdate_base" comes out as
    // "DiUpdate_Base", which is what the strategy factory then receives.
    for (const std::string& name : diUpdateTypes())
        if (::strcasecmp(name.c_str(), text.c_str()) == 0)
            return name;
    return {};
}

} // namespace di_update_detail

using namespace di_update_detail;

const std::vector<std::string>& diUpdateTypes()
{
    static const std::vector<std::string> names = {
        "DiUpdate_7324_DLV", "DiUpdate_47xx_AO", "DiUpdate_Base",        "DiUpdate_TIRVO",
        "DiUpdate_73xx_ACC", "DiUpdate_CANFD",   "DiUpdate_86xx_LV_ACC",
    };
    return names;
}

int paramUpdateDI(int board)
{
    QORIN_TRACE_SCOPE(4, " int board = {},", board);
    QorinBoard* qorinBoard = QorinBoardMgr::instance()->getBoard(board);
    const QorinDeviceRecord* record = qorinBoard->getDeviceRecord();
    // Tested before the updater name is read, so a board without digital inputs needs no name in
    // its setup.
    if (record == nullptr || record->m_channel_counts.dio == 0)
        return ERR_NONE;
    // A missing node reads as an empty text, which matches no known name and so ends like an
    // unknown one.
    const std::string type = knownDiType(qorinBoard->getBaseBoardSetup().child("Updater").child("DiUpdateType").text().get());
    if (type.empty()) {
        QN_CMD_LOG_RESULT(ERR_BOARD_TYPE_NOT_VALID);
        return ERR_BOARD_TYPE_NOT_VALID;
    }
    const auto strategy = param_update::channelStrategies().createDiUpdater(board, type);
    if (strategy == nullptr) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    const int hardware = strategy->updateHardware(board);
    QN_CMD_LOG_RESULT(hardware);
    // Recorded even when the hardware write has failed; both results go into the merge below.
    const int config = updateChannelConfig(board, 2, strategy->getChannelState(board), {0, 0});
    QN_CMD_LOG_RESULT(config);
    const int result = combineResult(hardware, config);
    QORIN_LOG_DEBUG("Done  int returnerror = {},", result);
    return result;
}

int paramUpdateChannelDI(int boardno, int nChannelNo)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int nChannelNo = {},", boardno, nChannelNo);
    const int result = paramUpdateDI(boardno);
    QN_CMD_LOG_RESULT(result);
    return combineResult(0, result);
}
