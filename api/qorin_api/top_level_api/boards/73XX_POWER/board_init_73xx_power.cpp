/*
 * Brings the power channels' I2C parts and the temperature sensor to their starting state. Both
 * power revisions run one shared loop and differ in the rest word and in whether the multiplexer
 * is switched off after a channel. Within a channel the steps depend on one another, so an error
 * ends that channel, while the next channels and the sensor still get their turn. The folded
 * result travels through the loop into the sensor step and back to the caller.
 */
#include "qorin_api/top_level_api/boards/73XX_POWER/board_init_73xx_power.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/top_level_api/boards/73XX_POWER/power_channel_routing.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/services/cmd_functions/trim_update_commands.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/top_level_api/i2c/temperature_chips.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <functional>
#include <initializer_list>

namespace boards_73xx_power {
namespace {

using front_end_73xx::foldStep;

constexpr uint8_t kTmp112 = 0x90;
constexpr uint32_t kTmp112Word = 0x20000;
// 4 Hz conversions, 12-bit resolution, comparator mode.
constexpr uint32_t kTmp112Configuration = 0x60A0;
// Bits 20 to 23 inputs, the rest outputs.
constexpr uint32_t kExpanderDirections = 0xF00000;
constexpr uint32_t kPowerRestWord = 0x7777;
constexpr uint32_t kPowerV2RestWord = 0x8080;

// Takes the result gathered so far and folds the sensor's code into it, so an earlier error is
// still returned when the sensor itself succeeds.
int32_t configureTemperatureSensor(uni::log::TraceScopeBase& scope, int board, int32_t result)
{
    return foldStep(scope, result, InitTMP112(board, kTmp112, kTmp112Word, kTmp112Configuration));
}

int32_t initPowerChannels(uni::log::TraceScopeBase& scope, int board, uint32_t restWord, bool deselectAfterEach)
{
    // The return value is unused; the look-up stands before the first bus access, so if it throws,
    // nothing has been written yet.
    board_plugins::boardOf(board);
    int32_t result = 0;
    for (const int channel : getPowerChannelIndexList(board, TARGET_INDEX_ALL)) {
        const PowerChannelRouting route = powerChannelRouting(channel);
        // Order matters: the expander has the same address, kPowerExpander, for every channel, so
        // the multiplexer must select the channel's port before the direction and data writes. The
        // trim commands follow once the expander holds its rest word.
        const std::initializer_list<std::function<int32_t()>> steps {
            [&] { return selectChannel(board, route.muxAddress, route.channelClockWord, route.muxPort); },
            [&] { return Set_TCA6424_Direction(board, kPowerExpander, route.channelClockWord, kExpanderDirections); },
            [&] { return Set_TCA6424_Data(board, kPowerExpander, route.channelClockWord, restWord); },
            [&] { return CmdUpdateResCMR(board, 0, channel); },
            [&] { return CmdUpdateCTRIMM(board, 0, channel); },
        };
        for (const auto& step : steps) {
            const int32_t code = step();
            result = foldStep(scope, result, code);
            // Positive codes are errors, negative ones warnings that let the steps go on. The
            // break leaves the inner loop alone, so a failed port selection skips four steps but
            // not the deselection below.
            if (code > 0)
                break;
        }
        if (deselectAfterEach)
            deselectChannels(board, route.muxAddress, route.channelClockWord);
    }
    return configureTemperatureSensor(scope, board, result);
}

} // namespace

// Has no power channels to set up, so folding starts from 0 and the sensor's code alone decides
// the result.
int32_t initQorin_73xx_Sub(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    QORIN_LOG_FUNC_CALL();
    board_plugins::boardOf(board_no);
    return configureTemperatureSensor(qorinTraceScope, board_no, 0);
}

int32_t initQorin_73xx_Power(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    QORIN_LOG_FUNC_CALL();
    return initPowerChannels(qorinTraceScope, board_no, kPowerRestWord, false);
}

int32_t init_Qorin3_73xx_Power_V2(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    QORIN_LOG_FUNC_CALL();
    return initPowerChannels(qorinTraceScope, board_no, kPowerV2RestWord, true);
}

} // namespace boards_73xx_power
