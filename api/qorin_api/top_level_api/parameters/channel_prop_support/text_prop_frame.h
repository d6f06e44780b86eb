#pragma once

// What the text setters and getters of the channel property modules (counters, board counters,
// CAN, CAN-FD, UART) share: the address check against the record's blocks, reading a value
// text through the module's dictionary, and the mapping of the limit checks' results onto a
// property's codes.

#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/scalar_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace text_prop_frame {

// The module's name-to-code lookup: (text, category mask) -> value or special code.
using WordToCode = uint32_t (*)(const char* text, uint32_t categoryMask);

inline constexpr uint32_t kAnyCategory = 0xFFFF0000u;
inline constexpr uint32_t kWordNotKnown = 0x7FFFF800u;

// Board 0 .. 128 and channel 0 .. lastChannel, both compared unsigned (negative numbers are
// refused): 0, else ERR_BOARD_NOT_FOUND or the module's channel code.
inline int32_t checkAddress(int32_t nBoardNo, int32_t nChannelNo, int32_t lastChannel, int32_t channelNotValid)
{
    if (static_cast<uint32_t>(nBoardNo) > 128)
        return ERR_BOARD_NOT_FOUND;
    if (static_cast<uint32_t>(nChannelNo) > static_cast<uint32_t>(lastChannel))
        return channelNotValid;
    return 0;
}

// A dictionary word of any category as its code, else a number. In a property with a "Unit"
// (`unit` not UNIT_INVALID) the number is in that unit, written bare or with any unit of its
// quantity ("2500 mV" for a level in V), and another unit is refused; without one the text is
// read by "%f". False for no number, and for NaN and infinity, which no setting can hold.
inline bool floatFromText(const char* text, WordToCode lookup, float* out, int32_t unit = UNIT_INVALID)
{
    const uint32_t code = lookup(text, kAnyCategory);
    if (code != kWordNotKnown) {
        *out = static_cast<float>(code);
        return true;
    }
    if (text == nullptr)
        return false;
    if (unit == UNIT_INVALID)
        return std::sscanf(text, "%f", out) == 1 && std::isfinite(*out);
    const std::optional<float> number = parseNumberIn(text, unit);
    if (!number || !std::isfinite(*number))
        return false;
    *out = *number;
    return true;
}

// A dictionary word of any category as its code truncated to an integer, else a leading
// decimal integer ("%d"); false for none and for one beyond 32 bits.
inline bool intFromText(const char* text, WordToCode lookup, int32_t* out)
{
    const uint32_t code = lookup(text, kAnyCategory);
    if (code != kWordNotKnown) {
        *out = static_cast<int32_t>(code);
        return true;
    }
    long long value = 0;
    if (text == nullptr || std::sscanf(text, "%lld", &value) != 1 || value < INT32_MIN || value > INT32_MAX)
        return false;
    *out = static_cast<int32_t>(value);
    return true;
}

// A property's codes: area x 10000 + item x 100 + reason (10 TO_HIGH, 11 TO_LOW, 12 NOT_VALID),
// the negated 10 and 11 being the NOT_USED and ADJUSTED warnings.
struct PropCodes {
    int32_t base;
    constexpr int32_t toHigh() const { return base + 10; }
    constexpr int32_t toLow() const { return base + 11; }
    constexpr int32_t notValid() const { return base + 12; }
    constexpr int32_t notUsed() const { return -(base + 10); }
    constexpr int32_t adjusted() const { return -(base + 11); }
};

constexpr PropCodes propCodes(int32_t area, int32_t item)
{
    return {area * 10000 + item * 100};
}

// A result of ClampToProgLimits / AdjustFloatTo... as the property's code; others unchanged.
constexpr int32_t mapLimitResult(int result, PropCodes codes)
{
    switch (result) {
    case kLimitOk: return 0;
    case kLimitTooHigh: return codes.toHigh();
    case kLimitTooLow: return codes.toLow();
    case kLimitNoTarget: return codes.notValid();
    case kLimitNotUsed: return codes.notUsed();
    case kLimitAdjusted: return codes.adjusted();
    default: return result;
    }
}

// PARAM_NOT_USED in a float setting.
inline constexpr float kNotUsedFloat = 2147482624.0F;

} // namespace text_prop_frame
