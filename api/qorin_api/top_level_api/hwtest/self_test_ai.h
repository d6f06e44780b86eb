#pragma once

// The process-wide analog self-test object: the executors of the checks and measurements that
// a client requests by writing a check property of an AI channel. Created and released with
// the driver; while it does not exist a request answers ERR_INTERNAL_ERROR.

#include "qorin_api/units/scalar.h"
#include "uni/singleton.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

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
// numbers (TARGET_BOARD_ALL, TARGET_INDEX_ALL, TARGET_INDEX_GROUP) included, and writes the
// check's result document as XML text. `target` is the name of the channel level of the
// property's target; executors that do not need it ignore it.
class IfAiSelfTestExecutor {
public:
    virtual ~IfAiSelfTestExecutor() = default;
    virtual int32_t perform(int32_t nBoardNo, int32_t nChannelNo) = 0;
    virtual int32_t result(int32_t nBoardNo, int32_t nChannelNo, const std::string& target, std::string& sval) = 0;
};

// The AI hardware checks: the checks of a test type (1 standard, 2 factory, 3 excitation,
// 4 high-speed IEPE) taken from the board's check description, and the range check (1, 2);
// the report of the range check asks whether a board's range tests have finished and, while
// they run, how long they still take.
class IfAiHardwareCheck {
public:
    virtual ~IfAiHardwareCheck() = default;
    virtual int32_t performHWCheckAI(int32_t nBoardNo, int32_t nChannelNo, int32_t testType) = 0;
    virtual int32_t performHWCheckRangeAI(int32_t nBoardNo, int32_t nChannelNo, int32_t testType) = 0;
    virtual bool allTestsFinished(int32_t nBoardNo) = 0;
    virtual Scalar getEstimatedDuration(int32_t nBoardNo) = 0; // in milliseconds
};

class SelfTestAISingleton : public uni::Singleton<SelfTestAISingleton> {
    friend class uni::Singleton<SelfTestAISingleton>;

public:
    // Replaces the executor of a check; null puts the default back. Installed at start-up,
    // before the first request.
    void install(AiSelfTest test, std::shared_ptr<IfAiSelfTestExecutor> executor);
    IfAiSelfTestExecutor& executor(AiSelfTest test) const;
    void installHardwareCheck(std::shared_ptr<IfAiHardwareCheck> check);
    IfAiHardwareCheck& hardwareCheck() const;

private:
    SelfTestAISingleton();

    std::array<std::shared_ptr<IfAiSelfTestExecutor>, kAiSelfTestCount> executors_;
    std::shared_ptr<IfAiHardwareCheck> hardwareCheck_;
};
