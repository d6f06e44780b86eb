/*
 * Runs the requested self test on one AI channel, or answers ERR_INTERNAL_ERROR while no self-test
 * singleton exists to supply its executor.
 */
#include "qorin_api/top_level_api/ai_props/ai_self_test_requests.h"

#include "qorin_api/top_level_api/result_codes/api_error_code.h"

int32_t RequestAiSelfTest(AiSelfTest test, int32_t nBoardNo, int32_t nChannelNo)
{
    if (!SelfTestAISingleton::hasInstance())
        return ERR_INTERNAL_ERROR;
    return SelfTestAISingleton::instance()->executor(test).perform(nBoardNo, nChannelNo);
}
