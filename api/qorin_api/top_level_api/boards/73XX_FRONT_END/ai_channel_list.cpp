/*
 * Expands a channel argument through GetAIChannelIndexList and copies the int32_t indices into a
 * vector of int.
 */
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/ai_channel_list.h"

#include "qorin_api/top_level_api/parameters/param_text/ai_channel_index_list.h"

#include <cstdint>

std::vector<int> getAIChannelList(int board, int channel)
{
    std::vector<int32_t> channels;
    GetAIChannelIndexList(&channels, board, channel);
    return {channels.begin(), channels.end()};
}
