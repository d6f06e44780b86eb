#pragma once

#include "qorin_api/top_level_api/hwtest/self_test_ai.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qn_testing {

// One engine call as the engine got it: board, channel, the test type or kind or duration
// where the call has one (else 0), and the target name of a result query.
struct AiCheckCall {
    int32_t board;
    int32_t channel;
    int32_t argument = 0;
    std::string target = {};
    bool operator==(const AiCheckCall&) const = default;
};

// An executor of the analog self-test object that records each request and result query and
// answers `result`; a query writes `document`.
class FakeAiSelfTestExecutor : public IfAiSelfTestExecutor {
public:
    using Call = AiCheckCall;

    int32_t perform(int32_t nBoardNo, int32_t nChannelNo) override
    {
        calls.push_back({nBoardNo, nChannelNo});
        return answer;
    }
    int32_t result(int32_t nBoardNo, int32_t nChannelNo, const std::string& target, std::string& sval) override
    {
        queries.push_back({nBoardNo, nChannelNo, 0, target});
        sval = document;
        return answer;
    }

    std::vector<Call> calls;
    std::vector<Call> queries;
    int32_t answer = 0;
    std::string document = "<Result/>";
};

class FakeAiHardwareCheck : public IfAiHardwareCheck {
public:
    int32_t performHWCheckAI(int32_t nBoardNo, int32_t nChannelNo, int32_t testType) override
    {
        checks.push_back({nBoardNo, nChannelNo, testType});
        return answer;
    }
    int32_t performHWCheckRangeAI(int32_t nBoardNo, int32_t nChannelNo, int32_t testType) override
    {
        rangeChecks.push_back({nBoardNo, nChannelNo, testType});
        return answer;
    }
    bool allTestsFinished(int32_t nBoardNo) override
    {
        finishedQueries.push_back(nBoardNo);
        return finished;
    }
    Scalar getEstimatedDuration(int32_t) override { return estimatedDuration; }

    std::vector<AiCheckCall> checks, rangeChecks;
    std::vector<int32_t> finishedQueries;
    int32_t answer = 0;
    bool finished = true;
    Scalar estimatedDuration {0.0f, UNIT_INVALID};
};

// Creates the self-test object for a test, installs a fake executor for every check and a
// fake hardware check, and releases the object afterwards.
class ScopedAiSelfTest {
public:
    ScopedAiSelfTest() : hardware(std::make_shared<FakeAiHardwareCheck>())
    {
        SelfTestAISingleton::CreateInstance();
        for (size_t i = 0; i < kAiSelfTestCount; ++i) {
            fakes[i] = std::make_shared<FakeAiSelfTestExecutor>();
            SelfTestAISingleton::instance()->install(static_cast<AiSelfTest>(i), fakes[i]);
        }
        SelfTestAISingleton::instance()->installHardwareCheck(hardware);
    }
    ~ScopedAiSelfTest() { SelfTestAISingleton::DestroyInstance(); }
    ScopedAiSelfTest(const ScopedAiSelfTest&) = delete;
    ScopedAiSelfTest& operator=(const ScopedAiSelfTest&) = delete;

    FakeAiSelfTestExecutor& fake(AiSelfTest test) { return *fakes[static_cast<size_t>(test)]; }

    std::shared_ptr<FakeAiSelfTestExecutor> fakes[kAiSelfTestCount];
    std::shared_ptr<FakeAiHardwareCheck> hardware;
};

} // namespace qn_testing
