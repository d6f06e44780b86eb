/*
 * Expands a board's reference channel number, or an all or group code, into a channel list by
 * giving the shared expander this family's count, group and error code.
 */
#include "qorin_api/top_level_api/channels/aref_props/aref_channel_index_list.h"

#include "qorin_api/top_level_api/parameters/param_text/channel_index_list.h"
#include "qorin_api/model/result_codes/api_error_code.h"

int32_t GetARefChannelIndexList(std::vector<int32_t>* out, int32_t nBoardNo, int32_t nChannelNo)
{
    return expandChannelIndexList(out, nBoardNo, nChannelNo, &QorinChannelCounts::aref,
                                  &QorinDeviceRecord::m_aref_group, ERR_AREF_CHANNEL_NOT_VALID);
}
