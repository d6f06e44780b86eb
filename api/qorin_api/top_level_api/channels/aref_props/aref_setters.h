#pragma once

// The setters of the ARef channel properties ("BoardId{}/ARef{}"): the mode, which loads the
// mode's default value and unit, and the reference value with its unit, checked against the
// mode's value property ("Value Unit='V'" ...): its "ProgMin"/"ProgMax", or else its nominal
// steps together with the real steps of the board's base calibration ("BaseCal/IntRef").
// The record keeps channel 0 only. Callers hold the API mutex; std::runtime_error without the
// board manager.

#include "qorin_api/units/scalar.h"

#include <cstdint>
#include <string>

// What lookupRealValue finds: the position of the real step below "BaseCal/IntRef" (-1 for
// none) and its value.
struct ARefRealValue {
    int32_t index = -1;
    Scalar value;
};

// Not a row: selecting a mode loads its default value and unit. ERROR_AREF_MODE_NOT_VALID for
// a mode the channel does not have; the current mode too reloads its defaults.
int32_t SetChannelPropARefMode_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
int32_t SetChannelPropARefMode(int32_t nBoardNo, int32_t nChannelNo, int32_t mode);
// The mode, and the default of the first value property (in name order) that has one; -1 for
// a mode the channel does not have.
int32_t SetChannelPropARefDefault(int32_t nBoardNo, int32_t nChannelNo, int32_t mode);

// Not a row: the unit goes first, then the value, checked against the base calibration's steps;
// a value refused as not valid restores the unit. A number with a unit name ("2.5 V", "2500mV").
int32_t SetChannelPropARefValue_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
// ERROR_AREF_UNIT_NOT_VALID for a unit the mode's value properties cannot express.
int32_t SetChannelPropARefValueUnit(int32_t nBoardNo, int32_t nChannelNo, int32_t unit);
// No row: the table has no unit property; the value's setter sets the unit.
int32_t SetChannelPropARefValueUnit_Str(int32_t nBoardNo, int32_t nChannelNo, const char* unit);
// The value in its own unit; stored as checkARefValue hands it back unless refused as not valid.
int32_t SetChannelPropARefValue(int32_t nBoardNo, int32_t nChannelNo, Scalar value);

// Clamps to the range of the mode's value property, or rounds the real step at or below the
// value up to the next nominal step; value comes back in its own unit.
int32_t checkARefValue(int32_t nBoardNo, int32_t nChannelNo, const char* mode, uint8_t& changed, Scalar& value);
// The largest real step of the base calibration not above the value, in the unit of the
// value property of the stored unit (the later of equal ones). ERR_INTERNAL_ERROR without
// calibration data or a step at or below the value.
int32_t lookupRealValue(int32_t nBoardNo, int32_t nChannelNo, const Scalar& value, ARefRealValue& real);

// The integer commands' reference settings: the mode by its code, and the value of the real
// step nVal (1 .. 8, "BaseCal/IntRef/ID<nVal-1>"), both set through the text interface.
int32_t SetARef0Mode(int32_t nBoardNo, int32_t mode);
int32_t SetARef0Val(int32_t nBoardNo, int32_t nVal);
