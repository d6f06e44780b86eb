/*
 * Does the arithmetic between calibration points and a channel's gain and offset, without keeping
 * state or reading a document. The sample-rate functions expect points whose fVal and bValid are
 * already filled in, and check bValid themselves. The three GetHW functions take their numbers
 * from the channel's AI record and give spans in the record's unit, offsets in millivolts.
 */
#include "qorin_api/top_level_api/cal/cal_formulas.h"

#include "qorin_api/model/result_codes/api_error_code.h"

#include <cmath>

namespace cal {
namespace cal_formulas_detail {

constexpr float kInputOffsetNotUsed = 2147482624.0F;
constexpr double kSmallestStep = 1.1920928955078125e-07;

double polynomial(const PolCoefficients& c, double t)
{
    return 1.0 + c.c0 * t + c.c1 * t * t + c.c2 * t * t * t;
}

// The record must not be null. A negative channel becomes a huge index through the cast, so at()
// rejects it like one that is too large.
const tagBOARD_AI_CHANNEL_PROP& channelOf(const QorinDeviceRecord* record, int channel)
{
    return record->m_ai_channels.at(static_cast<size_t>(channel));
}

} // namespace cal_formulas_detail

using namespace cal_formulas_detail;

int CalcSampleRateGain(double* out, const PolCoefficients& c, const CalPointInfo& low, const CalPointInfo& high,
                       double rate)
{
    if (out == nullptr)
        return ERR_PARAM_INVALID;
    if (!low.bValid && !high.bValid)
        return ERR_INTERNAL_ERROR;
    // With one valid point d stays 0, and the gain follows the polynomial alone from that point.
    const CalPointInfo& ref = low.bValid ? low : high;
    double d = 0.0;
    if (low.bValid && high.bValid) {
        if (low.fGain == 0.0)
            return ERR_INTERNAL_ERROR;
        const double span = static_cast<double>(high.fVal) - static_cast<double>(low.fVal);
        // d is what the polynomial misses at the high point. With gains 1.0 at 1000 Hz and 1.02 at
        // 2000 Hz and zero coefficients, d is -0.02; at 1500 Hz the position is 0.5 and the gain 1
        // + 0.01 = 1.01.
        d = polynomial(c, span) - high.fGain / low.fGain;
    }
    // Needed even with a single valid point, because the position below divides by the distance of
    // both rates.
    if (high.fVal == low.fVal)
        return ERR_INTERNAL_ERROR;
    const double t = rate - static_cast<double>(ref.fVal);
    const double position = (rate - static_cast<double>(low.fVal)) /
                            (static_cast<double>(high.fVal) - static_cast<double>(low.fVal));
    *out = ref.fGain * (polynomial(c, t) - d * position);
    return 0;
}

int CalcSampleRateOffset(float* out, bool isAC, const CalPointInfo& srDefault, const CalPointInfo& srLow,
                         const CalPointInfo& srHigh, const CalPointInfo& rangeCurrent, double rate,
                         const CalPointInfo& rangeDefault)
{
    *out = 0.0F;
    if (!srDefault.bValid || !rangeCurrent.bValid || !rangeDefault.bValid)
        return ERR_INTERNAL_ERROR;
    double b = 0.0;
    if (srLow.bValid && srHigh.bValid) {
        if (srHigh.fVal == srLow.fVal)
            return ERR_INTERNAL_ERROR;
        // Straight line through both points: 2 mV at 1000 Hz and 4 mV at 2000 Hz give 3 mV at 1500
        // Hz. A single valid point is used as it is, whatever the rate.
        b = srLow.fOffset + (srHigh.fOffset - srLow.fOffset) /
                                (static_cast<double>(srHigh.fVal) - static_cast<double>(srLow.fVal)) *
                                (rate - static_cast<double>(srLow.fVal));
    } else if (srLow.bValid) {
        b = srLow.fOffset;
    } else if (srHigh.bValid) {
        b = srHigh.fOffset;
    } else {
        // Nothing measured at any rate: no offset to scale.
        return ERR_INTERNAL_ERROR;
    }
    if (rangeDefault.fVal == 0.0F || rangeDefault.fGain == 0.0)
        return ERR_INTERNAL_ERROR;
    const float rangeRatio = rangeCurrent.fVal / rangeDefault.fVal;
    // Only the change against the default rate is scaled. With b = 3 mV, a default offset of 2 mV,
    // a 5 V range against a 10 V default and equal gains, 0.5 mV is added to the range's own
    // offset.
    const double offset = rangeRatio * (b - srDefault.fOffset) * (rangeCurrent.fGain / rangeDefault.fGain) +
                          (isAC ? rangeCurrent.fOffsetAC : rangeCurrent.fOffset);
    *out = static_cast<float>(offset);
    return 0;
}

float CalcOffsetRegisterValue(float a, float b, float c, float d, float e, float f, float g, float h)
{
    return ((a - e) / g - b - c - d) / (h / 1000.0F) / f;
}

int calcGainOffsetTwoPoint(double out[2], double y1, double y2, double x1, double x2)
{
    // Checked before the division and before out is written; nearly equal x values define no line.
    if (std::fabs(x1 - x2) < kSmallestStep)
        return ERR_PARAM_INVALID;
    const double e = 1.0 / (x1 - x2);
    // For (1, 3) and (3, 7), e is -0.5, the gain 2 and the offset 1, that is y = 2x + 1.
    out[0] = y1 * e - e * y2;
    out[1] = -x2 * e * y1 + y2 * (x1 * e);
    return 0;
}

float GetHWRangeHalfSpan(const QorinDeviceRecord* record, int channel)
{
    const tagBOARD_AI_CHANNEL_PROP& c = channelOf(record, channel);
    return (c.HWRangeMax - c.HWRangeMin) * 0.5F;
}

float GetHWRangeCenterOffset(const QorinDeviceRecord* record, int channel)
{
    const tagBOARD_AI_CHANNEL_PROP& c = channelOf(record, channel);
    // A range of -5 to 10 V gives -2500 mV; a symmetric range gives 0.
    return (c.HWRangeMin + c.HWRangeMax) * 1000.0F * -0.5F;
}

float GetHWInputOffset(const QorinDeviceRecord* record, int channel)
{
    const tagBOARD_AI_CHANNEL_PROP& c = channelOf(record, channel);
    // The marker is looked for in inputoffset, while the value comes from HWInputOffset. The
    // comparison is exact, so the marker has to be stored unrounded.
    return c.inputoffset == kInputOffsetNotUsed ? 0.0F : 1000.0F * c.HWInputOffset;
}

} // namespace cal
