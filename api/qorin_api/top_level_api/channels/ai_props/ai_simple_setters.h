#pragma once

// The AI channel settings that the common setter frame applies without additions: the "Used"
// switch, the filters' types and orders, the powers, the sensor type, the linearisation
// table, the ADC mode, the input impedance and the zero-padding mode. A record form applies
// one member of AiChnProp to the channel (0 .. 31) of the board (0 .. 128): the value must be
// listed by the property's node of the channel's current mode ("Used": the channel's node)
// and is stored with the channel's change flag; the AI update carries it to the board.
//
// In this order: ERR_BOARD_NOT_FOUND, ERR_AI_CHANNEL_NOT_VALID; the property's not-used
// warning when the stored member holds PARAM_NOT_USED; ERR_INTERNAL_ERROR (logged) without a
// node; its not-valid error for a value the node does not list (the input impedance: also
// not available); 0 without a store for an unchanged value (the powers and the zero-padding
// mode store it again); ERR_DAQ_ALREADY_STARTED for a change of "Used" while the board
// acquires. A change of the IIR filter's type or order refreshes the effective delay
// compensation.

#include "qorin_api/low_level_api/ai_channel_prop.h"

#include <cstdint>
#include <string>

#define QN_AI_SIMPLE_SETTER(name)                                                                       \
    int32_t name(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp);              \
    int32_t name##_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);

// Text forms: a word of the setting's kind, or of every kind ("Used": "False", "True").
QN_AI_SIMPLE_SETTER(SetChannelPropAiUsed)
QN_AI_SIMPLE_SETTER(SetChannelPropAiLPFilterType)
QN_AI_SIMPLE_SETTER(SetChannelPropAiHPFilterType)
QN_AI_SIMPLE_SETTER(SetChannelPropAiIIRFilterType)
QN_AI_SIMPLE_SETTER(SetChannelPropAiHPIIRFilterType)
QN_AI_SIMPLE_SETTER(SetChannelPropAiSensorType)
QN_AI_SIMPLE_SETTER(SetChannelPropAiLinearisationTable)
QN_AI_SIMPLE_SETTER(SetChannelPropAiInputImpedance)
QN_AI_SIMPLE_SETTER(SetChannelPropAiZeroPaddingMode)
// Text forms: a decimal integer ("4.5" reads 4); the not-valid error when there is none.
QN_AI_SIMPLE_SETTER(SetChannelPropAiLPFilterOrder)
QN_AI_SIMPLE_SETTER(SetChannelPropAiHPFilterOrder)
QN_AI_SIMPLE_SETTER(SetChannelPropAiIIRFilterOrder)
QN_AI_SIMPLE_SETTER(SetChannelPropAiHPIIRFilterOrder)
// Text forms: "Auto", "Off" or a number with a unit ("2 W"); the not-valid error for anything
// else that is no word.
QN_AI_SIMPLE_SETTER(SetChannelPropAiPowerPeak)
QN_AI_SIMPLE_SETTER(SetChannelPropAiPowerContinous)
// Text form: an optional sign and decimal digits only ("-1" is 4294967295),
// ERROR_AI_ADCMODE_NOT_VALID otherwise.
QN_AI_SIMPLE_SETTER(SetChannelPropAiAdcMode)

#undef QN_AI_SIMPLE_SETTER
