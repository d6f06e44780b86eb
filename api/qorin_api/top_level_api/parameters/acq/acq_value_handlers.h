#pragma once

// The text side of the acquisition setters: the value text of a table row turned into the
// setter's argument record. Numbers are never accepted for a word and words never for a number.

#include "qorin_api/top_level_api/parameters/acq/acq_setters.h"

#include <cstdint>
#include <string>

using AcqPropSetter = int (*)(int nBoardNo, int nTargetNo, BOARD_ACQUISITION_PROP& BrdAcqProp);
using AcqIntSigSetter = int (*)(int nBoardNo, int nTargetNo, std::string keyword, BOARD_INT_SIG_PROP& BrdIntSigProp);

// A counting number ("%ld", its low 32 bits; "12abc" reads as 12): ERR_PARAM_INVALID when
// nothing converts or the number is negative.
int setAcqCountingNumber(int nBoardNo, int nTargetNo, const std::string& text,
                         uint32_t BOARD_ACQUISITION_PROP::*field, AcqPropSetter setter);
// A decimal number ("%f"): ERR_PARAM_INVALID when nothing converts, or for a negative number
// unless allowed.
int setAcqDecimalNumber(int nBoardNo, int nTargetNo, const std::string& text, float BOARD_ACQUISITION_PROP::*field,
                        bool allowNegative, AcqPropSetter setter);
// A number with a unit name: notValid (the setting's NOT_VALID code) for a bare number or an
// unknown unit; the setter is not called then.
int setAcqValueWithUnit(int nBoardNo, int nTargetNo, const std::string& text, Scalar BOARD_ACQUISITION_PROP::*field,
                        int notValid, AcqPropSetter setter);
// A word of the dictionary kind (context, e.g. 0x00070000), letter case ignored: its low 16
// bits, or the whole code of a word every kind has. An unknown word reaches the setter as
// 0x7FFFF800 and fails there. ERR_BOARD_NOT_FOUND first for a board outside 0..128.
int setAcqName(int nBoardNo, int nTargetNo, const std::string& text, uint32_t context,
               uint32_t BOARD_ACQUISITION_PROP::*field, AcqPropSetter setter);
// A clock word of "FreqOut0"/"FreqOut1": ERR_TARGET_UNKNOWN for another item keyword, then as
// a counting number.
int setFreqOutWord(const TargetPart& Target, const TargetPart& SubTarget, const std::string& text,
                   uint32_t BOARD_INT_SIG_PROP::*field, AcqIntSigSetter setter);

// Not rows: the item's keyword chooses the record and the typed setter, and each answers a
// keyword it lacks in its own way.
// The signal-route rows ("Source", "Inverted", "GlitchFilt", "Divider", "DivHigh",
// "ContinuousOutput", "Inverted_Input", "StartSync"): Target carries the board number,
// SubTarget the signal keyword and number. "IntSig" goes to the internal-signal setters.
// A word the dictionary lacks is refused with ERR_PARAM_INVALID by "Inverted",
// "Inverted_Input" and "StartSync"; "Source", "GlitchFilt" and "ContinuousOutput" pass it on
// to fail as not valid.
int SetAcqSigRouteSource_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                             const std::string& value);
int SetAcqSigRouteInverted_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                               const std::string& value);
int SetAcqSigRouteGlitchFilt_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                                 const std::string& value);
int SetAcqSigRouteDivider_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                              const std::string& value);
int SetAcqSigRouteDivHigh_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                              const std::string& value);
int SetAcqSigRouteContOut_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                              const std::string& value);
int SetAcqSigRouteInvertedInput_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                                    const std::string& value);
int SetAcqSigRouteStartSync_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                                const std::string& value);
// The stored "Inverted" byte of the addressed signal as "False" or "True" ("" for other bytes).
int GetAcqSigRouteInverted_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                               std::string& output);
