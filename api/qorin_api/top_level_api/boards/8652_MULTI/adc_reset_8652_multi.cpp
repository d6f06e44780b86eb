/*
 * Takes a board's channels through an ADC reset in four stages: the channel words go out with
 * their reset bits toggled, two control bits of a BAR 1 register are raised one after the other,
 * the saved words go back, and the control bits are lowered in the same order. Expander errors are
 * folded into one result, which a refused register access replaces.
 */
#include "qorin_api/top_level_api/boards/8652_MULTI/adc_reset_8652_multi.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/top_level_api/boards/8652_MULTI/multi_8652_words.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/configurable_sleep.h"

#include <deque>

namespace {

constexpr uint32_t kAdcResetControlRegister = 124;
constexpr uint32_t kResetBit = 0x20;
constexpr uint32_t kReleaseBit = 0x80000000;
constexpr uint32_t kDriverSuccess = 512;

} // namespace

int ADCReset_8652_MULTI_common::ADCReset(int boardno)
{
    QORIN_TRACE_SCOPE(4, " int boardno = {},", boardno);
    QorinDeviceRecord& record = board_plugins::recordOf(boardno);
    // The record takes the new word before the expander is written, so after the first loop it
    // holds the reset words. The original ones therefore have to be kept in saved.
    const auto writeChannel = [&](int channel, uint32_t value) {
        record.m_ai_control_words.at(static_cast<size_t>(channel)) = value;
        return Set_TCA6424_Data(boardno, multi8652::kExpanderAddress, I2C_ChannelBit(static_cast<uint32_t>(channel)), value);
    };
    int result = 0;
    std::deque<uint32_t> saved;
    for (int channel = 0; channel < record.m_channel_counts.ai; ++channel) {
        const uint32_t value = record.m_ai_control_words.at(static_cast<size_t>(channel));
        saved.push_back(value);
        // The toggle is an exclusive or, so a bit that is already set gets cleared: with toggle
        // 0x8400 the word 0x100400 loses bit 20 and goes out as 0x8000.
        result = front_end_73xx::foldStep(qorinTraceScope, result, writeChannel(channel, (value & ~multi8652::kComposedBit) ^ resetToggle_));
    }

    // The register steps stop at the first refused access; the channels still come out of reset.
    uint32_t control = 0;
    const auto registerSteps = [&] {
        if (DevRegisterRead(record.DrvHandle, 1, kAdcResetControlRegister, &control) != kDriverSuccess)
            return false;
        control |= kResetBit;
        if (DevRegisterWrite(record.DrvHandle, 1, kAdcResetControlRegister, control) != kDriverSuccess)
            return false;
        configurableSleep(10);
        control |= kReleaseBit;
        return DevRegisterWrite(record.DrvHandle, 1, kAdcResetControlRegister, control) == kDriverSuccess;
    };
    bool registersOk = registerSteps();

    // Runs whether or not the register steps succeeded. saved was filled in channel order and is
    // emptied from the front, so each word returns to its own channel.
    for (int channel = 0; channel < record.m_channel_counts.ai && !saved.empty(); ++channel) {
        result = front_end_73xx::foldStep(qorinTraceScope, result, writeChannel(channel, saved.front() | multi8652::kComposedBit));
        saved.pop_front();
    }

    if (registersOk) {
        control &= ~kResetBit;
        registersOk = DevRegisterWrite(record.DrvHandle, 1, kAdcResetControlRegister, control) == kDriverSuccess;
    }
    if (registersOk) {
        configurableSleep(10);
        control &= ~kReleaseBit;
        registersOk = DevRegisterWrite(record.DrvHandle, 1, kAdcResetControlRegister, control) == kDriverSuccess;
        if (registersOk && closingPauseMs_ > 0)
            configurableSleep(closingPauseMs_);
    }
    return registersOk ? result : ERR_INTERNAL_ERROR;
}
