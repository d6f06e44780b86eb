/*
 * Connects the shared 1-Wire bridge to one channel by setting the select lines on two expanders.
 * Both output registers are read first, then each is written back with its select bits replaced,
 * and a pause lets the lines settle.
 */
#include "qorin_api/top_level_api/boards/51XX_XXX/teds_hw_access_5138lv.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/i2c/i2c_transfer.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/units/configurable_sleep.h"
#include "qorin_api/units/result_merge.h"

#include <cstdint>

namespace teds {
namespace {

constexpr int kOutputPort = 1;
constexpr uint8_t kOtherFunctions = 0x3F;
constexpr int kSelectSettleMs = 5;

struct SelectLines {
    int expander;
    uint8_t bits; // bits 6 and 7
};

} // namespace

int32_t TEDSHWAccess_5138lv::prepareHardware(int boardno, int aichnno)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int aichnno = {},", boardno, aichnno);
    const auto channel = static_cast<uint32_t>(aichnno);
    // Channel 5 (binary 101) puts 0x40 on expander 1 and 0x80 on expander 3. Bit 7 of expander 1
    // is written as 0 for every channel.
    const SelectLines lines[] = {
        {1, static_cast<uint8_t>((channel & 1u) << 6)},
        {3, static_cast<uint8_t>(((channel >> 1) & 3u) << 6)},
    };
    uint8_t held[2] = {0, 0};
    int32_t reads[2] = {0, 0};
    int32_t result = 0;
    for (size_t k = 0; k < 2; ++k) {
        reads[k] = GetPCA9554(boardno, lines[k].expander, kBridgeChannelWord, kOutputPort, &held[k]);
        i2c_transfer::logResultCode(qorinTraceScope, reads[k]);
        result = combineResult(result, reads[k]);
    }
    for (size_t k = 0; k < 2; ++k) {
        if (reads[k] > 0)
            continue;
        const int32_t written = SetPCA9554(boardno, lines[k].expander, kBridgeChannelWord, kOutputPort,
                                           (held[k] & kOtherFunctions) | lines[k].bits);
        i2c_transfer::logResultCode(qorinTraceScope, written);
        result = combineResult(result, written);
    }
    // The pause also runs when a read or write failed, since the other expander may still have
    // switched.
    SleepMs(kSelectSettleMs);
    return result;
}

} // namespace teds
