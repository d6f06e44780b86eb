/*
 * Forwards each read of a check result to the engine object that holds it and returns that
 * object's code and text unaltered.
 */
#include "qorin_api/top_level_api/channels/ai_props/ai_check_results.h"

#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/hwtest/balance_checks.h"
#include "qorin_api/top_level_api/hwtest/hardware_check_reports.h"

int32_t AiBalanceCheckResult(BalanceCheckKind kind, int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    IfBalanceChecks* checks = balanceChecks();
    return checks != nullptr ? checks->getBalanceCheckResults(nBoardNo, nChannelNo, kind, sval) : ERR_INTERNAL_ERROR;
}

int32_t AiHardwareCheckResult(AiHardwareCheck check, int32_t nBoardNo, int32_t nChannelNo, const std::string& target,
                              std::string& sval)
{
    // The reports come as a reference, so this path has no missing-object answer of its own,
    // unlike the balance checks above.
    IfHardwareCheckReports& reports = hardwareCheckReports();
    return check == AiHardwareCheck::Range ? reports.GetHWCheckRangeResult(nBoardNo, nChannelNo, target, sval)
                                           : reports.GetHardwareCheck(nBoardNo, nChannelNo, target, sval);
}

int32_t AiSelfTestResult(AiSelfTest test, int32_t nBoardNo, int32_t nChannelNo, const std::string& target,
                         std::string& sval)
{
    // RequestAiHardwareCheck tests aiSelfTests() for null, but here absence leaves as an
    // exception, which callers have to expect.
    return requireAiSelfTests().executor(test).result(nBoardNo, nChannelNo, target, sval);
}
