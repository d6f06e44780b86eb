#pragma once

// The process-wide analog self-test object: it owns the executors of the checks and
// measurements a client requests through the AI channel properties, and registers itself for
// them while it exists. Created and released with the driver.

#include "qorin_api/top_level_api/hwtest/ai_self_tests.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_justage_ai.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_test_ai.h"
#include "qorin_api/top_level_api/hwtest/self_test/three_wire_offset_measurement.h"
#include "uni/singleton.h"

class SelfTestAISingleton final : public uni::Singleton<SelfTestAISingleton>, public IfAiSelfTests {
    friend class uni::Singleton<SelfTestAISingleton>;

public:
    ~SelfTestAISingleton() override;
    SelfTestAISingleton(const SelfTestAISingleton&) = delete;
    SelfTestAISingleton& operator=(const SelfTestAISingleton&) = delete;

    SelfTestAI& selfTestAI() { return selfTestAI_; }
    self_justage::SelfJustageAI& selfJustageAI() { return selfJustageAI_; }
    three_wire::ThreeWireOffsetMeasurement& threeWireOffsetMeasurement() { return threeWireOffsetMeasurement_; }

    // The mode checks and offset measurements answer ERR_FUNCTION_NOT_IMPLEMENTED until their
    // executors are built beside SelfTestAI.
    IfAiSelfTestExecutor& executor(AiSelfTest test) override;
    int32_t performHWCheckAI(int32_t nBoardNo, int32_t nChannelNo, int32_t testType) override;
    int32_t performHWCheckRangeAI(int32_t nBoardNo, int32_t nChannelNo, int32_t testType) override;

private:
    SelfTestAISingleton();

    SelfTestAI selfTestAI_;
    self_justage::SelfJustageAI selfJustageAI_;
    three_wire::ThreeWireOffsetMeasurement threeWireOffsetMeasurement_;
    IfAiSelfTests* previous_ = nullptr;
};
