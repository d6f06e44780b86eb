#include "qorin_api/top_level_api/channels/ai_props/ai_shunt_update.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"

int32_t updateChannelShunt(uni::log::TraceScopeBase& qorinTraceScope, const QorinBoard& board,
                           tagBOARD_AI_CHANNEL_PROP& stored)
{
    const auto backends = board.getBackends();
    const auto updater = backends != nullptr ? backends->getChannelUpdateAI() : nullptr;
    if (updater == nullptr)
        return 0;
    const int result = updater->updateShuntResistance(stored);
    if (result < 0)
        QORIN_LOG_WARNING("{}", LookupErrorConstantText(result));
    else if (result > 0)
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(result));
    return result;
}
