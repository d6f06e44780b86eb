#include "qorin_api/top_level_api/hwtest/self_test_ai.h"

#include "qorin_api/top_level_api/result_codes/api_error_code.h"

namespace {

// Stand-in: answers every request until the self-measurement, mode-check and self-adjustment
// executors in hwtest/ are installed.
class NotImplementedExecutor final : public IfAiSelfTestExecutor {
public:
    int32_t perform(int32_t, int32_t) override { return ERR_FUNCTION_NOT_IMPLEMENTED; }
};

const std::shared_ptr<IfAiSelfTestExecutor>& notImplemented()
{
    static const std::shared_ptr<IfAiSelfTestExecutor> executor = std::make_shared<NotImplementedExecutor>();
    return executor;
}

} // namespace

SelfTestAISingleton::SelfTestAISingleton()
{
    executors_.fill(notImplemented());
}

void SelfTestAISingleton::install(AiSelfTest test, std::shared_ptr<IfAiSelfTestExecutor> executor)
{
    executors_.at(static_cast<size_t>(test)) = executor != nullptr ? std::move(executor) : notImplemented();
}

IfAiSelfTestExecutor& SelfTestAISingleton::executor(AiSelfTest test) const
{
    return *executors_.at(static_cast<size_t>(test));
}
