/*
 * Brings an 8652 multi-input board to its start state, with one sequence for the standard board
 * and a shorter one for custom A. Both first run frontEnds for clock, expanders and trims, then
 * the ADC reset on the channel words, then powerUpDacs; the standard board goes on to set up
 * further port expanders. One result is threaded through these stages by foldStep, and an error in
 * one step does not stop the next.
 */
#include "qorin_api/top_level_api/boards/8652_MULTI/board_init_8652_multi.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_factory.h"
#include "qorin_api/top_level_api/init/board_init.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/top_level_api/boards/8652_MULTI/adc_reset_8652_multi.h"
#include "qorin_api/top_level_api/boards/8652_MULTI/multi_8652_words.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/services/cmd_functions/trim_update_commands.h"
#include "qorin_api/top_level_api/i2c/dac_drivers.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/units/configurable_sleep.h"

#include <memory>

namespace boards_8652_multi {
namespace {

using front_end_73xx::foldStep;
using multi8652::kExcitationDacAddress;
using multi8652::kExpanderAddress;

constexpr uint32_t kBoardSegment = 0x4000000;
constexpr int kAllChannels = 100000;
constexpr uint32_t kPulseMs = 20;

int channelCount(int boardno)
{
    return board_plugins::recordOf(boardno).m_channel_counts.ai;
}

// Up to the ADC reset: the LM73, the clock path, the channels' expanders (with standard's
// routing-expander pulses) and the CMR trims.
int frontEnds(uni::log::TraceScopeBase& scope, int boardno, bool standard)
{
    int result = foldStep(scope, 0, initDisableLM73AlertPin(boardno));
    AcqClkWriteResetBit(boardno);
    configurableSleep(75);
    for (int channel = 0; channel < channelCount(boardno); ++channel) {
        const uint32_t word = I2C_ChannelBit(static_cast<uint32_t>(channel));
        // The directions have to be in place before the ADC reset, which writes its channel words
        // to the same expander address.
        result = foldStep(scope, result, Set_TCA6424_Direction(boardno, kExpanderAddress, word, 0));
        if (!standard)
            continue;
        // The ADC reset later picks this word up from the record: if nothing changes it in
        // between, 0 goes out as 0x8400 and comes back as bit 20 alone, 0x100000. Custom A keeps
        // the word it finds in the record.
        board_plugins::recordOf(boardno).m_ai_control_words.at(static_cast<size_t>(channel)) = 0;
        if (channel != 0)
            continue;
        result = foldStep(scope, result, InitPCA9554(boardno, 0, word, 0x00, 0x00));
        // Bit 0 and then bit 1 is high for one 20 ms step, and the closing 0x00 leaves both low.
        // The four steps ask for 80 ms in all, once per board, as channels other than 0 have left
        // the loop body above.
        for (const int pulse : {0x00, 0x01, 0x02, 0x00}) {
            result = foldStep(scope, result, SetPCA9554(boardno, 0, word, 1, pulse));
            configurableSleep(kPulseMs);
        }
    }
    // Folded like every step: a warning of the trims must not hide an earlier error.
    result = foldStep(scope, result, CmdUpdateResCMR(boardno, 0, kAllChannels));
    configurableSleep(10);
    return result;
}

int powerUpDacs(uni::log::TraceScopeBase& scope, int boardno, int result)
{
    // The caller's result goes in and comes back folded, so an earlier error is kept even when
    // there are no channels to visit.
    for (int channel = 0; channel < channelCount(boardno); ++channel) {
        result = foldStep(scope, result, I2C_SetChnClkSource(boardno, I2C_ChannelBit(static_cast<uint32_t>(channel))));
        result = foldStep(scope, result, I2C_PowerUpDownAD5627R(boardno, kExcitationDacAddress, 2, true));
    }
    return result;
}

} // namespace

int32_t initQorin_8652MULTI(int boardno)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {},", boardno);
    QORIN_LOG_FUNC_CALL();
    int result = frontEnds(qorinTraceScope, boardno, true);
    const auto reset = std::make_shared<ADCReset_8652_MULTI_STD>();
    result = foldStep(qorinTraceScope, result, reset->ADCReset(boardno));
    result = powerUpDacs(qorinTraceScope, boardno, result);
    // This device was set up with 0x00 for the pulses and now gets 0xF0, so the call has to stay
    // behind frontEnds.
    result = foldStep(qorinTraceScope, result, InitPCA9554(boardno, 0, I2C_ChannelBit(0), 0xF0, 0x00));
    for (const int device : {0, 1, 3}) {
        result = foldStep(qorinTraceScope, result, InitPCA9554(boardno, device, kBoardSegment, 0x00, 0x00));
        result = foldStep(qorinTraceScope, result, SetPCA9554(boardno, device, kBoardSegment, 1, 0xFF));
    }
    for (int channel = 0; channel < channelCount(boardno); ++channel)
        SetPCA9554ChannelBits(boardno, channel, 1, 0);
    return result;
}

int32_t initQorin_8652MULTI_A(int boardno)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {},", boardno);
    QORIN_LOG_FUNC_CALL();
    // Passing false leaves out the routing pulses and the clearing of the control words. No
    // board-level expanders are set up afterwards either, so the sequence ends with the DACs.
    int result = frontEnds(qorinTraceScope, boardno, false);
    const auto reset = std::make_shared<ADCReset_8652_MULTI_S1>();
    result = foldStep(qorinTraceScope, result, reset->ADCReset(boardno));
    return powerUpDacs(qorinTraceScope, boardno, result);
}

} // namespace boards_8652_multi
