#pragma once

// The "Mode" of an AI channel ("Voltage", "Bridge", "Current", a sensor adapter's mode ...).
// Every other setting is read in the frame of the mode, so a mode change rebuilds the whole
// settings record from the new mode's defaults; only `Used` survives it.

#include "qorin_api/low_level_api/ai_channel_prop.h"

#include <cstdint>
#include <span>
#include <string>

// A mode name; ERROR_AI_MODE_NOT_VALID for a word that is no mode of the channel.
// Not a row: a mode change resets the record to the mode's defaults.
int32_t SetChannelPropAiMode_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value);
// AiChnProp.Mode: must be a mode of the channel, a sensor adapter's mode only for that adapter.
// Rebuilds the record (also for the mode it has) and flags the channel; a failure of the
// rebuild is the answer (ERR_INTERNAL_ERROR for a mode without properties), the record then
// stays rebuilt as far as it got.
int32_t SetChannelPropAiMode(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp);

// The channel's record rebuilt from the defaults of the mode AiChnProp.Mode, the change flag
// set. -1 (logged "Mode not found") for a mode the channel lacks, ERR_BOARD_NOT_FOUND,
// ERR_AI_CHANNEL_NOT_VALID (record unchanged), or a non-zero answer of the board's shunt
// update (record rebuilt).
int32_t setChannelPropAiDefault(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp);

// One row of the rebuild: the property whose default the member takes, or none (the member
// only becomes PARAM_NOT_USED). Exactly one of the member forms is set.
struct AiDefaultRow {
    const char* propertyName;
    uint32_t tagBOARD_AI_CHANNEL_PROP::*asUInt = nullptr;
    float tagBOARD_AI_CHANNEL_PROP::*asFloat = nullptr;
    Scalar tagBOARD_AI_CHANNEL_PROP::*asScalar = nullptr;
    int coefficient = -1; // an entry of Coefficient
};
std::span<const AiDefaultRow> aiDefaultRows();

// The AI mode a sensor adapter type requires; 0 for a type that has none.
struct AdapterModeRow {
    int adapterType;
    uint32_t mode;
};
std::span<const AdapterModeRow> adapterModeRows();
uint32_t requiredAdapterMode(int adapterType);
