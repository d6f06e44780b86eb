#pragma once

// The analog-input updater of the 73XX power boards: per channel the range bit, ADC mode and
// conversion spacing of channels 0-3, the plug-in module's range, the zero padding, the
// digital IIR low-pass, the analog low-pass switch (bit 16) of the power channels 4-7 behind
// their multiplexer ports, the sample delay against the 20 µs reference, and the CMR and
// HF-tune trims of the power channels. Settings are read from the board's device record at
// each call; the IIR register cache is the only state. Called under the API mutex; no lock of
// its own. "Singleton not instantiated" without the board manager.

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/top_level_api/boards/73XX_POWER/ai_data_path_73xx_power.h"

#include <pugixml.hpp>

#include <cstdint>
#include <functional>

namespace paramupdateai {

class ChannelUpdateAI_73xx_Power : public IfChannelUpdate {
public:
    explicit ChannelUpdateAI_73xx_Power(int boardno) : m_dataPath(boardno), m_boardno(boardno) {}

    int initHardwareInfo() override { return 0; }
    int updateSpecialGain(int channel) override;
    int updateSpecialOffset(int channel) override;
    // Range, input type (nothing on this revision), ADC mode, digital filters and data path;
    // every step runs, the results folded.
    int updateChannel(int channel) override;
    int postUpdateChannel(int) override { return 0; }
    int finalizeUpdate() override { return 0; }
    // Conversion skip, then sample delay.
    int updateDataPathDependencies(int channel) override;
    int getBoardNo() override { return m_boardno; }
    int clearPendingUpdates() override;
    bool updateWhenDisabled(int) override { return false; }
    int updateShuntResistance(tagBOARD_AI_CHANNEL_PROP&) override { return 0; }
    int updateEffectiveDelayCompensation(int channel, tagBOARD_AI_CHANNEL_PROP& record) override;
    // IIR set-up, zero padding, IIR block and analog low-pass, then the sample delay.
    int updateDigitalFilters(int channel) override;
    // AC unless the high-pass is "Off", "PARAM_NOT_USED" or 0.
    bool determineCoupling(int channel) override;
    // Bit 16 of a power channel's expander: set while the analog low-pass is out of use.
    virtual int updateLowPassFilter(int board, int channel, const IIRFilterSetup& setup);
    // An active, not bypassed IIR low-pass of at most 666,001 Hz.
    virtual bool isLowPassFilterActive(const IIRFilterSetup& setup, const tagBOARD_AI_CHANNEL_PROP& record);

    // Register 0x0F4 bit of channels 0-3 (set for a range up to 5 without ADC mode), the
    // module range, and the channel's hardware-range entries from the calibration access.
    int updateRange(int channel);
    // Byte `channel` of 0x310 (channels 0-3).
    int updateAdcMode(int channel);
    // Byte `channel` of 0x304 (ADC mode set) or 0x308 (channels 0-3): the divider less one.
    int updateAdcConvertSkip(int channel);
    int determineIIRFilterSetup(int channel, IIRFilterSetup& setup, double& factor) const
    {
        return m_dataPath.determineIIRFilterSetup(channel, setup, factor);
    }
    int updateAiQorinIIR(int channel, double factor, IIRFilterSetup setup);
    bool isZeroPaddingActive(int channel, const IIRFilterSetup& setup) const
    {
        return m_dataPath.isZeroPaddingActive(channel, setup);
    }
    int updateZeroPadding(int channel, IIRFilterSetup& setup, double factor) const
    {
        return m_dataPath.updateZeroPadding(channel, setup, factor);
    }
    IIRRegisterList getIIRRegisterCache(int channel) { return m_dataPath.getIIRRegisterCache(channel); }
    void setIIRRegisterCache(int channel, IIRRegisterList writes)
    {
        m_dataPath.setIIRRegisterCache(channel, std::move(writes));
    }

    // The channel's delay in whole ADC clock periods (channels 0-3 without phase compensation:
    // none), and the byte of 0x320 or 0x324 it goes to.
    SampleDelayResult calculateSampleDelay(int channel);
    int updateSampleDelay(int channel);

    // The CMR trims (bits 4-7 and 12-15) and HF-tune trims (bits 0-3 and 8-11) of the power
    // channels the argument names, from the channel's "CMR_Lo", "CMR_Hi", "HfTune_Lo" and
    // "HfTune_Hi" values; every channel is handled, the results folded.
    int updateCMR(int channel);
    int updateCTrimm(int channel);
    // A CMR value 0..15: 7 for an empty text, clamped with WARNING_AI_CAL_CMR_ADJUSTED, 0 and
    // ERR_INVALID_VALUE for what is no 32-bit whole number.
    static int readCmrValue(const pugi::xml_node& node, int32_t* status);

protected:
    // The input-type step of updateChannel; this revision has none.
    virtual int updateInputType(int) { return 0; }
    tagBOARD_AI_CHANNEL_PROP& channelRecord(int channel) const { return m_dataPath.channelRecord(channel); }

    AiDataPath73xxPower m_dataPath;
    int32_t m_boardno;

    // For each named power channel: its two trim values read from its factory calibration
    // node and applied to its expander; value and apply results folded.
    using TrimReader = std::function<int(const pugi::xml_node&, int32_t*)>;
    using TrimApply = std::function<int(int channel, uint32_t lo, uint32_t hi)>;
    int applyTrims(int channel, const char* loPath, const char* hiPath, const TrimReader& read, const TrimApply& apply);
};

// The development board's updater: the power board's.
class ChannelUpdateAI_Avalon_Dev : public ChannelUpdateAI_73xx_Power {
public:
    using ChannelUpdateAI_73xx_Power::ChannelUpdateAI_73xx_Power;
};

} // namespace paramupdateai
