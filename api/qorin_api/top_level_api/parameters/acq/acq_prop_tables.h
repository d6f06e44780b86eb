#pragma once

// The acquisition property handler tables of the text parameter interface: every property of
// "AcqProp" and of the signal targets (target types 36, 42 to 54), of "AcqProp/Timing" (37),
// ".../SystemTime" (38) and ".../AcqStartTime" (39), with the text handlers that turn a value
// text into a typed setter's record.

#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"

#include <array>
#include <string>

// Each ends with its null-name row.
extern const std::array<PropHandlerEntry, 34> AcqPropTable;
extern const std::array<PropHandlerEntry, 14> AcqTimingPropTable;
extern const std::array<PropHandlerEntry, 6> AcqSysTimePropTable;
extern const std::array<PropHandlerEntry, 2> AcqStartTimePropTable;

// Installs the four tables in the handler registry (types 36 to 39).
void registerAcqPropTables();

// The text of a getter row of a table, as the handler lookup finds it by name;
// std::invalid_argument for a name no row of the table serves.
int acqRowText(PropHandlerTable table, const char* name, int nBoardNo, int nTargetNo, std::string& sval);

// Not a row: a board without the property refuses every word, even the stored one.
// "DMABuffer0Enabled": the word ("False", "True") must be one of the elements of the board's
// "DMABuffer0Enabled" property; stored with the acquisition change flag. ERR_INVALID_VALUE for
// an unknown word or an unlisted value, ERR_INTERNAL_ERROR (with an error line) when the board
// lacks the property, 0 for the stored value.
int SetBoardEnableSyncDma_Str(int nBoardNo, int nTargetNo, const std::string& value);

// Not rows: each guards the board and the running acquisition in its own order before its rate setter.
// A rate read with "%f" (text after the number ignored): the setting's NOT_VALID error when
// none converts, ERR_DAQ_ALREADY_STARTED while the board acquires (nothing stored), else the
// answer of SetSampleRate / SetOutputSampleRate.
int SetSampleRate_Str(int nBoardNo, int nTargetNo, const std::string& value);
int SetOutputSampleRate_Str(int nBoardNo, int nTargetNo, const std::string& value);
// The rows read the stored rates back (Show::Rate, acq_frame.h).
// Not rows: the checks read the wanted rate from sval and compute without storing.
// sval holds the wanted rate, the whole text a number (ERR_PARAM_INVALID, sval untouched,
// otherwise). Answers with "%f" the rate the board would run at, computed as the sample-rate
// setter does but without storing; the clock path's warning is the result, its error the
// result with an empty answer. ERR_INTERNAL_ERROR without a "SampleRate" property.
int GetSampleRateCheck_Str(int nBoardNo, int nTargetNo, std::string& sval);
// sval holds the wanted rate as above; answers the filter span of its band with "%G" ("0.8"
// without a band). 0 or ERR_PARAM_INVALID.
int GetAFSpanCheck_Str(int nBoardNo, int nTargetNo, std::string& sval);
