/*
 * Maps each self-test selector to an object that can start the test and fetch its result.
 * Measurements with differing call signatures are wrapped in ExecutorEntry, while two members
 * already implement the interface and are returned directly. The wrappers are function-local
 * statics that look the singleton up on each call, so they hold no pointer to a particular
 * instance. Construction registers the object as the provider of the AI self-tests, and
 * destruction puts the former provider back.
 */
#include "qorin_api/top_level_api/hwtest/self_test/self_test_ai_singleton.h"

#include "qorin_api/model/result_codes/api_error_code.h"

namespace {

// The answer to a selector beyond the checks: every request and result query is refused.
class NotImplementedExecutor final : public IfAiSelfTestExecutor {
public:
    int32_t perform(int32_t, int32_t) override { return ERR_FUNCTION_NOT_IMPLEMENTED; }
    int32_t result(int32_t, int32_t, const std::string&, std::string&) override { return ERR_FUNCTION_NOT_IMPLEMENTED; }
};

// A check property's request and answer, as the object's executor and its result getter give
// them.
class ExecutorEntry final : public IfAiSelfTestExecutor {
public:
    using Perform = int32_t (*)(int32_t, int32_t);
    using Result = int32_t (*)(int32_t, int32_t, const std::string&, std::string&);

    // Takes plain function pointers, so only lambdas without captures fit; whatever they need has
    // to be reached through self() or the arguments.
    ExecutorEntry(Perform perform, Result result) : perform_(perform), result_(result) {}
    int32_t perform(int32_t nBoardNo, int32_t nChannelNo) override { return perform_(nBoardNo, nChannelNo); }
    int32_t result(int32_t nBoardNo, int32_t nChannelNo, const std::string& target, std::string& sval) override
    {
        return result_(nBoardNo, nChannelNo, target, sval);
    }

private:
    Perform perform_;
    Result result_;
};

SelfTestAISingleton& self()
{
    return *SelfTestAISingleton::instance();
}

} // namespace

// setAiSelfTests returns the provider registered so far, which is kept for the destructor.
SelfTestAISingleton::SelfTestAISingleton() : previous_(setAiSelfTests(this)) {}

// The body runs before the members are destroyed, so the registration no longer points here when
// the executors go away. Because the former provider is put back, nested registrations have to end
// in reverse order.
SelfTestAISingleton::~SelfTestAISingleton()
{
    setAiSelfTests(previous_);
}

// The returned reference is to a static wrapper or to a member. A member's reference ends with
// this object, so callers should fetch it anew rather than keep it across a release of the driver.
IfAiSelfTestExecutor& SelfTestAISingleton::executor(AiSelfTest test)
{
    static NotImplementedExecutor notImplemented;
    // The unnamed string parameter is the target: this result has no use for it, and neither have
    // the next two. Only the offset compensation passes it on, as a selector.
    static ExecutorEntry modeChecks([](int32_t b, int32_t c) { return self().modeChecksAI().performModeChecks(b, c); },
                                    [](int32_t b, int32_t c, const std::string&, std::string& sval) {
                                        return GetModeCheckResult(b, c, sval);
                                    });
    static ExecutorEntry completionVoltage(
        [](int32_t b, int32_t c) { return self().completionVoltageMeasurement().performModeChecks(b, c); },
        [](int32_t b, int32_t c, const std::string&, std::string& sval) {
            return GetCompletionVoltageMeasurementResult(b, c, sval);
        });
    static ExecutorEntry lineResistance(
        [](int32_t b, int32_t c) { return self().lineResistanceMeasurement().performModeChecks(b, c); },
        [](int32_t b, int32_t c, const std::string&, std::string& sval) {
            return GetLineResistaneMeasurementResult(b, c, sval);
        });
    static ExecutorEntry offsetCompensation(
        [](int32_t b, int32_t c) { return self().offsetCompensationMeasurement().performMeasurement(b, c); },
        [](int32_t b, int32_t c, const std::string& selector, std::string& sval) {
            return GetOffsetCompensationResult(self().offsetCompensationMeasurement(), b, c, selector, sval);
        });
    switch (test) {
    case AiSelfTest::ModeChecks: return modeChecks;
    case AiSelfTest::CompletionVoltageMeasurement: return completionVoltage;
    case AiSelfTest::LineResistanceMeasurement: return lineResistance;
    case AiSelfTest::OffsetCompensationMeasurement: return offsetCompensation;
    case AiSelfTest::SelfJustage: return selfJustageAI_;
    case AiSelfTest::ThreeWireOffsetMeasurement: return threeWireOffsetMeasurement_;
    // Catches every selector without a case, so a newly added enum value is refused until it gets
    // its own line here.
    default: return notImplemented;
    }
}

// The hardware checks bypass executor() because they need a test type, for which perform(board,
// channel) has no room.
int32_t SelfTestAISingleton::performHWCheckAI(int32_t nBoardNo, int32_t nChannelNo, int32_t testType)
{
    return selfTestAI_.performHWCheckAI(nBoardNo, nChannelNo, testType);
}

int32_t SelfTestAISingleton::performHWCheckRangeAI(int32_t nBoardNo, int32_t nChannelNo, int32_t testType)
{
    return selfTestAI_.performHWCheckRangeAI(nBoardNo, nChannelNo, testType);
}
