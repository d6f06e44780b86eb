#pragma once

// The typed acquisition setters: each checks one requested value against the board's property
// tree (group "AcqProp", the children of its "Timing", or a signal group such as "FreqOut1"),
// stores it in the board's device record and raises the change flag of its group. Nothing
// reaches the hardware here; the update commands carry flagged settings later.
//
// Common answers: ERR_BOARD_NOT_FOUND for a board number outside 0..128 (negative ones
// included), the setting's NOT_USED warning while the stored value is PARAM_NOT_USED, 0 for a
// value equal to the stored one, ERR_INTERNAL_ERROR (with an error line) for a property the
// board's tree lacks or a limits check without both "ProgMin" and "ProgMax", and the
// setting's TOO_HIGH / TOO_LOW / NOT_VALID error for a refused value, which changes nothing.
// std::runtime_error "Singleton not instantiated" without the board manager. The caller holds
// the API mutex; setters take no lock and never clear a flag.

#include "qorin_api/low_level_api/acq_settings.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <cstdint>
#include <string>

// The argument record of the internal-signal and frequency-output setters: the stored fields
// of an internal signal and the clock words of a frequency output.
struct BOARD_INT_SIG_PROP : IntSigEntry {
    uint32_t ClkInterval = 0;
    uint32_t ClkDenom = 0;
    uint32_t ClkNum = 0;
};

// The argument record of the signal-route setters.
struct BOARD_SIG_ROUTE_PROP : SigRouteEntry {
    uint32_t ContinuousOutput = 0;
};

// The argument record of the two sample-rate setters: the rate in hertz.
struct ANALOG_DATA_ACQUISITION_PARAMETER {
    float SampleRate = 0.0F;
};

// Clock, counter and sample-rate setters.
int SetAcqStartCounter(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp);
int SetAcqSampleRateDivider(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp);
int SetOversampling(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp);
// Also raises the routing change flag.
int SetBoardClockSelect(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp);
int SetBoardStartCond(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp);
// A value with unit: converted into the property's "Unit", matched against the elements,
// else rounded up to the "Resolution" (WARNING_STARTDELAY_ADJUSTED) and checked against the
// limits; stored in the request's unit.
int SetAcqStartDelay(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp);
// The three clock words of frequency output nTargetNo (0 or 1), in group keyword + number.
// They raise no flag.
int SetAcqClkInterval(int nBoardNo, int nTargetNo, std::string keyword, BOARD_INT_SIG_PROP& BrdIntSigProp);
int SetAcqClkDenom(int nBoardNo, int nTargetNo, std::string keyword, BOARD_INT_SIG_PROP& BrdIntSigProp);
int SetAcqClkNum(int nBoardNo, int nTargetNo, std::string keyword, BOARD_INT_SIG_PROP& BrdIntSigProp);
// Not rows: the filters coerce a value to the next lower element, an algorithm of their own.
// The input filters from their text: "Off" (any case), a number, or nothing (null); moved down
// to the next lower element (WARNING_FILTER_EXT_ADJUSTED).
int SetFilterExtTrg_Str(int nBoardNo, int nTargetNo, const char* value);
int SetFilterExtClk_Str(int nBoardNo, int nTargetNo, const char* value);
// Clamps or moves the rate to what the board allows, runs it through the oversampling and
// clock path calculations, stores the rate the board really reaches (also when the answer is
// an error), aligns the output sample rate, and flags every AI channel.
int SetSampleRate(int nBoardNo, int nTargetNo, ANALOG_DATA_ACQUISITION_PARAMETER& BrdAcqProp);
// Clamps (silently) or moves the output rate to what the board allows and aligns it; depth
// counts nested alignments, callers pass 0.
int SetOutputSampleRate(int nBoardNo, int nTargetNo, ANALOG_DATA_ACQUISITION_PARAMETER& BrdAcqProp, int depth);
// Pulls the output sample rate to a whole ratio with the sample rate and validates it again,
// at most five times nested: 0 when nothing was to do, else WARNING_OUTPUT_SAMPLERATE_ADJUSTED
// or the revalidation's error.
int AlignOutputSampleRate(int nBoardNo, int depth);

