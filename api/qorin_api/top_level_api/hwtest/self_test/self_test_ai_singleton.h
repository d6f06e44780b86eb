#pragma once

// The process-wide analog self-test object: it owns the executors of the checks and
// measurements a client requests through the AI channel properties, and registers itself for
// them while it exists. Created and released with the driver.

#include "qorin_api/top_level_api/hwtest/ai_self_tests.h"
#include "qorin_api/top_level_api/hwtest/self_test/mode_checks_ai.h"
#include "qorin_api/top_level_api/hwtest/self_test/offset_compensation_measurement.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_test_ai.h"
#include "uni/singleton.h"

class SelfTestAISingleton final : public uni::Singleton<SelfTestAISingleton>, public IfAiSelfTests {
    friend class uni::Singleton<SelfTestAISingleton>;

public:
    ~SelfTestAISingleton() override;
    SelfTestAISingleton(const SelfTestAISingleton&) = delete;
    SelfTestAISingleton& operator=(const SelfTestAISingleton&) = delete;

    SelfTestAI& selfTestAI() { return selfTestAI_; }
    ModeChecksAI& modeChecksAI() { return modeChecksAI_; }
    CompletionVoltageMeasurement& completionVoltageMeasurement() { return completionVoltageMeasurement_; }
    LineResistanceMeasurement& lineResistanceMeasurement() { return lineResistanceMeasurement_; }
    OffsetCompensationMeasurement& offsetCompensationMeasurement() { return offsetCompensationMeasurement_; }

    // The self-adjustment and the three-wire measurement answer ERR_FUNCTION_NOT_IMPLEMENTED
    // until their executors are built beside SelfTestAI.
    IfAiSelfTestExecutor& executor(AiSelfTest test) override;
    int32_t performHWCheckAI(int32_t nBoardNo, int32_t nChannelNo, int32_t testType) override;
    int32_t performHWCheckRangeAI(int32_t nBoardNo, int32_t nChannelNo, int32_t testType) override;

private:
    SelfTestAISingleton();

    SelfTestAI selfTestAI_;
    ModeChecksAI modeChecksAI_;
    CompletionVoltageMeasurement completionVoltageMeasurement_;
    LineResistanceMeasurement lineResistanceMeasurement_;
    OffsetCompensationMeasurement offsetCompensationMeasurement_;
    IfAiSelfTests* previous_ = nullptr;
};
