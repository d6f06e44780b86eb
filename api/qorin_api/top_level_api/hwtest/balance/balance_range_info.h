#pragma once

// What the balance check reads of an analog-input channel's ranges: the ranges of its
// "Calibration" mode, a range text from a record's limits, the hardware range of the board's
// base calibration, and whether a mode offers an input type. Read-only.

#include "qorin_api/top_level_api/hwtest/balance/balance_test_map.h"

#include <vector>

namespace balance {

// The "range" property of the channel's "Calibration" mode, element by element; an empty list
// and 0 when the mode has none, ERR_INTERNAL_ERROR for a property without "Unit".
int GetCalibrationRanges(int nBoardNo, int nChannelNo, std::vector<BalanceRangeInfo>& out);
// The range text of the record's limits ("10 V", "0 V..10 V"; kind 4, any other kind writes 0
// and the unit) and the unit code of out's rangeVolts. ERR_INTERNAL_ERROR for a null out.
int getRangeInfo(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP* Prop, BalanceRangeInfo* out, int kind);
// The range value of the board's base calibration for the channel's present settings;
// ERR_INTERNAL_ERROR when the access fails, or with *Value 0 when it has no such range.
int getHWRangeBoundary(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP* Prop, float* Value);
bool isInputTypeSupported(int nBoardNo, int nChannelNo, const char* mode, const char* inputType);

} // namespace balance
