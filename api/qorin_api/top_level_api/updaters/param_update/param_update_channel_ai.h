#pragma once

// The analog-input update command: the board's AI strategies in a fixed order, then the AI scan
// layout for the driver and the simulator's notice; the two analog-output update commands and
// the lookup of a channel's factory-calibration node.
// "Singleton not instantiated" without the board manager.

#include "qorin_api/low_level_api/device_table.h"

#include <pugixml.hpp>

#include <cstdint>

// nChannelNo: an AI channel, TARGET_INDEX_ALL or TARGET_INDEX_GROUP. The steps' results are
// merged with combineResult; no step is undone when a later one fails.
int ParamUpdateChannelAI(int nBoardNo, int nChannelNo);
// The board's AO pattern / constant-value updater; 0 for a board without one.
int ParamUpdateAOPattern(int nBoardNo, int value);
int ParamUpdateAOConstValue(int nBoardNo);
// "AI<channel>" below the board's factory-calibration node; empty when any step is missing.
pugi::xml_node findChannelAINodeBase(int nBoardNo, int nChannelNo);

// The AI scan layout the driver is told: samples per scan and bytes per sample.
struct AiSampleLayout {
    uint32_t count;
    uint32_t bytes;
};
AiSampleLayout aiSampleLayout(int fpgaType, const QorinDeviceRecord& record);
