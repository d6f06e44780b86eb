/*
 * Switches the CAN termination by rebuilding the full expander image from the record instead of
 * reading the chip. The new bit is first stored in the AI control words, which later analog
 * updates OR together, and then sent with the LED bits added.
 */
#include "qorin_api/top_level_api/boards/7324_DLV/param_update_can_7324_dv.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/boards/7324_DLV/idled_update_7324_family.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/i2c/i2c_transfer.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/top_level_api/idled/idled_update.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/result_merge.h"

#include <algorithm>
#include <memory>

namespace param_update_can {
namespace {

constexpr int kExpanderAddress = 0x44;
constexpr uint32_t kExpanderChannelWord = 0x10000;
constexpr uint32_t kTerminationOff = 1u << 20;
constexpr int kCanChannels = 4;
// The LED bits of state 2 when the board's ID LED updater is the 7324 family's; else none.
uint32_t familyLedImage(int boardno)
{
    std::shared_ptr<idled_board::IfIDLEDUpdate> led;
    createIDLEDUpdate(boardno, led);
    // Only this family's LED sits on the expander written here, so another updater, or none,
    // contributes no bits. For state 2 the image is 0x400000.
    if (dynamic_cast<const idled_board::IDLEDUpdate_7324_Family*>(led.get()) == nullptr)
        return 0;
    return idled_board::IDLEDUpdate_7324_Family::getRegisterValue(2).value_or(0);
}

} // namespace

int Qorin7324dV::updateTermination(int boardno, int channelno)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {}, int channelno = {},", boardno, channelno);
    if (channelno < 0 || channelno >= kCanChannels)
        return ERR_CAN_CHANNEL_NOT_VALID;
    QorinDeviceRecord& record = board_plugins::recordOf(boardno);
    uint32_t image = familyLedImage(boardno);
    // Just the value 1 counts as on. Channels 0-3 all act on the same bit 20, so the latest call
    // decides.
    const bool on = record.m_can_channels[static_cast<size_t>(channelno)].termination == 1;
    // The clamp keeps the loop inside the word array, also for a negative count.
    const int channels = std::clamp(record.m_channel_counts.ai, 0, static_cast<int>(record.m_ai_control_words.size()));
    for (int channel = 0; channel < channels; ++channel) {
        uint32_t& word = record.m_ai_control_words[static_cast<size_t>(channel)];
        // The output is active low: switching on turns 0x100001 into 0x000001.
        word = on ? word & ~kTerminationOff : word | kTerminationOff;
        image |= word;
    }
    // Also on a board without AI channels, whose words give no bit.
    image = on ? image & ~kTerminationOff : image | kTerminationOff;
    const int written = Set_TCA6424_Data(boardno, kExpanderAddress, kExpanderChannelWord, image);
    i2c_transfer::logResultCode(qorinTraceScope, written);
    return combineResult(0, written);
}

} // namespace param_update_can
