#include "qorin_api/top_level_api/parameters/param_text/channel_index_list.h"

#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <algorithm>

int32_t expandChannelIndexList(std::vector<int32_t>* out, int32_t nBoardNo, int32_t nChannelNo,
                               int32_t QorinChannelCounts::*count, std::vector<int32_t> QorinDeviceRecord::*group,
                               int32_t notValid)
{
    if (out == nullptr)
        return ERR_PARAM_INVALID;
    out->clear();
    const QorinDeviceRecord* record = deviceRecord(nBoardNo);
    if (record == nullptr)
        return ERR_BOARD_NOT_FOUND;
    const int32_t channels = record->m_channel_counts.*count;
    if (nChannelNo == TARGET_INDEX_ALL) {
        out->reserve(static_cast<size_t>(std::max(channels, 0)));
        for (int32_t channel = 0; channel < channels; ++channel)
            out->push_back(channel);
        return 0;
    }
    if (nChannelNo == TARGET_INDEX_GROUP) {
        *out = record->*group;
        return 0;
    }
    if (nChannelNo < 0 || nChannelNo >= channels)
        return notValid;
    out->push_back(nChannelNo);
    return 0;
}
