#pragma once

// After a setting that the shunt depends on changed, the board's AI channel updater recomputes
// the channel's shunt.

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/ai_channel_prop.h"

#include <cstdint>

class QorinBoard;

// The updater's result, logged through the caller's trace when not 0; 0 for a board without an
// AI channel updater.
int32_t updateChannelShunt(uni::log::TraceScopeBase& qorinTraceScope, const QorinBoard& board,
                           tagBOARD_AI_CHANNEL_PROP& stored);
