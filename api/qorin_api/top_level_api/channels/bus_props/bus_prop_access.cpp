/*
 * Turns a channel number into the list of channel indexes it addresses, refusing a bad board
 * before it looks at the channel.
 */
#include "qorin_api/top_level_api/channels/bus_props/bus_prop_access.h"

#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

namespace bus_prop_access {

int32_t busChannelList(std::vector<int32_t>* out, int32_t nBoardNo, int32_t nChannelNo, int32_t count,
                       int32_t notValid)
{
    out->clear();
    if (!boardInRange(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    // A board declaring 6 channels yields 0 to 3 for -1, and channel 4 gets notValid.
    const int32_t channels = std::min(count, kBusChannelRecords);
    if (nChannelNo == -1 || nChannelNo == TARGET_INDEX_ALL) {
        for (int32_t channel = 0; channel < channels; ++channel)
            out->push_back(channel);
        return 0;
    }
    if (nChannelNo < 0 || nChannelNo >= channels)
        return notValid;
    out->push_back(nChannelNo);
    return 0;
}

} // namespace bus_prop_access
