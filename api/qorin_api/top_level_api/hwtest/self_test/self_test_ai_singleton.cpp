#include "qorin_api/top_level_api/hwtest/self_test/self_test_ai_singleton.h"

#include "qorin_api/top_level_api/result_codes/api_error_code.h"

namespace {

// Stand-in of the executors not built yet (mode checks and offset measurements): every request
// and result query is refused.
class NotImplementedExecutor final : public IfAiSelfTestExecutor {
public:
    int32_t perform(int32_t, int32_t) override { return ERR_FUNCTION_NOT_IMPLEMENTED; }
    int32_t result(int32_t, int32_t, const std::string&, std::string&) override { return ERR_FUNCTION_NOT_IMPLEMENTED; }
};

} // namespace

SelfTestAISingleton::SelfTestAISingleton() : previous_(setAiSelfTests(this)) {}

SelfTestAISingleton::~SelfTestAISingleton()
{
    setAiSelfTests(previous_);
}

IfAiSelfTestExecutor& SelfTestAISingleton::executor(AiSelfTest test)
{
    static NotImplementedExecutor notImplemented;
    switch (test) {
    case AiSelfTest::SelfJustage: return selfJustageAI_;
    case AiSelfTest::ThreeWireOffsetMeasurement: return threeWireOffsetMeasurement_;
    default: return notImplemented;
    }
}

int32_t SelfTestAISingleton::performHWCheckAI(int32_t nBoardNo, int32_t nChannelNo, int32_t testType)
{
    return selfTestAI_.performHWCheckAI(nBoardNo, nChannelNo, testType);
}

int32_t SelfTestAISingleton::performHWCheckRangeAI(int32_t nBoardNo, int32_t nChannelNo, int32_t testType)
{
    return selfTestAI_.performHWCheckRangeAI(nBoardNo, nChannelNo, testType);
}
