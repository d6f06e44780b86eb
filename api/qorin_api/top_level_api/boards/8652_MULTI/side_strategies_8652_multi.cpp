/*
 * Drives the identification LED and the CAN termination through PCA9554 expanders and maps an
 * analog channel to its I2C segment word for TEDS. Nothing is cached: the LED register is
 * overwritten whole, while the termination byte is read, changed in one bit and written back,
 * because the analog updater keeps its routing bits there.
 */
#include "qorin_api/top_level_api/boards/8652_MULTI/side_strategies_8652_multi.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace {

constexpr uint32_t kBoardSegment = 0x4000000;
constexpr int kIdLedExpander = 2;
constexpr int kTerminationExpander = 0;
constexpr uint8_t kTerminationOffBit = 0x08;

} // namespace

namespace idled_board {

int IDLEDUpdate_MULTI8652::UpdateIDLed(int boardno, uint32_t ledcol)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {}, uint32 ledcol = 0x{:08X},", boardno, ledcol);
    // The colour is unsigned, so this one test also keeps the subtraction below from wrapping.
    if (ledcol > 3) {
        front_end_73xx::logStep(qorinTraceScope, ERR_IDLEDBOARD_COLOR_SUPPORTED);
        return ERR_IDLEDBOARD_COLOR_SUPPORTED;
    }
    // Moves the inverted colour into bits 6 and 7: colour 0 gives 0xC0, 1 gives 0x80, 2 gives 0x40
    // and 3 gives 0.
    const int value = static_cast<int>((3 - ledcol) * 64);
    int result = front_end_73xx::foldStep(qorinTraceScope, 0, I2C_SetChnClkSource(boardno, kBoardSegment));
    if (result <= 0)
        result = front_end_73xx::foldStep(qorinTraceScope, result,
                                          SetPCA9554(boardno, kIdLedExpander, kBoardSegment, 1, value));
    return result;
}

} // namespace idled_board

namespace param_update_can {

int Qorin8652Multi::updateTermination(int board, int channel)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {}, int channelno = {},", board, channel);
    // Channel 0's segment is used whatever channel was passed in.
    const uint32_t word = I2C_ChannelBit(0);
    uint8_t value = 0;
    const int read = GetPCA9554(board, kTerminationExpander, word, 1, &value);
    int result = front_end_73xx::foldStep(qorinTraceScope, 0, read);
    if (read > 0)
        return result;
    const QorinDeviceRecord& record = board_plugins::recordOf(board);
    // The sign test guards the cast to size_t. A channel outside the list counts as termination
    // off.
    const bool on = channel >= 0 && static_cast<size_t>(channel) < record.m_can_channels.size() &&
                    record.m_can_channels[static_cast<size_t>(channel)].termination == 1;
    // A low bit switches the termination on: 0xFF becomes 0xF7 for on, and 0x05 becomes 0x0D for
    // off.
    value = on ? static_cast<uint8_t>(value & ~kTerminationOffBit) : static_cast<uint8_t>(value | kTerminationOffBit);
    return front_end_73xx::foldStep(qorinTraceScope, result, SetPCA9554(board, kTerminationExpander, word, 1, value));
}

} // namespace param_update_can

namespace teds {

uint32_t TEDSHWAccess_8652multi::getI2CChannel(int, int aichnno)
{
    // The sign test keeps a negative number from turning into a huge unsigned channel.
    return aichnno >= 0 ? I2C_ChannelBit(static_cast<uint32_t>(aichnno)) : 0;
}

} // namespace teds
