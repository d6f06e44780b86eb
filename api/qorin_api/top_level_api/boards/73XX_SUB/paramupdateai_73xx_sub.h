#pragma once

// The analog-input updater of the 73XX sub-module boards: per channel (0-7) the range bit,
// the ADC configuration word, ADC mode and conversion spacing, the plug-in module's range,
// the zero padding, the digital IIR low-pass and the sample delay against the 20 µs
// reference. A channel in mode "ModeOff" is left alone. Settings are read from the board's
// device record at each call; the IIR register cache is the only state. Called under the API
// mutex; no lock of its own. "Singleton not instantiated" without the board manager.

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/top_level_api/boards/73XX_POWER/ai_data_path_73xx_power.h"

#include <cstdint>

namespace paramupdateai {

class ChannelUpdateAI_73xx_Sub : public IfChannelUpdate {
public:
    explicit ChannelUpdateAI_73xx_Sub(int boardno) : m_dataPath(boardno), m_boardno(boardno) {}

    int initHardwareInfo() override { return 0; }
    int updateSpecialGain(int channel) override;
    int updateSpecialOffset(int channel) override;
    // Range, input type, ADC mode, digital filters and data path; every step runs, the results
    // folded.
    int updateChannel(int channel) override;
    int postUpdateChannel(int) override { return 0; }
    int finalizeUpdate() override { return 0; }
    int updateDataPathDependencies(int channel) override;
    int getBoardNo() override { return m_boardno; }
    int clearPendingUpdates() override;
    bool updateWhenDisabled(int) override { return false; }
    int updateShuntResistance(tagBOARD_AI_CHANNEL_PROP&) override { return 0; }
    int updateEffectiveDelayCompensation(int channel, tagBOARD_AI_CHANNEL_PROP& record) override;
    int updateDigitalFilters(int channel) override;
    bool determineCoupling(int channel) override;

    // Register 0x0F4 bit (set for a range up to 5 without ADC mode), the module range, and the
    // channel's hardware-range entries from the calibration access.
    int updateRange(int channel);
    // The channel's ADC configuration word: bits 0-15 cleared, bit 19 set, the channel's bit
    // for "Short" and "CalSource"; ERR_INTERNAL_ERROR, unchanged, for an input type other than
    // those, "Input" and "DIFF". ERROR_AI_INPUTTYPE_NOT_VALID while the board has both a
    // "Short" and a "CalSource" channel. Then the module range.
    int updateInputType(int channel);
    // Byte channel mod 4 of 0x310 (channels 0-3) or 0x314 (4-7).
    int updateAdcMode(int channel);
    // Byte channel mod 4 of 0x300 (channels 0-3) or 0x304 (4-7): the divider less one.
    int updateAdcConvertSkip(int channel);
    int updateAiQorinIIR(int channel, double factor, IIRFilterSetup setup);
    SampleDelayResult calculateSampleDelay(int channel);
    int updateSampleDelay(int channel);

    AiDataPath73xxPower& dataPath() { return m_dataPath; }

private:
    tagBOARD_AI_CHANNEL_PROP& channelRecord(int channel) const { return m_dataPath.channelRecord(channel); }
    bool isModeOff(int channel) const;

    AiDataPath73xxPower m_dataPath;
    int32_t m_boardno;
};

} // namespace paramupdateai
