#pragma once

// A channel whose excitation two DACs drive, one for the voltage and one for the current: both
// words for a requested voltage or current, the other quantity derived through the owner's
// conversion functions (which may apply a power limit).

#include "qorin_api/top_level_api/update_ai/excitation_calculator.h"

#include <boost/function.hpp>

namespace paramupdateai {

class DualDacExcitationHandler {
public:
    using CurrentToVoltage = boost::function<int(const Scalar& current, Scalar& voltage)>;
    using VoltageToCurrent = boost::function<int(const Scalar& voltage, Scalar& current)>;

    DualDacExcitationHandler(CurrentToVoltage currentToVoltage, VoltageToCurrent voltageToCurrent);
    virtual ~DualDacExcitationHandler() = default;

    // excvu a voltage: dacout_a the voltage DAC's setting and, unless current_given, dacout_b the
    // current DAC's setting for the current the conversion derives. A failing voltage word ends
    // it; the results fold with combineResult. An empty conversion function throws
    // boost::bad_function_call.
    int GetExcitationDACValues_Volt(int boardno, int channelno, Scalar excvu, bool current_given, ExcVals* dacout_a,
                                    ExcVals* dacout_b, uint32_t* tag_a, uint32_t* tag_b);
    // The mirror image for a current.
    int GetExcitationDACValues_Current(int boardno, int channelno, Scalar excvu, bool voltage_given, ExcVals* dacout_a,
                                       ExcVals* dacout_b, uint32_t* tag_a, uint32_t* tag_b);
    // Both settings for the channel's stored excitation; ERR_INTERNAL_ERROR for one that is not
    // used or neither a voltage nor a current, and for a channel outside the board's records.
    int GetExcitationDACValues(int boardno, int channelno, ExcVals* dacout_a, ExcVals* dacout_b, uint32_t* tag_a,
                               uint32_t* tag_b);

    const ExcitationCalculator& voltageCalculator() const { return voltage_; }
    const ExcitationCalculator& currentCalculator() const { return current_; }

private:
    CurrentToVoltage currentToVoltage_;
    VoltageToCurrent voltageToCurrent_;
    ExcitationCalculator voltage_ {0x10000, "AI_ExcVoltage", "ExcVoltage"};
    ExcitationCalculator current_ {0x21003, "AI_ExcCur", "ExcCur"};
};

} // namespace paramupdateai