// The board's role (0 Slave, 1 Master, 3 Timing, the last only in the enclosure's star-hub
// slot), checked against the elements of "OperationMode" and stored even when unchanged; then
// the role's routing is applied (SetDefaultAcqCtrl) and its answer returned.
int SetBoardOperationMode(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp);
// External trigger and clock edges against their properties' elements; a stored change
// re-applies the role's routing and answers with it (the new value stays stored).
int SetBoardExtTrig(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp);
int SetBoardExtClk(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp);
// The sample width of stream bs (0 input, 1 output) against the elements of property key;
// both streams answer with the input resolution's codes. ERR_PARAM_INVALID for another bs.
int SetBoardResolutionAnalog(int nBoardNo, int nTargetNo, const char* key, uint32_t resolution, int bs);

// System-time parts, only stored (no flag): year from 2000, day of the year 1..366 and second
// of the day 0..86400, each compared by the whole number it truncates to.
int SetTimingSysTimeYear(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp);
int SetTimingSysTimeDay(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp);
int SetTimingSysTimeSecond(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp);

// Timing setters: the children of "Timing".
int SetTimingExtClkDiv(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp);
int SetTimingPropCoef(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp);
int SetTimingIntCoef(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp);
int SetTimingControlValue(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp);
int SetTimingDelayCompValue(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp);
// Value with unit; the resolution rounding happens in "ResolutionUnit".
int SetTimingCorrLimitValue(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp);
// Moved down to the next lower element without a warning.
int SetTimingOptionGPSUart(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp);
int SetTimingOptionGPS(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp);
int SetTimingOptionIrig(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp);
int SetTimingEnable(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp);
int SetTimingExtClkSrc(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp);
int SetTimingIrigOut(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp);
int SetTimingTimeSource(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp);

// Signal-route setters: the routed signal named by keyword (letter case ignored) and number,
// its group being the keyword followed by the number ("TRIG3", "ExtSync03", "StarHub").
int SetAcqSigRouteSource(int nBoardNo, int nTargetNo, std::string keyword, BOARD_SIG_ROUTE_PROP& BrdRouteProp);
int SetAcqSigRouteInverted(int nBoardNo, int nTargetNo, std::string keyword, BOARD_SIG_ROUTE_PROP& BrdRouteProp);
int SetAcqSigRouteGlitchFilt(int nBoardNo, int nTargetNo, std::string keyword, BOARD_SIG_ROUTE_PROP& BrdRouteProp);
// "FreqOut" 0 or 1 only; no flag.
int SetAcqSigRouteContOut(int nBoardNo, int nTargetNo, std::string keyword, BOARD_SIG_ROUTE_PROP& BrdRouteProp);
// Internal signal (or, for the divider, frequency output) nTargetNo, 0 or 1.
int SetAcqFreqOutDivider(int nBoardNo, int nTargetNo, std::string keyword, BOARD_INT_SIG_PROP& BrdIntSigProp);
int SetAcqIntSigSource(int nBoardNo, int nTargetNo, std::string keyword, BOARD_INT_SIG_PROP& BrdIntSigProp);
int SetAcqIntSigInverted(int nBoardNo, int nTargetNo, std::string keyword, BOARD_INT_SIG_PROP& BrdIntSigProp);
int SetAcqIntSigGlitchFilt(int nBoardNo, int nTargetNo, std::string keyword, BOARD_INT_SIG_PROP& BrdIntSigProp);
int SetAcqIntSigDivider(int nBoardNo, int nTargetNo, std::string keyword, BOARD_INT_SIG_PROP& BrdIntSigProp);
int SetAcqIntSigDivHigh(int nBoardNo, int nTargetNo, std::string keyword, BOARD_INT_SIG_PROP& BrdIntSigProp);
int SetAcqIntSigInvertedInput(int nBoardNo, int nTargetNo, std::string keyword, BOARD_INT_SIG_PROP& BrdIntSigProp);
int SetAcqIntSigStartSync(int nBoardNo, int nTargetNo, std::string keyword, BOARD_INT_SIG_PROP& BrdIntSigProp);
