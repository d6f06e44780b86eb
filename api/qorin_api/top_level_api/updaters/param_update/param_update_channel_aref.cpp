#include "qorin_api/top_level_api/updaters/param_update/param_update_channel_aref.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/sim_config/api_configuration.h"
#include "qorin_api/top_level_api/update_a_ref/aref_updaters.h"

#include <algorithm>

namespace aref_update_detail {

bool isSelected(const QorinDeviceRecord& record, int channel, int nChannelNo)
{
    if (nChannelNo == TARGET_INDEX_ALL || channel == nChannelNo)
        return true;
    return nChannelNo == TARGET_INDEX_GROUP &&
           std::find(record.m_aref_group.begin(), record.m_aref_group.end(), channel) != record.m_aref_group.end();
}

int writeReferenceOutput(unsigned nBoardNo, QorinDeviceRecord& record)
{
    int result = ERR_NONE;
    const auto updater = createARefUpdater(nBoardNo);
    if (updater == nullptr) {
        result = ERR_BOARD_TYPE_NOT_VALID;
    } else if (const int written = updater->updateHardware(static_cast<int>(nBoardNo), 0); written > 0) {
        result = written;
    }
    if (result != ERR_NONE)
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(result));
    record.m_aref_changed = 0;
    return result;
}

} // namespace aref_update_detail

using namespace aref_update_detail;

int ParamUpdateChannelARef(unsigned nBoardNo, int nChannelNo)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, int nChannelNo = {},", nBoardNo, nChannelNo);
    if (nBoardNo > 128) {
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERR_BOARD_NOT_FOUND));
        return ERR_BOARD_NOT_FOUND;
    }
    QorinDeviceRecord* record = QorinBoardMgr::instance()->getBoard(static_cast<int>(nBoardNo))->getDeviceRecord();
    if (record == nullptr)
        return ERR_NONE;
    int result = ERR_NONE;
    for (int channel = 0; channel < record->m_channel_counts.aref; ++channel) {
        if (!isSelected(*record, channel, nChannelNo))
            continue;
        // The board has one reference output; further selected channels have nothing to write.
        if (channel == 0 && (apiRuntimeSettings().forceUpdateARef || record->m_aref_changed == 1))
            result = writeReferenceOutput(nBoardNo, *record);
        if (channel == nChannelNo)
            break;
    }
    return result;
}
