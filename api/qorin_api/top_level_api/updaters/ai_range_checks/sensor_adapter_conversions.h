#pragma once

// The range conversions of channels behind a sensor adapter, both directions: the adapter maps
// its fixed sensor-side input range (getSNXInputRange) linearly onto its physical output range;
// the thermocouple and RTD adapters also rescale, cut and resample the channel's linearisation
// table, which then becomes the board's table of the channel. A missing adapter is a warning
// (WARNING_AI_MODE_SNX_NO_SNX_DATA) towards the amplifier and an error (ERROR_AI_MODE_NOT_VALID)
// towards the logical range; a failed step leaves the record and the board's table unchanged.
// "Singleton not instantiated" without the board manager.

#include "qorin_api/low_level_api/ai_channel_prop.h"

int AmplifierToLocicalSNXVoltage(int board, int channel, tagBOARD_AI_CHANNEL_PROP& prop);
int AmpifierToLogicalSNXCharge(int board, int channel, tagBOARD_AI_CHANNEL_PROP& prop);
// Loads and rescales the table but gives no logical range: ERR_FUNCTION_NOT_IMPLEMENTED.
int AmplifierToLocicalTempSNXTerm(int board, int channel, tagBOARD_AI_CHANNEL_PROP& prop);

int LogicalSNXVoltageToAmplifierRange(int board, int channel, tagBOARD_AI_CHANNEL_PROP& prop);
int LogicalSNXChargeToAmplifierRange(int board, int channel, tagBOARD_AI_CHANNEL_PROP& prop);
int LogicalTempSNXTermToAmplifierRange(int board, int channel, tagBOARD_AI_CHANNEL_PROP& prop);
int LogicalTempSNXRTDToAmplifierRange(int board, int channel, tagBOARD_AI_CHANNEL_PROP& prop);
