#pragma once

// The analog-input updaters of the 51XX low-voltage boards. Every update builds the channel's
// 24-bit front-end image anew (range, input, analog filters, excitation current, enables) and
// writes it to the channel's TCA6424 at 0x44 on the channel's own I2C channel; a post-update
// 10 ms later releases the pulse bits. The channel's digital IIR low-pass goes to the FPGA.
// Settings are read from the device record; the updater keeps only the IIR registers it last
// wrote. Called under the API mutex; no lock of its own.

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/top_level_api/iir_filter/qorin_iir_filter_hw_setup.h"

#include <cstdint>
#include <vector>

namespace paramupdateai {

class ChannelUpdateAI_51xx_xxx : public IfChannelUpdate {
public:
    explicit ChannelUpdateAI_51xx_xxx(int boardNo) : m_boardno(boardNo) {}

    int initHardwareInfo() override { return 0; }
    int updateSpecialGain(int channel) override;
    int updateSpecialOffset(int channel) override;
    // The front-end image of the channel, written with its direction; asks for a post-update
    // after 10 ms. ERR_INVALID_CHANNEL_NO for a channel without an I2C channel (8 and up).
    int updateChannel(int channel) override;
    // The image with bits 0, 1, 18, 19, 22, 23 and the enable pulse released.
    int postUpdateChannel(int channel) override;
    // Channel 0 once more, so that its board-wide bits follow every channel's input type.
    int finalizeUpdate() override;
    int updateDataPathDependencies(int) override { return 0; }
    int getBoardNo() override { return m_boardno; }
    int clearPendingUpdates() override;
    bool updateWhenDisabled(int) override { return false; }
    int updateShuntResistance(tagBOARD_AI_CHANNEL_PROP&) override { return 0; }
    int updateEffectiveDelayCompensation(int, tagBOARD_AI_CHANNEL_PROP&) override { return 0; }
    int updateDigitalFilters(int channel) override;
    // True when the analog high-pass is set to a frequency.
    bool determineCoupling(int channel) override;

    // ERR_INVALID_CHANNEL_NO, cache untouched, for a channel at or past the board's AI count.
    int UpdateAiQorinIIR(int channel, const IIRFilterSetup& setup);

protected:
    // Bits 2 and 3 of the image from the excitation current; other kinds and values change
    // nothing but a debug line.
    void setExcitationCurrentBits(int channel, uint32_t& image);
    // The steps the L1B boards replace or add.
    virtual int foldIIRResult(int result, int iir);
    virtual int updateExcitation(int channel, uint32_t& image);
    virtual int updateShunt(int) { return 0; }

    int m_boardno;

private:
    int updateAnalogLowPass(int channel, const IIRFilterSetup& setup, uint32_t& image);
    int updateAnalogHighPass(int channel, uint32_t& image);
    bool anyChannelHas(uint32_t inputType) const;

    std::vector<IIRRegisterList> m_iirRegisterCache;
};

} // namespace paramupdateai
