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
