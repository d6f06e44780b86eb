#pragma once

// One step of an analog self-measurement: one channel of one board at one checkpoint (a range
// or an excitation value), with its timing, limit, the settings that prepare the channel, its
// measured and judged values, and its state.

#include "qorin_api/top_level_api/services/self_meas/test_state.h"
#include "qorin_api/units/scalar.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

enum SelfMeasSettingKind : int32_t {
    AcqProp = 1, // the board itself
    AI = 2,      // the step's own channel
    AIAll = 3,   // every AI channel of the board; generated only
    ARef = 4,    // the board's reference channel 0
};

// A property the step needs set before it is measured.
struct SelfMeasSetting {
    int32_t kind = 0;
    std::string path;
    std::string value;
    std::string item;

    // "AcqProp" 1, "AI" 2, "ARef" 4, ignoring case; 0 otherwise.
    static int32_t kindFromName(const std::string& name);
    // A "Setting" element with "Type", "Path" and "Item"; 0, or 2 and nothing changed.
    int read(const pugi::xml_node& element);
};

using HWChecksAITestSetupRuleList = std::vector<SelfMeasSetting>;

class SelfMeasTestTest {
public:
    virtual int setCheckpoint(const std::string& text);
    virtual void setMeasuredValue(Scalar value);
    virtual void setReference(Scalar value) { reference = value; }
    virtual void setZero(Scalar value) { zero = value; }
    virtual bool isCalculation() const = 0;
    virtual bool isMeasurement() const = 0;
    virtual bool isGainTest() const = 0;
    virtual bool isPending() const = 0;
    virtual bool isExcitationTest() const = 0;
    virtual bool isCompatibleWith(const SelfMeasTestTest& other) const = 0;
    // "PreTime", "MeasTime" or "Limit" (exact case); 0 stored, 2 refused.
    virtual int setParameter(const std::string& name, const std::string& value, const std::string& unit);
    virtual bool isComplete() const { return true; }
    virtual void evaluate();

    // Stores the error code always, and the state only when it is 3, 5, 6, 9, 10 or 11: the
    // other states are the evaluators' and the executors' own.
    bool setState(int32_t newState, int32_t error);
    int32_t getErrorCode() const { return errorCode; }
    std::string stateText() const { return TestStateToString(state); }
    std::string stateName() const { return TestStateName(state); }
    int setAuxText(const std::string& text);
    int addImplicitSetting(const SelfMeasSetting& setting);
    // A "Setting" element of the test into settings; 0, or 2 and nothing added.
    int addSetting(const pugi::xml_node& element);
    // Pre-time and measuring time both real times, neither negative.
    bool hasMeasuringTimes() const;
    int doubleLimit();
    int setPreTime(const std::string& value, const std::string& unit) { return parseValueWithUnit(preTime, value, unit); }
    int setMeasTime(const std::string& value, const std::string& unit) { return parseValueWithUnit(measTime, value, unit); }
    int setLimit(const std::string& value, const std::string& unit) { return parseValueWithUnit(limit, value, unit); }
    // value and unit joined ("100" "ms" is "100ms"); stored only with a real unit. 0 or 2.
    static int parseValueWithUnit(Scalar& target, const std::string& value, const std::string& unit);

    int32_t boardNo;
    int32_t channel;
    std::string checkpointText;
    Scalar checkpoint;
    std::string auxText;
    int32_t state = eTR_Empty;
    Scalar preTime;
    Scalar measTime;
    Scalar limit;
    Scalar reference;
    Scalar zero;
    Scalar result;   // what is judged: the measured value, or a deviation or gain error from it
    Scalar measured; // as measured
    HWChecksAITestSetupRuleList implicitSettings;
    int32_t errorCode = 0;
    HWChecksAITestSetupRuleList settings; // the test element's own "Setting" children

protected:
    SelfMeasTestTest(int32_t board, int32_t channelNo) : boardNo(board), channel(channelNo) {}
    // The gain error of a measured gain step into result, in percent in the limit's unit: the
    // reading less the zero (0 in the checkpoint's unit when none was handed over) against the
    // reference. False, result untouched, when reading, zero and reference do not fit.
    bool setGainErrorFromMeasured();
    SelfMeasTestTest(const SelfMeasTestTest&) = default;
    SelfMeasTestTest& operator=(const SelfMeasTestTest&) = default;
    ~SelfMeasTestTest() = default; // records are held by value as their own type
};

// A number followed by an optional unit name of the unit table; false for any other text
// (a bare number gives the invalid unit).
bool parseCheckpointText(const std::string& text, Scalar& out);

// A whole decimal int32 with an optional sign; nothing else around it.
bool parseWholeInt32(const std::string& text, int32_t& out);

// Boards whose acquisition runs go to running, the others to idle, in order; appends. A number
// above 128 ends the split with ERR_BOARD_NOT_FOUND, keeping what was sorted before it.
int splitBoardsByAcqState(const std::vector<int>& boards, std::vector<int>& idle, std::vector<int>& running);
