#include "qorin_api/top_level_api/channels/ai_props/ai_self_test_requests.h"

#include "qorin_api/model/result_codes/api_error_code.h"

int32_t RequestAiSelfTest(AiSelfTest test, int32_t nBoardNo, int32_t nChannelNo)
{
    IfAiSelfTests* selfTests = aiSelfTests();
    if (selfTests == nullptr)
        return ERR_INTERNAL_ERROR;
    return selfTests->executor(test).perform(nBoardNo, nChannelNo);
}
