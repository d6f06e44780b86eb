#pragma once

// The process-wide analog self-test object: the executors of the checks and measurements that
// a client requests by writing a check property of an AI channel. Created and released with
// the driver; while it does not exist a request answers ERR_INTERNAL_ERROR.

#include "uni/singleton.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

enum class AiSelfTest : uint8_t {
    ThreeWireOffsetMeasurement,
    OffsetCompensationMeasurement,
    SelfJustage,
    ModeChecks,
    CompletionVoltageMeasurement,
    LineResistanceMeasurement,
};
inline constexpr size_t kAiSelfTestCount = 6;

// One executor: starts its check on the board and channel as the request gave them, group
// numbers (TARGET_BOARD_ALL, TARGET_INDEX_ALL, TARGET_INDEX_GROUP) included.
class IfAiSelfTestExecutor {
public:
    virtual ~IfAiSelfTestExecutor() = default;
    virtual int32_t perform(int32_t nBoardNo, int32_t nChannelNo) = 0;
};

class SelfTestAISingleton : public uni::Singleton<SelfTestAISingleton> {
    friend class uni::Singleton<SelfTestAISingleton>;

public:
    // Replaces the executor of a check; null puts the default back. Installed at start-up,
    // before the first request.
    void install(AiSelfTest test, std::shared_ptr<IfAiSelfTestExecutor> executor);
    IfAiSelfTestExecutor& executor(AiSelfTest test) const;

private:
    SelfTestAISingleton();

    std::array<std::shared_ptr<IfAiSelfTestExecutor>, kAiSelfTestCount> executors_;
};
