#include "qorin_api/top_level_api/update_a_ref/level_switched_reference.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/i2c_transfer.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_a_ref/aref_updaters.h"
#include "qorin_api/units/scalar.h"

#include <array>
#include <cstdio>
#include <limits>

namespace param_update_a_ref {
namespace {

using i2c_transfer::logResultCode;

constexpr uint32_t kBoardSegment = 0x4000000;
constexpr int kReferenceExpander = 1;
constexpr int kOutputRegister = 1;
constexpr int32_t kVoltUnit = 0x10000;
constexpr int32_t kModeDisable = 10;
constexpr int32_t kModeUnrouted = 9;

// Level n's position in the reference multiplexer.
constexpr std::array<uint8_t, 8> kLevelBits {6, 7, 0, 1, 2, 3, 4, 5};
// Modes 1-8: positive, negative, common-mode reference with the output off, the same with it
// on, external single-ended and differential.
constexpr std::array<uint8_t, 8> kRoutingBits {0xC0, 0xE0, 0xD0, 0xC8, 0xE8, 0xD8, 0xB8, 0xF8};

struct LevelByte {
    int result = 0;
    uint8_t byte = 0;
};

LevelByte levelByte(int board_no, int32_t mode, ReferenceRouting routing)
{
    const ARefChannelProp& aref = board_plugins::recordOf(board_no).m_aref_channel;
    const Scalar volts = Scalar {aref.value, aref.unit}.convertTo(kVoltUnit);
    if (!volts.isValid())
        return {ERR_INTERNAL_ERROR};
    const BaseEepromNode intRef = baseEepromNode(board_no, "BaseCal/IntRef");
    const std::optional<int> level = chooseIntRefLevel(intRef.node, volts.value);
    if (!level)
        return {ERR_INTERNAL_ERROR};
    const std::optional<uint8_t> bits = intRefLevelBits(*level);
    if (!bits)
        return {ERROR_INTCAL_REF_VAL_NOT_VALID};
    if (routing == ReferenceRouting::levelOnly)
        return {0, *bits};
    const std::optional<uint8_t> routed = routingBitsOfMode(mode);
    if (!routed)
        return {ERROR_INTCAL_REF_MODE_NOT_VALID};
    return {0, static_cast<uint8_t>(*bits | *routed)};
}

} // namespace

std::optional<int> chooseIntRefLevel(pugi::xml_node intRef, float volts)
{
    std::optional<int> chosen;
    float best = std::numeric_limits<float>::lowest();
    for (const pugi::xml_node child : intRef.children()) {
        if (child.type() != pugi::node_element)
            continue;
        float calibrated = 0.0F;
        int level = 0;
        if (std::sscanf(child.child_value(), "%f", &calibrated) == 1 && calibrated <= volts && calibrated >= best &&
            std::sscanf(child.name(), "ID%d", &level) == 1) {
            best = calibrated;
            chosen = level;
        }
    }
    return chosen;
}

std::optional<uint8_t> intRefLevelBits(int level)
{
    if (level < 0 || level >= static_cast<int>(kLevelBits.size()))
        return std::nullopt;
    return kLevelBits[static_cast<size_t>(level)];
}

std::optional<uint8_t> routingBitsOfMode(int32_t mode)
{
    if (mode == kModeUnrouted)
        return uint8_t {0};
    if (mode < 1 || mode > static_cast<int32_t>(kRoutingBits.size()))
        return std::nullopt;
    return kRoutingBits[static_cast<size_t>(mode - 1)];
}

int updateLevelSwitchedReference(int board_no, int channel_no, ReferenceRouting routing)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {}, int channel_no = {},", board_no, channel_no);
    QORIN_LOG_DEBUG("Call");
    if (channel_no != 0)
        return ERR_AREF_CHANNEL_NOT_VALID;
    const int32_t mode = board_plugins::recordOf(board_no).m_aref_channel.mode & 0xFFFF;
    const int selected = I2C_SetChnClkSource(board_no, kBoardSegment);
    logResultCode(qorinTraceScope, selected);
    int result = selected > 0 ? selected : 0;
    LevelByte reference;
    if (mode != kModeDisable) {
        reference = levelByte(board_no, mode, routing);
        if (reference.result != 0) {
            logResultCode(qorinTraceScope, reference.result);
            return reference.result;
        }
    }
    QORIN_LOG_DEBUG(" uint32 dwI2CVal = 0x{:08X},", reference.byte);
    const int reselected = I2C_SetChnClkSource(board_no, kBoardSegment);
    logResultCode(qorinTraceScope, reselected);
    if (reselected != 0)
        result = reselected;
    const int written = SetPCA9554(board_no, kReferenceExpander, kBoardSegment, kOutputRegister, reference.byte);
    logResultCode(qorinTraceScope, written);
    if (written != 0)
        result = written;
    QORIN_LOG_DEBUG(" int ReturnError = {},", result);
    return result;
}

} // namespace param_update_a_ref
