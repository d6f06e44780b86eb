#pragma once

// What the TEDS handlers of the analog inputs share: the board's TEDS access and the entry
// trace of the text handlers.

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace teds {
class IfTEDSHWAccess;
}

// The sub-target type of an analog-input channel, the only level the handlers serve.
inline constexpr int32_t kTedsChannelType = 2;
// The options every TEDS write of the handlers passes.
inline constexpr int32_t kTedsWriteOptions = 2;

// The TEDS access of the board's backends; null when the board has none.
std::shared_ptr<teds::IfTEDSHWAccess> tedsAccessOf(int32_t board);

// Two digits a byte, high nibble first, a trailing odd digit ignored; nothing when a character
// is not a hexadecimal digit.
std::optional<std::vector<uint8_t>> decodeHexBytes(std::string_view text);

// The code, logged by its name when it is not 0.
template <class Scope>
int32_t logged(Scope& qorinTraceScope, int32_t code)
{
    logNonZero(qorinTraceScope, code);
    return code;
}

// Entry trace of a text handler: target, sub-target, item text and the value argument.
#define QN_TEDS_TARGET_TRACE(tgt, subtgt, item, last)                                                   \
    QORIN_TRACE_ITEMS(4, (::uni::log::RecordItem {" TargetInfo tgt = {...},"}),                           \
                      (::uni::log::RecordItem {" TargetInfo subtgt = {...},"}),                           \
                      (::uni::log::CStringItem {" const char* item_str = '%s' (0x%p),",                    \
                                                " const char* item_str = %s (0x%p),", (item).c_str()}),     \
                      last)
