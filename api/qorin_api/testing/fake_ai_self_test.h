#pragma once

#include "qorin_api/top_level_api/hwtest/self_test_ai.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qn_testing {

// An executor of the analog self-test object that records each request (board and channel as
// it got them) and answers `result`.
class FakeAiSelfTestExecutor : public IfAiSelfTestExecutor {
public:
    struct Call {
        int32_t board;
        int32_t channel;
        bool operator==(const Call&) const = default;
    };

    int32_t perform(int32_t nBoardNo, int32_t nChannelNo) override
    {
        calls.push_back({nBoardNo, nChannelNo});
        return result;
    }

    std::vector<Call> calls;
    int32_t result = 0;
};

// Creates the self-test object for a test, installs a fake executor for every check and
// releases the object afterwards.
class ScopedAiSelfTest {
public:
    ScopedAiSelfTest()
    {
        SelfTestAISingleton::CreateInstance();
        for (size_t i = 0; i < kAiSelfTestCount; ++i) {
            fakes[i] = std::make_shared<FakeAiSelfTestExecutor>();
            SelfTestAISingleton::instance()->install(static_cast<AiSelfTest>(i), fakes[i]);
        }
    }
    ~ScopedAiSelfTest() { SelfTestAISingleton::DestroyInstance(); }
    ScopedAiSelfTest(const ScopedAiSelfTest&) = delete;
    ScopedAiSelfTest& operator=(const ScopedAiSelfTest&) = delete;

    FakeAiSelfTestExecutor& fake(AiSelfTest test) { return *fakes[static_cast<size_t>(test)]; }

    std::shared_ptr<FakeAiSelfTestExecutor> fakes[kAiSelfTestCount];
};

} // namespace qn_testing
