#include "qorin_api/top_level_api/hwtest/self_test_ai.h"

#include "qorin_api/top_level_api/result_codes/api_error_code.h"

namespace {

// Stand-in: answers every request and result query until the self-measurement, mode-check and
// self-adjustment executors in hwtest/ are installed.
class NotImplementedExecutor final : public IfAiSelfTestExecutor {
public:
    int32_t perform(int32_t, int32_t) override { return ERR_FUNCTION_NOT_IMPLEMENTED; }
    int32_t result(int32_t, int32_t, const std::string&, std::string&) override { return ERR_FUNCTION_NOT_IMPLEMENTED; }
};

// Stand-in until the AI hardware checks in hwtest/ are installed: no range test ever runs.
class NotImplementedHardwareCheck final : public IfAiHardwareCheck {
public:
    int32_t performHWCheckAI(int32_t, int32_t, int32_t) override { return ERR_FUNCTION_NOT_IMPLEMENTED; }
    int32_t performHWCheckRangeAI(int32_t, int32_t, int32_t) override { return ERR_FUNCTION_NOT_IMPLEMENTED; }
    bool allTestsFinished(int32_t) override { return true; }
    Scalar getEstimatedDuration(int32_t) override { return {0.0f, UNIT_INVALID}; }
};

const std::shared_ptr<IfAiSelfTestExecutor>& notImplemented()
{
    static const std::shared_ptr<IfAiSelfTestExecutor> executor = std::make_shared<NotImplementedExecutor>();
    return executor;
}

const std::shared_ptr<IfAiHardwareCheck>& hardwareCheckNotImplemented()
{
    static const std::shared_ptr<IfAiHardwareCheck> check = std::make_shared<NotImplementedHardwareCheck>();
    return check;
}

} // namespace

SelfTestAISingleton::SelfTestAISingleton()
{
    executors_.fill(notImplemented());
    hardwareCheck_ = hardwareCheckNotImplemented();
}

void SelfTestAISingleton::install(AiSelfTest test, std::shared_ptr<IfAiSelfTestExecutor> executor)
{
    executors_.at(static_cast<size_t>(test)) = executor != nullptr ? std::move(executor) : notImplemented();
}

IfAiSelfTestExecutor& SelfTestAISingleton::executor(AiSelfTest test) const
{
    return *executors_.at(static_cast<size_t>(test));
}

void SelfTestAISingleton::installHardwareCheck(std::shared_ptr<IfAiHardwareCheck> check)
{
    hardwareCheck_ = check != nullptr ? std::move(check) : hardwareCheckNotImplemented();
}

IfAiHardwareCheck& SelfTestAISingleton::hardwareCheck() const
{
    return *hardwareCheck_;
}
