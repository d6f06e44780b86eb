#pragma once

// The settings of one analog channel, as the AI setters store them and the board's updaters
// program them. Lives only inside the library; members keep the names the member registry and
// the property handlers use.

#include "qorin_api/units/scalar.h"

#include <array>
#include <cstdint>
#include <limits>

// One listed entry of a range, sample-rate or calibration list: the n of its element IDn and its
// value; {-1, NaN} means none.
struct _sValNode {
    int32_t ID = -1;
    float fVal = std::numeric_limits<float>::quiet_NaN();
};

inline constexpr size_t kFirFilterStages = 4; // the last stage has no property
inline constexpr size_t kAoCoefficients = 9;

struct tagBOARD_AI_CHANNEL_PROP {
    uint32_t Used = 0; // the only member a mode change keeps
    uint32_t Mode = 0;
    float RangeMax = 0.0F;
    float RangeMin = 0.0F;
    uint32_t rangeunit = 0; // unit of the range limits and of inputoffset
    float HWRangeMin = 0.0F;
    float HWRangeMax = 0.0F;
    float AmplRange = 0.0F;
    float SpecialGain = 0.0F;
    float SpecialOffset = 0.0F;
    _sValNode HWRangeNode0; // of the board's range definition (Variable/RangeDef)
    _sValNode HWRangeNode1; // of the base calibration's range list
    float lpfilter_val = 0.0F;
    uint32_t lpfilter_type = 0;
    uint32_t lpfilter_order = 0;
    float hpfilter_val = 0.0F;
    uint32_t hpfilter_type = 0;
    uint32_t hpfilter_order = 0;
    float iirfilter_val = 0.0F;
    uint32_t iirfilter_type = 0;
    uint32_t iirfilter_order = 0;
    uint32_t iirfilter_delay = 0;
    uint32_t iirfilterdelaycompensationenabled = 0;
    float hpiirfilter_val = 0.0F;
    uint32_t hpiirfilter_type = 0;
    uint32_t hpiirfilter_order = 0;
    uint32_t firfilter_advantialiasing = 0;
    uint32_t firfilter_type = 0;
    std::array<float, kFirFilterStages> firfilter_lowcutofffreq {};
    std::array<float, kFirFilterStages> firfilter_highcutofffreq {};
    std::array<uint32_t, kFirFilterStages> firfilter_skipper {};
    uint32_t firfilter_window = 0;
    uint32_t firfilter_length = 0;
    uint32_t firfilter_delaycompensation = 0;
    float firfilter_delay = 0.0F;
    float firfilter_passfreq = 0.0F;
    uint32_t InputType = 0;
    float Excitation = 0.0F;
    uint32_t ExcitationUnit = 0;
    float bridgeres = 0.0F;
    uint32_t shunttype = 0;
    Scalar shuntresistance;
    Scalar ShuntTarget;
    Scalar powerpeak;
    Scalar powercontinous;
    uint32_t reserved0 = 0;
    float inputoffset = 0.0F;
    float HWInputOffset = 0.0F;
    uint32_t SensorType = 0;
    uint32_t LinearisationTable = 0;
    Scalar SensorRes0;
    uint32_t adcmode = 0;
    uint32_t adcmaxsamplerate = 0;
    float adcphasecompensation = 0.0F;
    Scalar delaycompensation;
    Scalar effectivedelaycompensation;
    Scalar OffsetCompensation;
    uint32_t moduleserialnumber = 0;
    uint32_t inputimpedance = 0;
    uint32_t zeropaddingmode = 0;
    uint32_t upsampling = 0;
    uint32_t OutputMode = 0;
    uint32_t sourcechannel_a = 0;
    uint32_t sourcechannel_b = 0;
    uint32_t MathOperation = 0;
    uint32_t OutputValueType = 0;
    uint32_t OutputValueWindowType = 0;
    Scalar OutputValueWindow;
    float fullscalegain = 0.0F;
    uint32_t Direction = 0;
    uint32_t WaveForm = 0;
    Scalar Phase;
    Scalar Frequency;
    Scalar DutyCycle;
    Scalar Symmetry;
    Scalar Amplitude;
    Scalar Offset;
    uint32_t AutoRanging = 0;
    float SmallRangeSampleCount = 0.0F;
    Scalar SensorSupply;
    uint32_t SampleRateDivider = 0;
    std::array<float, kAoCoefficients> Coefficient {};
};
using BOARD_AI_CHANNEL_PROP = tagBOARD_AI_CHANNEL_PROP;

// The settings of a channel nothing has set: 0 everywhere but the hardware ranges {-1, NaN}
// and the values with units {0, no unit}. What the TEDS accesses read on a board that has no
// device record.
inline const tagBOARD_AI_CHANNEL_PROP& defaultChannelRecord()
{
    static const tagBOARD_AI_CHANNEL_PROP record {};
    return record;
}
using PBOARD_AI_CHANNEL_PROP = tagBOARD_AI_CHANNEL_PROP*;
