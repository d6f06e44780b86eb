#pragma once

// The stored sample rate and the board's clock path: the rate the path reaches for a wanted
// rate (no hardware touched), and the clock-path write followed by the per-channel refresh of
// what depends on the rate. "Singleton not instantiated" without the board manager.

#include <cstdint>

// ERR_INTERNAL_ERROR without a clock path (the out value untouched), else the path's answer.
int calculateActualSamplingRate(int32_t board_no, double* actual, float wanted_sampling_rate);
// The clock path's error ends it before any channel; its warning is dropped. Then, for every AI
// channel, the digital filters (used channels only) and the data-path dependencies, merged with
// combineResult. ERR_INTERNAL_ERROR for a board with AI channels but no AI channel updater.
int updateClockPath(int32_t board_no);
