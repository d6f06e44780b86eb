#pragma once

// The analog-input updater of the 8652 voltage board. Each channel's front end is one 8-bit
// word that the board's shift-register engine shifts into the channel: the hardware range in
// bits 0-2, the analog low-pass in bits 3-4, bit 5 set by the engine on every transfer (never
// stored), bits 6-7 the ADC mode that the clock path owns and this updater keeps. The word
// without bit 5 is the channel's stored control word (the record's m_ai_control_words). The
// digital low-pass is the FPGA's IIR filter, whose registers are rewritten only when they
// change. Settings are read from the device record at each call; the updater keeps only the
// IIR registers it last wrote. Called under the API mutex; no lock of its own.

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/top_level_api/iir_filter/qorin_iir_filter_hw_setup.h"

#include <cstdint>
#include <vector>

namespace paramupdateai {

class ChannelUpdateAI_8652_V : public IfChannelUpdate {
public:
    explicit ChannelUpdateAI_8652_V(int boardno) : m_boardno(boardno) {}

    int initHardwareInfo() override { return 0; }
    // 1.0 and 0.0; ERR_BOARD_NOT_FOUND above board 128, ERR_AI_CHANNEL_NOT_VALID above 31.
    int updateSpecialGain(int channel) override;
    int updateSpecialOffset(int channel) override;
    // The control word (ERROR_AI_RANGE_NOT_VALID or ERROR_AI_LPFILTER_VAL_NOT_VALID leave their
    // bits 0 and the word is still sent), then the IIR filter.
    int updateChannel(int channel) override;
    int postUpdateChannel(int channel) override;
    int finalizeUpdate() override { return 0; }
    int updateDataPathDependencies(int) override { return 0; }
    int getBoardNo() override { return m_boardno; }
    // The next IIR update of every channel writes its registers again.
    int clearPendingUpdates() override;
    bool updateWhenDisabled(int) override { return false; }
    int updateShuntResistance(tagBOARD_AI_CHANNEL_PROP&) override { return 0; }
    int updateEffectiveDelayCompensation(int, tagBOARD_AI_CHANNEL_PROP&) override { return 0; }
    // The IIR filter alone; the control word is not touched.
    int updateDigitalFilters(int channel) override;
    // AC unless the high-pass is "Off", not used or 0.
    bool determineCoupling(int channel) override;

    // ERR_INVALID_CHANNEL_NO, no register touched, from the board's channel count on.
    int updateAiQorinIIR(int chn_no, const IIRFilterSetup& setup);
    int getIIRSetup(int channel, IIRFilterSetup& setup);

private:
    tagBOARD_AI_CHANNEL_PROP& channelRecord(int channel);

    int m_boardno;
    std::vector<IIRRegisterList> m_iirRegisterCache;
};

} // namespace paramupdateai
