#pragma once

// The analog-input updater of the 8652 strain-gauge boards. Each channel's front end is one
// 16-bit PCA9535 output port (device = channel, on the board-level segment 0x4000000): input
// type, filters, range and the excitation switches in one control word, laid out by the
// board's generation ("BoardInfo/BaseVersion" above 10: second). The second generation
// switches in two steps: the update's word carries the range code with bit 8 set, the pass
// 1 ms later drops bit 8, then puts the low-pass code into bits 14-15. Beside it: the bridge
// excitation on two DAC8568 (voltage and current) calibrated from the base EEPROM's tables,
// and the channel's bridge completion and shunt on the connector panel. Settings are read from
// the device record at each call; no state of its own. Called under the API mutex.

#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <cstdint>
#include <optional>

namespace paramupdateai {

class ChannelUpdateAI_8652_dSTG : public IfChannelUpdate {
public:
    explicit ChannelUpdateAI_8652_dSTG(int boardno) : m_boardno(boardno) {}

    int initHardwareInfo() override { return 0; }
    // 2.0 in mode "ExcVoltMonitor", else 1.0; ERR_BOARD_NOT_FOUND above board 128,
    // ERR_AI_CHANNEL_NOT_VALID above channel 31.
    int updateSpecialGain(int channel) override;
    int updateSpecialOffset(int channel) override;
    int updateChannel(int channel) override;
    // Second generation: the word without bit 8, then with the low-pass code.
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

    // The first generation's low-pass bits (14-15) into word; none in the second generation.
    int GetLPFPortExpanderVal(int channel, uint32_t& word);
    // The channel's bridge completion and shunt on its half of the panel's PCA9554 (channels
    // 0-7; boards named ".TE", "NoConnectorPanel" or "-OEM" have no panel). Written only when
    // the half changed.
    int updateConPanel(int channel);
    // The DAC code for a target from the base EEPROM's falling table of nominal values and the
    // channel's codes, clamped to 16 bits (WARNING_AI_EXCITATION_ADJUSTED); none, with
    // ERR_TARGET_UNKNOWN for fewer than two points or ERR_INTERNAL_ERROR for an entry that is
    // no number. table: "ExcCur" or "ExcVoltage".
    std::optional<uint32_t> excitationCode(int channel, const char* table, double target, int& result);

private:
    bool secondGeneration(int& result);
    int updateHighPass(int channel, bool second, uint32_t& word);
    // Low-pass bits 14-15 for the channel's setting ("Auto" resolved from the sample rate).
    int lowPassBits(int channel, uint32_t& bits);
    int updateExcitation(int channel, uint32_t& word);
    uint32_t inputTypeBits(int channel, int& result);
    // The half of the channel's panel byte, in place.
    uint32_t conPanelHalf(int channel, int& validation);

    int m_boardno;
};

} // namespace paramupdateai
