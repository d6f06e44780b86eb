#pragma once

// The defaults of an AI channel's settings as the board's property document gives them (the
// element a property's "Default" selects), in the forms the stored channel record uses, and
// the store of a channel's range unit. A default that cannot be found reads as PARAM_NOT_USED.

#include "qorin_api/low_level_api/ai_channel_prop.h"
#include "qorin_api/model/property_tree/prop_tree.h"

#include <cstdint>
#include <string>
#include <utility>

// The property of the mode, or the variant that applies to the stored record; its default
// element, or 0x7ffffc00 / 2147482624.0.
uint32_t getChannelPropDefaultInt(Prop::Board* board, int channel, const char* modeName,
                                  const tagBOARD_AI_CHANNEL_PROP& stored, const char* name);
float getChannelPropDefaultFloat(Prop::Board* board, int channel, const char* modeName,
                                 const tagBOARD_AI_CHANNEL_PROP& stored, const char* name);

// Where a default goes: the first destination that is set.
struct DefaultTarget {
    int32_t* asInt = nullptr;
    float* asFloat = nullptr;
    Scalar* asScalar = nullptr;
};
// To an int truncated toward zero; to a Scalar as a plain number.
void assignDefaultFromFloat(DefaultTarget* target, const float* value);
// To an int the same bits; to a float or Scalar the unsigned number.
void assignDefaultFromUInt(DefaultTarget* target, const uint32_t* value);

// The channel's sensor supply from the first "SensorSupply <unit>" property of the mode whose
// "Default" indexes one of its elements, with that property's "Unit"; {2147482624.0,
// 0xffffffff} when there is none. A property without "Unit" leaves the record unchanged.
void setSensorSupplyDefault(Prop::Board* board, const PropertyMap& modeProperties, int channel,
                            const std::string& modeName, tagBOARD_AI_CHANNEL_PROP& stored);

// The defaults of "Amplitude..." and "Offset..." whose "Unit" names the unit, in that unit;
// {2147482624.0, UNIT_PLAIN} twice unless both exist with a default.
std::pair<Scalar, Scalar> GetAmplitudeOffsetValueUnits(const PropertyMap& modeProperties, int32_t unit);

// The default of the "ShuntTarget..." whose "Unit" is mV/mA for an excitation in mA, mV/V for
// one in V, and empty for any other; {2147482624.0, UNIT_PLAIN} when there is none.
Scalar getShuntTargetDefault(const PropertyMap& modeProperties, int32_t excitationUnit);

// Stores requested->rangeunit with the change flag when the mode has a "range <unit>" of its
// kind and the unit differs from the stored one; 0, or ERROR_AI_UNIT_NOT_VALID.
int32_t SetChannelPropAiRangeUnit(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP* requested);
