#pragma once

#include "qorin_api/top_level_api/hwtest/ai_self_tests.h"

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

// Registers a fake analog self-test object for a test: a fake executor for every check, and
// the hardware checks' requests recorded and answered with `answer`; the previous object is
// registered again afterwards.
class ScopedAiSelfTest final : public IfAiSelfTests {
public:
    ScopedAiSelfTest()
    {
        for (auto& fake : fakes)
            fake = std::make_shared<FakeAiSelfTestExecutor>();
        previous_ = setAiSelfTests(this);
    }
    ~ScopedAiSelfTest() override { setAiSelfTests(previous_); }
    ScopedAiSelfTest(const ScopedAiSelfTest&) = delete;
    ScopedAiSelfTest& operator=(const ScopedAiSelfTest&) = delete;

    IfAiSelfTestExecutor& executor(AiSelfTest test) override { return fake(test); }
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

    FakeAiSelfTestExecutor& fake(AiSelfTest test) { return *fakes[static_cast<size_t>(test)]; }

    std::shared_ptr<FakeAiSelfTestExecutor> fakes[kAiSelfTestCount];
    std::vector<AiCheckCall> checks, rangeChecks;
    int32_t answer = 0;

private:
    IfAiSelfTests* previous_ = nullptr;
};

} // namespace qn_testing
