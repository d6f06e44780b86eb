#pragma once

// The target type codes of the channel items, by which the target texts' item table
// (target_parse.cpp) tells the items apart and the handler registry (prop_handler.h) keys
// their handler tables.

#include <cstdint>

inline constexpr int32_t kTargetAiChannel = 2;       // "AI<n>", "aiall", "aigrp"
inline constexpr int32_t kTargetCntChannel = 3;      // "cnt<n>", "cntall", "cntgrp"
inline constexpr int32_t kTargetCntSignalSource = 4; // "CounterSignalSources*"
inline constexpr int32_t kTargetAoConstant = 5;      // "SourceChannel_A_CONST*"
inline constexpr int32_t kTargetAoLookupTable = 6;   // "FGenProperties*"
inline constexpr int32_t kTargetAoCoefficient = 7;   // no target text yields it
inline constexpr int32_t kTargetDiChannel = 8;       // "discret<n>", "discretall", "digrp"
inline constexpr int32_t kTargetBoardCntChannel = 9; // "boardcnt<n>", "boardcntall", "boardcntgrp"
inline constexpr int32_t kTargetCanChannel = 10;     // "can<n>", "canall"
inline constexpr int32_t kTargetCanFdChannel = 11;   // "canfd<n>", "canfdall"
inline constexpr int32_t kTargetUartChannel = 12;    // "uart<n>", "uartall", "uartgrp"
inline constexpr int32_t kTargetARefChannel = 13;    // "aref<n>", "arefall", "arefgrp"
