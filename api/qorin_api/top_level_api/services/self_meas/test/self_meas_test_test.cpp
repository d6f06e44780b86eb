#include "qorin_api/top_level_api/services/self_meas/hw_checks_ai_test.h"

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace self_meas_test_test {

constexpr int32_t kVolt = 0x00010000;
constexpr int32_t kPercent = 0x00090000;

Scalar volts(float value)
{
    return {value, kVolt};
}

TEST(SelfMeasTestState, TextsOfTheStates)
{
    const std::vector<std::pair<int32_t, std::pair<std::string, std::string>>> table = {
        {0, {"", "eTR_Empty"}},
        {2, {"InProgress", "eTR_InProgressy"}},
        {4, {"True", "eTR_Success"}},
        {8, {"HardwareError", "eTR_MeasError"}},
        {9, {"HardwareError", "eTR_HardwareError"}},
        {11, {"False", "eTR_Failure"}},
        {12, {"Unknown TestState: 12", "Unknwon TestState: 12"}},
        {-1, {"Unknown TestState: -1", "Unknwon TestState: -1"}},
    };
    for (const auto& [state, texts] : table) {
        EXPECT_EQ(TestStateToString(state), texts.first) << state;
        EXPECT_EQ(TestStateName(state), texts.second) << state;
    }
}

TEST(SelfMeasTestState, SetStateTakesOnlyTheGuardedStatesButAlwaysTheCode)
{
    HWChecksAITestTest step(2, 0, 0);
    EXPECT_EQ(step.getErrorCode(), 0);
    for (const int32_t refused : {4, 0, 1, 2, 7, 8}) {
        EXPECT_FALSE(step.setState(refused, 0)) << refused;
        EXPECT_EQ(step.state, eTR_Empty);
    }
    EXPECT_FALSE(step.setState(12, 7));
    EXPECT_EQ(step.getErrorCode(), 7);
    EXPECT_FALSE(step.setState(-1, 8));
    EXPECT_EQ(step.getErrorCode(), 8);
    EXPECT_EQ(step.state, eTR_Empty);
    for (const int32_t accepted : {3, 5, 6, 9, 10, 11}) {
        EXPECT_TRUE(step.setState(accepted, accepted)) << accepted;
        EXPECT_EQ(step.state, accepted);
        EXPECT_EQ(step.stateText(), TestStateToString(accepted));
    }
}

TEST(SelfMeasTestState, CheckpointAndParameterTexts)
{
    HWChecksAITestTest step(2, 1, 3);
    EXPECT_EQ(step.setCheckpoint("10 V"), 0);
    EXPECT_EQ(step.checkpoint.value, 10.0F);
    EXPECT_EQ(step.checkpoint.unit, kVolt);
    EXPECT_EQ(step.checkpointText, "10 V");
    EXPECT_EQ(step.setCheckpoint("10"), 0); // a bare number, with the invalid unit
    EXPECT_EQ(step.checkpoint.unit, UNIT_INVALID);
    EXPECT_EQ(step.setCheckpoint("10 Vols"), 2);
    EXPECT_EQ(step.setCheckpoint("V"), 2);
    EXPECT_EQ(step.checkpointText, "10");

    EXPECT_EQ(step.setParameter("Limit", "5", ""), 2);
    EXPECT_FALSE(step.limit.isValid());
    EXPECT_EQ(step.setParameter("limit", "5", "mV"), 2);
    EXPECT_EQ(step.setParameter("Limit", "5", "mV"), 0);
    EXPECT_EQ(step.limit.value, 5.0F);
    EXPECT_EQ(step.limit.toBaseUnit().value, 0.005F);
    EXPECT_EQ(step.setParameter("PreTime", "100", "ms"), 0);
    EXPECT_EQ(step.setParameter("MeasTime", "1sec", ""), 0);
    EXPECT_EQ(step.setParameter("Operation", "meas", "V"), 0);
    EXPECT_EQ(step.operation, Meas);
    EXPECT_EQ(step.setParameter("Operation", "Measure", ""), 2);
    EXPECT_EQ(step.doubleLimit(), 0);
    EXPECT_EQ(step.limit.value, 10.0F);
}

HWChecksAITestTest judged(int32_t type, int32_t operation, Scalar limit)
{
    HWChecksAITestTest step(2, 0, 0);
    step.testType = type;
    step.operation = operation;
    step.limit = limit;
    step.state = eTR_Running;
    return step;
}

TEST(SelfMeasTestEvaluate, MagnitudeDeviationAndMinimumRules)
{
    struct Case {
        int32_t type;
        Scalar limit;
        Scalar result;
        int32_t state;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Scalar fiveMilliVolt = {5.0F, 0x00010000 | 0x1003};
    const Case cases[] = {
        {Offset, fiveMilliVolt, volts(-0.004F), eTR_Success},
        {Offset, fiveMilliVolt, volts(0.006F), eTR_OverLimit},
        {Offset, {0.1F, kPercent}, volts(0.001F), eTR_Failure}, // kinds differ
        {Offset, fiveMilliVolt, volts(nan), eTR_Failure},
        {Offset, fiveMilliVolt, {0.001F, UNIT_INVALID}, eTR_Failure},
        {LineResistance, {2.0F, 0x00030000}, {-1.5F, 0x00030000}, eTR_Success},
        {IEPEBias, volts(20.0F), volts(22.0F), eTR_Success},
        {IEPEBias, volts(20.0F), volts(18.0F), eTR_OverLimit},
        {IEPEBias, volts(20.0F), volts(nan), eTR_Failure},
        {InvalidTest, volts(1.0F), volts(0.0F), eTR_Failure},
    };
    for (const Case& c : cases) {
        HWChecksAITestTest step = judged(c.type, Meas, c.limit);
        step.setMeasuredValue(c.result);
        EXPECT_EQ(step.state, c.state) << c.type << " " << c.result.value;
        if (c.state != eTR_Success) {
            EXPECT_EQ(step.getErrorCode(), -1);
        }
    }

    // Deviation from the checkpoint; the result becomes the deviation.
    HWChecksAITestTest excitation = judged(ExcitationVoltage, Meas, volts(0.01F));
    ASSERT_EQ(excitation.setCheckpoint("5 V"), 0);
    excitation.setMeasuredValue(volts(5.02F));
    EXPECT_EQ(excitation.state, eTR_OverLimit);
    EXPECT_NEAR(excitation.result.value, 0.02F, 1e-5F);
    EXPECT_EQ(excitation.measured.value, 5.02F);
    HWChecksAITestTest current = judged(ExcitationCurrent, Meas, Scalar {});
    current.setMeasuredValue(volts(3.0F));
    EXPECT_EQ(current.state, eTR_Success);
}

TEST(SelfMeasTestEvaluate, GainErrorInPercentOfTheReference)
{
    HWChecksAITestTest gain = judged(Gain, Meas, {0.1F, kPercent});
    ASSERT_EQ(gain.setCheckpoint("10 V"), 0);
    gain.setReference(volts(1.0F));
    gain.setMeasuredValue(volts(1.002F));
    EXPECT_NEAR(gain.result.value, 0.2F, 1e-4F);
    EXPECT_EQ(gain.result.unit, kPercent);
    EXPECT_EQ(gain.state, eTR_OverLimit);

    gain.state = eTR_Running;
    gain.setMeasuredValue(volts(1.0005F));
    EXPECT_EQ(gain.state, eTR_Success);

    // A zero reading is taken off first.
    gain.setZero(volts(0.002F));
    gain.setMeasuredValue(volts(1.002F));
    EXPECT_NEAR(gain.result.value, 0.0F, 1e-4F);

    // The measured value, the zero and the reference must be of one kind; no number fails.
    HWChecksAITestTest mixed = judged(Gain, Meas, {0.1F, kPercent});
    ASSERT_EQ(mixed.setCheckpoint("10 V"), 0);
    mixed.setReference({1.0F, 0x00030000});
    mixed.setMeasuredValue(volts(1.0F));
    EXPECT_EQ(mixed.state, eTR_Failure);
    HWChecksAITestTest noNumber = judged(Gain, Meas, {0.1F, kPercent});
    ASSERT_EQ(noNumber.setCheckpoint("10 V"), 0);
    noNumber.setReference(volts(1.0F));
    noNumber.setMeasuredValue(volts(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(noNumber.state, eTR_Failure);
    EXPECT_EQ(noNumber.getErrorCode(), -1);

    // A calculated gain error is judged as handed over.
    HWChecksAITestTest calc = judged(Gain, Calc, {0.1F, kPercent});
    calc.setMeasuredValue({-0.05F, kPercent});
    EXPECT_EQ(calc.state, eTR_Success);
}

TEST(SelfMeasTestBoards, SplitByAcquisitionStopsAtANumberAbove128)
{
    qn_testing::ScopedDeviceTable table;
    table.record(1).m_acq_running = 1;
    std::vector<int> idle {7};
    std::vector<int> running;
    EXPECT_EQ(splitBoardsByAcqState({0, 200, 1}, idle, running), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(idle, (std::vector<int> {7, 0}));
    EXPECT_TRUE(running.empty());
    EXPECT_EQ(splitBoardsByAcqState({128, 1, 0}, idle, running), ERR_NONE);
    EXPECT_EQ(idle, (std::vector<int> {7, 0, 128, 0}));
    EXPECT_EQ(running, std::vector<int> {1});
    EXPECT_EQ(splitBoardsByAcqState({-1}, idle, running), ERR_BOARD_NOT_FOUND);
}

} // namespace self_meas_test_test
