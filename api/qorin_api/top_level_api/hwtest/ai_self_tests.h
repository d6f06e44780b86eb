#pragma once

// What the AI channel properties ask of the analog self-test object: the checks and
// measurements that a client requests by writing a check property of an AI channel. The object
// (hwtest/self_test/) sits above the properties; it registers itself here while it exists.

#include <cstddef>
#include <cstdint>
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

class IfAiSelfTests {
public:
    virtual ~IfAiSelfTests() = default;
    virtual IfAiSelfTestExecutor& executor(AiSelfTest test) = 0;
    // The AI hardware checks of a test type (1 standard, 2 factory, 3 excitation, 4 high-speed
    // IEPE), and the range check (1, 2).
    virtual int32_t performHWCheckAI(int32_t nBoardNo, int32_t nChannelNo, int32_t testType) = 0;
    virtual int32_t performHWCheckRangeAI(int32_t nBoardNo, int32_t nChannelNo, int32_t testType) = 0;
};

// Registers the object (nullptr: none) and answers the previous one. The driver's start-up and
// shutdown do it while no export runs.
IfAiSelfTests* setAiSelfTests(IfAiSelfTests* object);
// The registered object; nullptr while none exists.
IfAiSelfTests* aiSelfTests();
// The same; throws std::runtime_error "Singleton not instantiated" while none exists.
IfAiSelfTests& requireAiSelfTests();
