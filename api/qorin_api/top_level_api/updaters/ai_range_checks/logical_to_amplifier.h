#pragma once

// The amplifier range of an analog-input channel (HWRangeMin, HWRangeMax, HWInputOffset) from
// its logical range, excitation, shunt and sensor settings, by the channel's mode; then
// AmplRange, the larger magnitude of the amplifier bounds with the offset (not for the modes
// without conversion, CAN and ModeOff). A failing conversion leaves the amplifier members as
// they were. Results as those of AmplifierRangeToLogicalRange, and
// WARNING_AI_MODE_SNX_NO_SNX_DATA for a sensor-adapter mode without adapter data.

#include "qorin_api/low_level_api/ai_channel_prop.h"

int LogicalRangeToAmplifierRange(int board, int channel, tagBOARD_AI_CHANNEL_PROP& prop);
int LogicalVoltageToAmplifier(int board, tagBOARD_AI_CHANNEL_PROP& prop);
int LogicalBridgeToAmplifier(tagBOARD_AI_CHANNEL_PROP& prop);
int LogicalOhmToAmplifier(tagBOARD_AI_CHANNEL_PROP& prop);
int LogicalTemperatureToAmplifier(tagBOARD_AI_CHANNEL_PROP& prop, int board);
int LogicalCurrentToAmplifier(int board, int channel, tagBOARD_AI_CHANNEL_PROP& prop);

// The two ways of LogicalCurrentToAmplifier: across the channel's shunt, or the current itself
// (channels that measure it without a shunt).
int currentToAmplifierWithShunt(int board, const Scalar& iMin, const Scalar& iMax, tagBOARD_AI_CHANNEL_PROP& prop);
int currentToAmplifierDirect(int board, const Scalar& iMin, const Scalar& iMax, tagBOARD_AI_CHANNEL_PROP& prop);
