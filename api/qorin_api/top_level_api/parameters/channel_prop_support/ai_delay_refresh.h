#pragma once

// The effective delay compensation of an AI channel follows its IIR filter and its delay
// compensation: after they change, the board's AI channel updater recomputes it into the
// channel's stored record.

#include <cstdint>

// The updater's recomputation while the board has a sample rate (above 0); 0 without one.
// ERR_INTERNAL_ERROR when the board has no AI channel updater; "Singleton not instantiated"
// without the board manager. The address must be checked (board 0 .. 128, channel 0 .. 31).
int32_t RefreshEffectiveDelayCompensation(int nBoardNo, int nChannelNo);
