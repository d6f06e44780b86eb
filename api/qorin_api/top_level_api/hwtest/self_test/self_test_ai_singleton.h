/*
 * Holds the executors by value and offers them in two ways: typed accessors for code that needs
 * the concrete class, and the interface functions for requests that arrive by selector or test
 * type. All executors share the lifetime of this one object, so a reference from an accessor is
 * valid only until its release.
 */
#pragma once

// The process-wide analog self-test object: it owns the executors of the checks and
// measurements a client requests through the AI channel properties, and registers itself for
// them while it exists. Created and released with the driver.

#include "qorin_api/top_level_api/hwtest/ai_self_tests.h"
#include "qorin_api/top_level_api/hwtest/self_test/mode_checks_ai.h"
#include "qorin_api/top_level_api/hwtest/self_test/offset_compensation_measurement.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_justage_ai.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_test_ai.h"
#include "qorin_api/top_level_api/hwtest/self_test/three_wire_offset_measurement.h"
#include "uni/singleton.h"

class SelfTestAISingleton final : public uni::Singleton<SelfTestAISingleton>, public IfAiSelfTests {
    // Lets the singleton template reach the private constructor, so that no one else can create a
    // second instance.
    friend class uni::Singleton<SelfTestAISingleton>;

public:
    ~SelfTestAISingleton() override;
    // Copying is ruled out because the object's own address is registered as the provider; a copy
    // would take over previous_ and undo the registration a second time.
    SelfTestAISingleton(const SelfTestAISingleton&) = delete;
    SelfTestAISingleton& operator=(const SelfTestAISingleton&) = delete;

    SelfTestAI& selfTestAI() { return selfTestAI_; }
    ModeChecksAI& modeChecksAI() { return modeChecksAI_; }
    CompletionVoltageMeasurement& completionVoltageMeasurement() { return completionVoltageMeasurement_; }
    LineResistanceMeasurement& lineResistanceMeasurement() { return lineResistanceMeasurement_; }
    OffsetCompensationMeasurement& offsetCompensationMeasurement() { return offsetCompensationMeasurement_; }
    self_justage::SelfJustageAI& selfJustageAI() { return selfJustageAI_; }
    three_wire::ThreeWireOffsetMeasurement& threeWireOffsetMeasurement() { return threeWireOffsetMeasurement_; }

    // A selector beyond the checks answers ERR_FUNCTION_NOT_IMPLEMENTED.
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
    self_justage::SelfJustageAI selfJustageAI_;
    three_wire::ThreeWireOffsetMeasurement threeWireOffsetMeasurement_;
    // The provider that was registered before this one. Declared last on purpose of order: members
    // are initialised in declaration order, so the registration in its initialiser happens when
    // the executors above are already built.
    IfAiSelfTests* previous_ = nullptr;
};
