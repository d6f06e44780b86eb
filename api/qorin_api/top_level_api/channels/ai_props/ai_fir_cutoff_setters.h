#pragma once

// The low and high cut-off frequencies of the three pass bands of an AI channel's FIR filter
// are rows of ai_descriptors.cpp: a number ("3000.5", a unit behind it is ignored) or a
// dictionary word, checked by the mode engine directly or through the node the FIR settings
// select. A text that is neither number nor word answers 124813 and changes nothing.

#include "qorin_api/top_level_api/channels/ai_props/ai_frame.h"

#include <cstdint>

// Their on-set hook: a value the engine refused (the engine's answer is not 0) is moved up
// from what the engine left stored (a clamped value, or the old one) to the next allowed one
// (-124811); ERR_INTERNAL_ERROR when the mode has no node of the row's name.
int32_t adjustFirCutOff(const AiCall& call, const AiRow& row, int32_t result);
