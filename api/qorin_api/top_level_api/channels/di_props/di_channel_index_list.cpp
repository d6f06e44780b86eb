#include "qorin_api/top_level_api/channels/di_props/di_channel_index_list.h"

#include "qorin_api/top_level_api/parameters/param_text/channel_index_list.h"
#include "qorin_api/model/result_codes/api_error_code.h"

int32_t GetDIChannelIndexList(std::vector<int32_t>* out, int32_t nBoardNo, int32_t nChannelNo)
{
    return expandChannelIndexList(out, nBoardNo, nChannelNo, &QorinChannelCounts::dio, &QorinDeviceRecord::m_di_group,
                                  ERR_DI_CHANNEL_NOT_VALID);
}
