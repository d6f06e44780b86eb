#pragma once

// The step record of the AI mode checks: one check of a channel in the configuration it
// measures with (offset and gain at its range, its excitation, a half bridge's completion
// voltage, the sensor lines' resistance), read from one test element of a mode-check
// description (format version 2).

#include "qorin_api/top_level_api/services/self_meas/hw_checks_ai_test.h"
#include "qorin_api/top_level_api/services/self_meas/self_meas_test.h"
#include "qorin_api/units/scalar.h"

#include <cstdint>
#include <string>

namespace pugi {
class xml_node;
}

enum ModeCheckTestType : int32_t {
    ModeCheckInvalid = 0,
    ModeCheckGain = 1,
    ModeCheckOffset = 2,
    ModeCheckExcitationVoltage = 3,
    ModeCheckExcitationCurrent = 4,
    ModeCheckCompletionVoltage = 5,
    ModeCheckLineResistance = 6,
};

class ModeChecksAITestTest final : public SelfMeasTestTest {
public:
    ModeChecksAITestTest(int32_t version, int32_t board, int32_t channelNo)
        : SelfMeasTestTest(board, channelNo), formatVersion(version)
    {
    }

    bool isCalculation() const override { return operation == Calc; }
    bool isMeasurement() const override { return operation == Meas; }
    bool isGainTest() const override { return testType == ModeCheckGain; }
    bool isPending() const override { return state == eTR_Pending; }
    bool isExcitationTest() const override
    {
        return testType == ModeCheckExcitationVoltage || testType == ModeCheckExcitationCurrent;
    }
    // Gain checks measure together only at one checkpoint; all others always.
    bool isCompatibleWith(const SelfMeasTestTest& other) const override;
    bool isComplete() const override;
    void evaluate() override;

    // 1 and nothing read unless the format version is 2; 0 leaves the record pending, any
    // other answer in eTR_SetupError.
    int readTest(const pugi::xml_node& element);
    // One parameter child: "Operation", "PreTime", "MeasTime", a plain "Limit" (gain, offset
    // and bridge checks) or a composite limit of "Abs" and "Rel" children; 0, or 2 refused.
    int readParameter(const pugi::xml_node& element, const std::string& name, const std::string& value,
                      const std::string& unit);
    // The settings the check type needs (none for Calc); 0, or 2 for an unknown type.
    int addImplicitSettings();
    std::string testTypeName() const;

    // Stored only when the value is a current.
    void setExcitationCurrent(Scalar value);
    Scalar getExcitationCurrent() const { return excitationCurrent; }
    void setBridgeResistance(Scalar value) { bridgeResistance = value; }
    Scalar getBridgeResistance() const { return bridgeResistance; }

    static int32_t testTypeFromName(const std::string& name);
    static int32_t operationFromName(const std::string& name) { return HWChecksAITestTest::operationFromName(name); }

    int32_t formatVersion;
    int32_t testType = ModeCheckInvalid;
    int32_t operation = NoOperation;
    Scalar excitationCurrent;
    Scalar bridgeResistance;

private:
    int readTestV2(const pugi::xml_node& element);
    int readCompositeLimit(const pugi::xml_node& element);
    int fail(int code);
    void judge(bool passed);
    void failure() { setState(eTR_Failure, -1); }
    void evaluateDeviation(int32_t resultUnit);
    void evaluateCompletionVoltage();
    void evaluateLineResistance();
};
