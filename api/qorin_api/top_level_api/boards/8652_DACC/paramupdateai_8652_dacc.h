#pragma once

// The analog-input updater of the 8652 accelerometer boards. Each channel's front end is one
// 16-bit PCA9535 output port (device = channel, on the board-level segment 0x4000000): range,
// input type, filters and the excitation switches, composed into the channel's control word
// (bit 16 marks the range group of ranges 0-2 and is never sent). A change of range group
// switches in two steps, the second in postUpdateChannel 5 ms later. Beside it: the channel's
// IEPE current on its DAC8568 channel, interpolated from the board's current table, its limit
// monitor windows and its threshold trigger. Settings are read from the device record at each
// call; no state of its own. Called under the API mutex.

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <cstdint>
#include <optional>

namespace paramupdateai {

class ChannelUpdateAI_8652_dACC : public IfChannelUpdate {
public:
    explicit ChannelUpdateAI_8652_dACC(int boardno) : m_boardno(boardno) {}

    int initHardwareInfo() override { return 0; }
    // 1.0 and 0.0; ERR_BOARD_NOT_FOUND above board 128, ERR_AI_CHANNEL_NOT_VALID above 31.
    int updateSpecialGain(int channel) override;
    int updateSpecialOffset(int channel) override;
    int updateChannel(int channel) override;
    // The final word of a range-group change: switching bits 12-13 on, except in modes 0 and 2.
    int postUpdateChannel(int channel) override;
    int finalizeUpdate() override { return 0; }
    int updateDataPathDependencies(int) override { return 0; }
    int getBoardNo() override { return m_boardno; }
    int clearPendingUpdates() override { return 0; }
    bool updateWhenDisabled(int) override { return false; }
    int updateShuntResistance(tagBOARD_AI_CHANNEL_PROP&) override { return 0; }
    int updateEffectiveDelayCompensation(int, tagBOARD_AI_CHANNEL_PROP&) override { return 0; }
    int updateDigitalFilters(int) override { return 0; }
    // AC unless the high-pass is "Off", not used or 0.
    bool determineCoupling(int channel) override;

    // The windows of both inputs to the channel's limit monitor (channels 0-7).
    int updateADCLimitMonitor(int channel);
    // The initial control word of a hardware range: ERROR_AI_RANGE_NOT_VALID with the word of
    // range 0 outside 0..8.
    static uint32_t rangeWord(int32_t index, int& result);
    // The DAC code of a current (mA) from the board's table and the channel's codes, clamped to
    // 16 bits (WARNING_AI_EXCITATION_ADJUSTED); none, with ERR_TARGET_UNKNOWN for fewer than
    // two table points or ERR_INTERNAL_ERROR for an entry that is no number.
    std::optional<uint32_t> excitationCode(int channel, float milliamperes, float lowRangeLimit, int& result);

private:
    int updateFilters(int channel, uint32_t& word);
    int updateExcitation(int channel, uint32_t& word);
    int writeControlWord(int channel, uint32_t word);

    int m_boardno;
};

} // namespace paramupdateai
