#pragma once

// The step record of the AI hardware checks and of the self-adjustment and offset
// measurements, read from one test element of a check description (format version 2).

#include "qorin_api/top_level_api/services/self_meas/self_meas_test.h"

#include <cstdint>
#include <limits>
#include <string>

enum HWCheckTestType : int32_t {
    InvalidTest = 0,
    Gain = 1,
    Offset = 2,
    ExcitationVoltage = 3,
    ExcitationCurrent = 4,
    LineResistance = 5,
    OffsetCompensation = 6,
    IEPEBias = 7,
    OpenInputOffset = 8,
};

enum TestOperation : int32_t {
    NoOperation = 0,
    Meas = 1, // the step takes its own measurement
    Calc = 2, // the executor computes its result from other steps
};

class HWChecksAITestTest final : public SelfMeasTestTest {
public:
    HWChecksAITestTest(int32_t version, int32_t board, int32_t channelNo)
        : SelfMeasTestTest(board, channelNo), formatVersion(version)
    {
    }

    bool isCalculation() const override { return operation == Calc; }
    bool isMeasurement() const override { return operation == Meas; }
    bool isGainTest() const override { return testType == Gain; }
    bool isPending() const override { return state == eTR_Pending; }
    bool isExcitationTest() const override { return testType == ExcitationVoltage || testType == ExcitationCurrent; }
    // Gain steps measure together only at one range; all others always.
    bool isCompatibleWith(const SelfMeasTestTest& other) const override;
    // "Operation" besides the base's names: "Meas" or "Calc" (any case), the unit ignored.
    int setParameter(const std::string& name, const std::string& value, const std::string& unit) override;
    bool isComplete() const override;
    void evaluate() override;

    // Reads a test element; 1 and nothing read unless the format version is 2; 0 leaves the
    // record pending, 2 in eTR_SetupError.
    int readTest(const pugi::xml_node& element);
    // The settings the test type needs (none for Calc); 0, or 2 for an unknown type.
    int addImplicitSettings();
    std::string testTypeName() const;

    static int32_t testTypeFromName(const std::string& name);
    static int32_t operationFromName(const std::string& name);

    int32_t formatVersion;
    int32_t testType = InvalidTest;
    int32_t operation = NoOperation;
    double oldGain = std::numeric_limits<double>::quiet_NaN();
    double newGain = std::numeric_limits<double>::quiet_NaN();
    Scalar channelExcitation;

private:
    int readTestV2(const pugi::xml_node& element);
    int fail(int code);
    // Judges result against the limit: true passes.
    void judge(bool passed);
};
