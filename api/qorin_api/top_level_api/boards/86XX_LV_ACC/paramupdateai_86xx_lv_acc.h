#pragma once

// The analog-input channel updater of the 86XX LV ACC board. Per channel: its field of the
// mode register, the IEPE current into its MCP4725, its TCA6424 image (input configuration,
// gain range, coupling, analog low-pass; pins 8-11 hold the C-trim, pin 17 the initialisation's
// bit), two IIR filters (low-pass and high-pass) and three FIR stages with their decimation.
// Every setting is read from the board's device record at the time of the update; the only
// state kept is the board's IIR information and the IIR registers last written. No lock: the
// callers (API mutex, a board's own initialisation) keep other updates of the board away.
// Channels without an I2C route (above 5) answer ERR_AI_CHANNEL_NOT_VALID before any access.

#include "qorin_api/low_level_api/ai_channel_prop.h"
#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/device_updater_86xx_lv_acc.h"
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/fir_presets_86xx_lv_acc.h"
#include "qorin_api/top_level_api/iir_filter/qorin_iir_filter_hw_setup.h"
#include "qorin_api/top_level_api/update_ai/excitation_calculator.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace paramupdateai {

class ChannelUpdateAI_86XX_LV_ACC final : public IfChannelUpdate {
public:
    using Image = boards_86xx_lv_acc::TCA6424Image;

    // REG_IIR_HW_INFO (BAR 1): low-pass sections in bits 0-3, their layout in 8-15, high-pass
    // sections in 16-19, their layout in 24-31.
    static constexpr uint32_t kIIRHardwareInfo = 0x248;
    static constexpr uint32_t kFirDecimation = 0x790; // + 4 per channel
    static constexpr uint32_t kPowerSaveClear = 0x21F002;
    static constexpr uint32_t kPowerSaveSet = 0x00000D;

    explicit ChannelUpdateAI_86XX_LV_ACC(int boardno);

    int initHardwareInfo() override;
    // Only with a device record; 0 in every case.
    int updateSpecialGain(int channel) override;
    int updateSpecialOffset(int channel) override;
    // Every step runs whatever the earlier ones answered; the fold of all.
    int updateChannel(int channel) override;
    int postUpdateChannel(int) override { return 0; }
    int finalizeUpdate() override;
    int updateDataPathDependencies(int) override { return 0; }
    int getBoardNo() override { return m_boardno; }
    // The next filter update writes every IIR register again.
    int clearPendingUpdates() override;
    bool updateWhenDisabled(int) override { return true; }
    int updateShuntResistance(tagBOARD_AI_CHANNEL_PROP&) override { return 0; }
    // The low-pass IIR's delay into iirfilter_delay, then the FIR preset; an IIR set-up error
    // is returned with nothing written.
    int updateEffectiveDelayCompensation(int channel, tagBOARD_AI_CHANNEL_PROP& rec) override;
    // Low-pass IIR, high-pass IIR, delay compensation (not folded), FIR stages.
    int updateDigitalFilters(int channel) override;
    bool determineCoupling(int channel) override;

    // The image of a used channel; the range verdict folded with the coupling's.
    int fillTCA6424(int channel, const tagBOARD_AI_CHANNEL_PROP& rec, Image& image);
    int fillRange(const tagBOARD_AI_CHANNEL_PROP& rec, Image& image);
    static int fill_power_save(Image& image);
    // {AC coupled, result}.
    std::pair<bool, int32_t> determineCoupling(int boardno, int channel, const tagBOARD_AI_CHANNEL_PROP& rec);

    int updateDigitalFilter(int channelno, int iir_filter_type);
    int getIIRSetup(int channel, int kind, IIRFilterSetup& setup);
    int updateAiQorinIIR(int channelno, const IIRFilterSetup& setup, int iir_filter_type, uint8_t layout);
    // Resolves an "Auto" analog low-pass from the low-pass IIR, selects it on the expander and
    // puts the setting back to "Auto".
    int updateLowPassFilter(int channel, const IIRFilterSetup& setup);
    int fillLPFSelection(int boardno, int channel, const tagBOARD_AI_CHANNEL_PROP& rec, Image& image);
    IIRRegisterLayout makeIIRRegisterSet(int kind, uint8_t layout) const;
    IIRRegisterList getCachedIIRRegisters(int channel, int kind);
    void setCachedIIRRegisters(int channel, int kind, const IIRRegisterList& list);

    // With firfilter_advantialiasing "On" the preset of the board's sample rate into the stage
    // settings (and, with delay compensation, its delay and pass frequency).
    int applyFirAntiAliasingPreset(int channel);
    int updateDigitalFilter_FIR(int channel);
    int disableDigitalFilter_FIR(int channel);

    // The factory trim "DividerCapTuning/ID0" of a channel (or of every channel of 100000 and
    // 100001) into pins 8-11 of its expander; the fold over the channels.
    int updateCTrimm(int channel_no) const;
    int fillDividerCapTuning(int channel, Image& image) const;

    uint64_t lowPassSections() const { return m_lpSectionCount; }
    uint64_t highPassSections() const { return m_hpSectionCount; }

private:
    tagBOARD_AI_CHANNEL_PROP& channelRecord(int channel) const;
    void applyPreset(tagBOARD_AI_CHANNEL_PROP& rec, const boards_86xx_lv_acc::FirAntiAliasingPreset& preset) const;

    int32_t m_boardno;
    int32_t m_deviceKind;
    int32_t m_board;
    ExcitationCalculator m_excCalculator;
    uint64_t m_lpSectionCount = 0;
    uint64_t m_hpSectionCount = 0;
    uint8_t m_lpExtendedLayout = 0;
    uint8_t m_hpExtendedLayout = 0;
    std::vector<std::map<int, IIRRegisterList>> m_iirCache;
};

} // namespace paramupdateai
