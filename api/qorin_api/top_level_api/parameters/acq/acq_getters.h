#pragma once

// The text read-back of the stored acquisition settings, and the trigger-source route setter.
// The getters only read the board's device record: no hardware, no property tree. Each answers
// ERR_BOARD_NOT_FOUND for a board number outside 0..128 (negative ones included) and leaves
// sval as it was on any answer but 0.

#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <string>

// The stored "AcqProp" and "Timing" settings read back as the acquisition rows' getters
// (acq_frame.h, acq_descriptors.cpp).

// Special values by name ("%0.7G" for the unnamed ones); below 1 two significant digits
// (0.123 gives 0.12, 0.00001 gives 1e-05); else the nearest integer, halves away from zero.
// Always 0.
int formatFilterValue(std::string& out, float x);

// Not a row: the clock chain is no setting of the acquisition record.
// "PllClk: %11.4f [P: %u; Q: %u; PDiv: %u]; ACQ_SRC_DIV: %u; Skipper: %u" of the clock chain.
int GetACQCLKChainInfo_Str(int nBoardNo, int nTargetNo, std::string& sval);

// The stored signal-route settings are read back by the route rows (acq_route_frame.h,
// acq_route_rows.h).

// The signal that drives frequency output nTargetNo (0 or 1), checked against the elements of
// "TrigSource" in group keyword + number; stored with the routing change flag. -171010 while
// the stored source is PARAM_NOT_USED, 0 for the stored value (the tree is not read), 170112
// for a missing property (with an error line) or an unlisted value; ERR_PARAM_INVALID for a
// null code.
int SetAcqSigRouteTrigSource(int nBoardNo, int nTargetNo, const std::string& keyword, const int* code);
// Not a row: its typed setter takes the code by pointer, refusing a null one.
// The signal word of kind 0x50000 (an unknown word as 0x7ffff800).
int SetAcqSigRouteTrigSource_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                                 const std::string& sval);
