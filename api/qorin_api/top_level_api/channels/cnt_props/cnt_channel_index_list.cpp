/*
 * Turns a channel number or keyword into the list of counters or board counters it addresses, by
 * one shared expansion that is told which count, which stored group and which error code to use.
 */
#include "qorin_api/top_level_api/channels/cnt_props/cnt_channel_index_list.h"

#include "qorin_api/top_level_api/channels/cnt_props/bd_cnt_prop_table.h"
#include "qorin_api/top_level_api/parameters/param_text/channel_index_list.h"
#include "qorin_api/model/result_codes/api_error_code.h"

int32_t GetCntChannelIndexList(std::vector<int32_t>* out, int32_t nBoardNo, int32_t nChannelNo)
{
    return expandChannelIndexList(out, nBoardNo, nChannelNo, &QorinChannelCounts::cnt, &QorinDeviceRecord::m_cnt_group,
                                  ERR_CNT_CHANNEL_NOT_VALID);
}

// The count, group and error code must belong to the same channel type; a mixed set would compile,
// as the member pointers do not tell the two types apart by themselves.
int32_t GetBdCntChannelIndexList(std::vector<int32_t>* out, int32_t nBoardNo, int32_t nChannelNo)
{
    return expandChannelIndexList(out, nBoardNo, nChannelNo, &QorinChannelCounts::boardCnt,
                                  &QorinDeviceRecord::m_board_cnt_group, ERR_BOARDCNT_CHANNEL_NOT_VALID);
}
