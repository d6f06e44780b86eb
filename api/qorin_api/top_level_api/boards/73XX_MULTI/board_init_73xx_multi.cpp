/*
 * Brings a 73XX multi-input board from clock reset to a working front end. Relays come first for
 * all channels, then each channel runs its own chain of low-current state, trims and DAC power-up,
 * and the indicator expander comes last. The updater held by the board's backends supplies the
 * rest images and takes in the low-current state; without one of the right type those two parts
 * are skipped and the others still run. One result is folded through all the steps, with positive
 * codes as errors and negative ones as warnings.
 */
#include "qorin_api/top_level_api/boards/73XX_MULTI/board_init_73xx_multi.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_factory.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/ai_channel_list.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/relay_init_73xx.h"
#include "qorin_api/top_level_api/boards/73XX_MULTI/paramupdateai_highspeed_multi.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/services/cmd_functions/trim_update_commands.h"
#include "qorin_api/top_level_api/i2c/dac_drivers.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace boards_73xx_multi {
namespace {

using front_end_73xx::foldStep;
using paramupdateai::ChannelUpdateAI_HighSpeed_Multi;

// The pulse inverts TCA6424 bits 12 and 17 and bits 4 and 6 of the second TCA6408.
const RelayImages kPulseFlips {(1u << 12) | (1u << 17), 0x50};
constexpr uint8_t kIndicatorExpander = 0x46;
constexpr uint32_t kIndicatorWord = 0x4000000;
constexpr int kAllOutputs = 0;
constexpr int kBothDacs = 2;

std::shared_ptr<ChannelUpdateAI_HighSpeed_Multi> multiUpdaterOf(const QorinBoard& board)
{
    // Null comes back both for a board without backends and for one whose updater is of another
    // class, so callers need one check only.
    const auto backends = board.getBackends();
    return backends != nullptr
               ? std::dynamic_pointer_cast<ChannelUpdateAI_HighSpeed_Multi>(backends->getChannelUpdateAI())
               : nullptr;
}

// Steps that stop at the first error; every result folded.
int runChain(uni::log::TraceScopeBase& scope, int result, std::initializer_list<std::function<int()>> steps)
{
    for (const auto& step : steps) {
        // An empty function stands for a step that does not apply and leaves the result as it was.
        if (!step)
            continue;
        const int code = step();
        result = foldStep(scope, result, code);
        // Only a positive code ends the chain. With codes 0, -3, 5 the third step is the last to
        // run, and the -3 does not stop it from running.
        if (code > 0)
            break;
    }
    return result;
}

} // namespace

int32_t initQorin_73xx_Multi(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {},", board_no);
    QORIN_LOG_FUNC_CALL();
    QorinBoard& board = board_plugins::boardOf(board_no);
    const auto layout = static_cast<int>(ChannelUpdateAI_HighSpeed_Multi::layoutOf(board_no));
    AcqClkWriteResetBit(board_no);
    const std::shared_ptr<ChannelUpdateAI_HighSpeed_Multi> updater = multiUpdaterOf(board);
    const std::vector<int> channels = getAIChannelList(board_no, TARGET_INDEX_ALL);
    int32_t result = 0;
    if (updater != nullptr) {
        // Called back during the relay sequence. The read-back flag is handed through so that the
        // updater can take the low-current state from the chip; the second TCA6408 rests at 0.
        const RestImagesOf restOf = [&](int, const ChannelI2CLocation& location, bool readBack) {
            return RelayImages {updater->relayRestImage(location, readBack), 0};
        };
        // The last argument holds bits to invert, not a complete image: a rest image of 0x100080
        // pulses as 0x121080, and the second chip's 0 as 0x50.
        result = initRelayFrontEnds(kHighSpeedMultiChannelMap, board_no, layout, channels, restOf, kPulseFlips);
    }
    // An error ends the chain of its own channel only; the next channel starts afresh with the
    // folded result so far.
    for (const int channel : channels) {
        ChannelI2CLocation location;
        kHighSpeedMultiChannelMap.locateChannelI2C(layout, channel, location);
        // The lambda refers to this iteration's location, so it must run before the iteration
        // ends, as it does in the chain below.
        const std::function<int()> cmod = updater != nullptr ? [&] { return updater->initCmod(location); }
                                                             : std::function<int()> {};
        // The DAC takes its command on the path selected last: the channel's own port first.
        result = runChain(qorinTraceScope, result,
                          {cmod, [&] { return CmdUpdateResCMR(board_no, 0, channel); },
                           [&] { return CmdUpdateCTRIMM(board_no, 0, channel); },
                           [&] {
                               // Selected again because the trim commands before it may leave
                               // another path active.
                               return selectChannel(board_no, location.muxAddress, location.channelClockWord,
                                                    static_cast<int>(location.muxChannel));
                           },
                           [&] { return I2C_PowerUpDownAD5627R(board_no, kAd5667, kBothDacs, true); }});
    }
    result = foldStep(qorinTraceScope, result,
                      Set_TCA6424_Direction(board_no, kIndicatorExpander, kIndicatorWord, kAllOutputs));
    const QorinDeviceRecord* record = board.getDeviceRecord();
    // Without a device record the count is 0 and no indicator is touched.
    const int indicators = record != nullptr ? record->m_channel_counts.ai : 0;
    // Runs after the expander's pins became outputs; the codes of these writes do not enter the
    // result.
    for (int channel = 0; channel < indicators; ++channel)
        Set_TCA6424_ChannelBits(board_no, channel, 1, 0);
    return result;
}

} // namespace boards_73xx_multi
