#include "qorin_api/top_level_api/prop_handler_table/prop_handler_entry.h"

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

#include <strings.h>

#include <atomic>
#include <cstring>

const PropHandlerEntry* ScanPropHandlerTable(const PropHandlerEntry* table, const char* name)
{
    if (table == nullptr || name == nullptr)
        return nullptr;
    for (const PropHandlerEntry* row = table; row->name != nullptr; ++row) {
        if (row->catchAll)
            return row;
        if (row->prefixMatch ? ::strncasecmp(name, row->name, std::strlen(row->name)) == 0
                             : ::strcasecmp(name, row->name) == 0)
            return row;
    }
    return nullptr;
}

int GetBoardIndexList(std::vector<int32_t>& list, int32_t nBoardNo, int32_t /*ignored*/)
{
    list.clear();
    const int32_t count = std::atomic_ref<int32_t>(deviceTable().count).load(std::memory_order_acquire);
    if (nBoardNo == TARGET_BOARD_ALL) {
        for (int32_t board = 0; board < count; ++board)
            list.push_back(board);
        return ERR_NONE;
    }
    if (nBoardNo < 0 || nBoardNo >= count)
        return ERR_BOARD_NO_NOT_VALID;
    list.push_back(nBoardNo);
    return ERR_NONE;
}

int GetAIChannelIndexList(std::vector<int32_t>& list, int32_t nBoardNo, int32_t nItemNo)
{
    list.clear();
    const QorinChannelCounts* counts = deviceChannelCounts(nBoardNo);
    if (counts == nullptr)
        return ERR_BOARD_NOT_FOUND;
    if (nItemNo == TARGET_INDEX_ALL) {
        for (int32_t channel = 0; channel < counts->ai; ++channel)
            list.push_back(channel);
        return ERR_NONE;
    }
    if (nItemNo < 0 || nItemNo >= counts->ai)
        return ERR_AI_CHANNEL_NOT_VALID;
    list.push_back(nItemNo);
    return ERR_NONE;
}
