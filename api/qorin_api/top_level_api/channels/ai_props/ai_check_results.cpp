#include "qorin_api/top_level_api/channels/ai_props/ai_check_results.h"

#include "qorin_api/top_level_api/channels/ai_props/ai_trace_items.h"
#include "qorin_api/top_level_api/hwtest/ai_self_tests.h"
#include "qorin_api/top_level_api/hwtest/balance_checks.h"
#include "qorin_api/top_level_api/hwtest/hardware_check_reports.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace ai_check_results {

// The self-test object's executor; throws "Singleton not instantiated" without the object.
IfAiSelfTestExecutor& executor(AiSelfTest test)
{
    return requireAiSelfTests().executor(test);
}

int32_t balanceResult(int32_t nBoardNo, int32_t nChannelNo, BalanceCheckKind kind, std::string& sval)
{
    IfBalanceChecks* checks = balanceChecks();
    return checks != nullptr ? checks->getBalanceCheckResults(nBoardNo, nChannelNo, kind, sval) : ERR_INTERNAL_ERROR;
}

int32_t modeCheckResult(AiSelfTest test, int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    return executor(test).result(nBoardNo, nChannelNo, std::string(), sval);
}

} // namespace ai_check_results

int32_t GetSensorOffsetTest_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    using namespace ai_check_results;
    QORIN_AI_TRACE(listK, 3, nBoardNo, nChannelNo, sval);
    return balanceResult(nBoardNo, nChannelNo, BalanceCheckKind::SensorOffset, sval);
}

int32_t GetAmplifierOffsetTest_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    using namespace ai_check_results;
    QORIN_AI_TRACE(listK, 3, nBoardNo, nChannelNo, sval);
    return balanceResult(nBoardNo, nChannelNo, BalanceCheckKind::AmplifierOffset, sval);
}

int32_t GetChannelAIModeCheck_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    using namespace ai_check_results;
    QORIN_AI_TRACE(listK, 3, nBoardNo, nChannelNo, sval);
    return modeCheckResult(AiSelfTest::ModeChecks, nBoardNo, nChannelNo, sval);
}

int32_t GetChannelAICompletionVoltageMeasurement_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    using namespace ai_check_results;
    QORIN_AI_TRACE(listK, 3, nBoardNo, nChannelNo, sval);
    return modeCheckResult(AiSelfTest::CompletionVoltageMeasurement, nBoardNo, nChannelNo, sval);
}

int32_t GetChannelAILineResitance_Str(int32_t nBoardNo, int32_t nChannelNo, std::string& sval)
{
    using namespace ai_check_results;
    QORIN_AI_TRACE(listK, 3, nBoardNo, nChannelNo, sval);
    return modeCheckResult(AiSelfTest::LineResistanceMeasurement, nBoardNo, nChannelNo, sval);
}

int32_t GetChannelAIHardwareCheck_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& pcItem,
                                      std::string& sval)
{
    using namespace ai_check_results;
    QORIN_AI_TRACE(listL, 4, Target.nNo, SubTarget.nNo, pcItem.c_str(), sval);
    return hardwareCheckReports().GetHardwareCheck(Target.nNo, SubTarget.nNo, SubTarget.written, sval);
}

int32_t GetChannelAIHardwareCheckRange_Str(const TargetPart& Target, const TargetPart& SubTarget,
                                           const std::string& pcItem, std::string& sval)
{
    using namespace ai_check_results;
    QORIN_AI_TRACE(listL, 4, Target.nNo, SubTarget.nNo, pcItem.c_str(), sval);
    return hardwareCheckReports().GetHWCheckRangeResult(Target.nNo, SubTarget.nNo, SubTarget.written, sval);
}

int32_t GetChannelAISelfJustage_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& pcItem,
                                    std::string& sval)
{
    using namespace ai_check_results;
    QORIN_AI_TRACE(listL, 4, Target.nNo, SubTarget.nNo, pcItem.c_str(), sval);
    return executor(AiSelfTest::SelfJustage).result(Target.nNo, SubTarget.nNo, SubTarget.written, sval);
}

int32_t GetChannelAIThreeWireInternalLineResistance_Str(const TargetPart& Target, const TargetPart& SubTarget,
                                                        const std::string& pcItem, std::string& sval)
{
    using namespace ai_check_results;
    QORIN_AI_TRACE(listL, 4, Target.nNo, SubTarget.nNo, pcItem.c_str(), sval);
    if (aiSelfTests() == nullptr)
        return ERR_INTERNAL_ERROR;
    return executor(AiSelfTest::ThreeWireOffsetMeasurement).result(Target.nNo, SubTarget.nNo, SubTarget.written, sval);
}

int32_t GetChannelAIOffsetCompensationMeasurement_Str(const TargetPart& Target, const TargetPart& SubTarget,
                                                      const std::string& pcItem, std::string& sval)
{
    using namespace ai_check_results;
    QORIN_AI_TRACE(listL, 4, Target.nNo, SubTarget.nNo, pcItem.c_str(), sval);
    if (aiSelfTests() == nullptr)
        return ERR_INTERNAL_ERROR;
    return executor(AiSelfTest::OffsetCompensationMeasurement)
        .result(Target.nNo, SubTarget.nNo, SubTarget.written, sval);
}
