#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <algorithm>

std::vector<int32_t>& aiGroupList(int32_t board)
{
    return deviceTable().records.at(static_cast<size_t>(board)).m_ai_group;
}

int32_t GetAIChannelIndexList(std::vector<int32_t>* out, int32_t board, int32_t channel)
{
    if (out == nullptr)
        return ERR_PARAM_INVALID;
    out->clear();
    const QorinDeviceRecord* record = deviceRecord(board);
    if (record == nullptr)
        return ERR_BOARD_NOT_FOUND;
    const int32_t count = record->m_channel_counts.ai;
    if (channel == TARGET_INDEX_ALL) {
        out->reserve(static_cast<size_t>(std::max(count, 0)));
        for (int32_t index = 0; index < count; ++index)
            out->push_back(index);
        return 0;
    }
    if (channel == TARGET_INDEX_GROUP) {
        *out = aiGroupList(board);
        return 0;
    }
    if (channel < 0 || channel >= count)
        return ERR_AI_CHANNEL_NOT_VALID;
    out->push_back(channel);
    return 0;
}
