#pragma once

// Look-ups the board-family analog-input updaters share: the entry of a property-document value
// list ("Variable/<list>/ID<n>") that equals a channel's filter, bridge or shunt setting, a
// number at a path of one of the board's documents, and the special gain and offset corrections
// that the base EEPROM document stores per channel. "Singleton not instantiated" without the
// board manager.

#include "qorin_api/low_level_api/ai_channel_prop.h"

namespace paramupdateai {

// Each: 0 with *out = the matching {ID, value}; ERR_INTERNAL_ERROR when no listed value equals
// the channel's, for a board above 128 or a channel outside its AI records; ERR_TARGET_UNKNOWN
// when the list is missing; ERR_PARAM_INVALID for a null out.
int GetLPFFilterNode(int boardno, int channelno, _sValNode* out);
int GetHPFFilterNode(int boardno, int channelno, _sValNode* out);
int GetBridgeResNode(int boardno, int channelno, _sValNode* out);
// The value part of the channel's shunt resistance, as stored.
int GetShuntResNode(int boardno, int channelno, _sValNode* out);
// The value converted to Ohm (another kind searches for 0 Ohm).
int GetBridgeResNodeForValue(int boardno, const Scalar& value, _sValNode* out);

// The whole number at the XPath below the document element of the base EEPROM document
// (documentKind 1) or the property document (3). ERR_TARGET_UNKNOWN for another kind (out
// untouched) or a missing node; ERR_INTERNAL_ERROR, out 0.0, for a text that is not a number.
int getBoardXmlNumber(int board, const char* path, int documentKind, double* out);

// Corrections of "BaseCal/AI<ch>/..." of the base EEPROM document; a missing node or a text
// that is not a whole number gives the neutral value (gain 1.0, offset 0.0).
// The board's own shunt (ShuntType 0) only: "ShuntRes/ID<n>/CorrFactor", n the entry of
// "CalMethod/ShuntRes" equal to the channel's shunt resistance in Ohm.
float GetSpecialGainCurrentShunt(int boardno, int channelno);
float GetSpecialOffsetExcCurMon(int boardno, int channelno);
float GetSpecialGainExcCurMon(int boardno, int channelno);
float GetSpecialGainExcVoltMon(int boardno, int channelno);
float GetSpecialOffsetExcVoltMon(int boardno, int channelno);

} // namespace paramupdateai
