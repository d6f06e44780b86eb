#include "qorin_api/top_level_api/services/board_info/board_features.h"

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/services/board_info/board_info_trace.h"
#include "qorin_api/top_level_api/services/board_info/board_number.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace board_features {

int answerCount(int nBoardNo, std::string& sval, int32_t QorinChannelCounts::*count)
{
    if (isOutsideBoardTable(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    sval = std::to_string(static_cast<uint32_t>(deviceRecord(nBoardNo)->m_channel_counts.*count));
    return 0;
}

} // namespace board_features

using board_features::answerCount;

int GetBoardFeaturesAIChannels_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return answerCount(nBoardNo, sval, &QorinChannelCounts::ai);
}

int GetBoardFeaturesCNTChannels_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return answerCount(nBoardNo, sval, &QorinChannelCounts::cnt);
}

int GetBoardFeaturesDIChannels_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return answerCount(nBoardNo, sval, &QorinChannelCounts::dio);
}

int GetBoardFeaturesBoardCntChannels_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return answerCount(nBoardNo, sval, &QorinChannelCounts::boardCnt);
}

int GetBoardFeaturesCANChannels_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return answerCount(nBoardNo, sval, &QorinChannelCounts::can);
}

int boardCntEffectiveThreshold(int nBoardNo, float& out)
{
    if (isOutsideBoardTable(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    const QorinCounterChannelBlock& channel = deviceRecord(nBoardNo)->m_board_counters[0];
    out = channel.Threshold > channel.ReTrigger ? channel.Threshold : 2.0F * channel.ReTrigger;
    return 0;
}
