#pragma once

// The formulas that turn calibration points into a channel's factory gain and offset, and the
// offsets and spans derived from the channel's AI record. Results are API result codes.

#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/cal/cal_points.h"

namespace cal {

// The gain at the rate: the reference point's gain (low when valid, else high) times the
// polynomial at the distance from it, corrected linearly so that both valid points give their
// own gains. ERR_PARAM_INVALID for a null out; ERR_INTERNAL_ERROR with neither point valid, a
// low gain of 0 or equal rates.
int CalcSampleRateGain(double* out, const PolCoefficients& c, const CalPointInfo& low, const CalPointInfo& high,
                       double rate);
// The offset (mV) of the current range at the rate: the sample-rate dependence measured at the
// default range, scaled by range and gain ratios, plus the range's own (AC or DC) offset.
// ERR_INTERNAL_ERROR when a needed point is not valid (also with neither sample-rate point),
// for equal sample rates and for a default range or gain of 0.
int CalcSampleRateOffset(float* out, bool isAC, const CalPointInfo& srDefault, const CalPointInfo& srLow,
                         const CalPointInfo& srHigh, const CalPointInfo& rangeCurrent, double rate,
                         const CalPointInfo& rangeDefault);
// ((a - e) / g - b - c - d) / (h / 1000) / f: the offset in ADC counts (see determineCalData).
float CalcOffsetRegisterValue(float a, float b, float c, float d, float e, float f, float g, float h);
// {gain, offset} of the line through (x1, y1) and (x2, y2); ERR_PARAM_INVALID, out untouched,
// when x1 and x2 are closer than 2^-23.
int calcGainOffsetTwoPoint(double out[2], double y1, double y2, double x1, double x2);

// (HWRangeMax - HWRangeMin) / 2.
float GetHWRangeHalfSpan(const QorinDeviceRecord* record, int channel);
// Minus the centre of the hardware range, in millivolts.
float GetHWRangeCenterOffset(const QorinDeviceRecord* record, int channel);
// 1000 * HWInputOffset (mV); 0 while the channel's input offset is not used.
float GetHWInputOffset(const QorinDeviceRecord* record, int channel);

} // namespace cal
