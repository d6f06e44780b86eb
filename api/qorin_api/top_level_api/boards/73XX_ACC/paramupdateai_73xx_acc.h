#pragma once

// The analog-input channel updater of the 73XX accelerometer boards: a channel's stored
// settings into its field of the input-mode register, its IEPE excitation current DAC, the
// calibration-source, range and coupling images of its expanders, its analog and digital
// filters and its linearisation table. The board shares one calibration-source selection, held
// in channel 0's expander, so channel 0's chips are brought up to date again once all channels
// of an update pass are through. Channels 0-7, interleaved between base and expansion board.

#include "qorin_api/top_level_api/boards/73XX_FRONT_END/ai_updater_73xx.h"
#include "qorin_api/top_level_api/update_ai/excitation_calculator.h"

#include <utility>

namespace paramupdateai {

class ChannelUpdateAI_73XX_ACC : public ChannelUpdateAI_73xx {
public:
    explicit ChannelUpdateAI_73XX_ACC(int boardno);

    int initHardwareInfo() override;
    // ERR_AI_CHANNEL_NOT_VALID, before any access, for a channel the board does not place.
    int updateChannel(int channelno) override;
    int postUpdateChannel(int) override { return 0; }
    int finalizeUpdate() override;
    int updateDataPathDependencies(int) override { return 0; }
    // Disabled channels are written too: their relays go to the not-in-use image.
    bool updateWhenDisabled(int) override { return true; }

    // The second TCA6408: bits 4 and 5 the board's ExtRef and CalSource selection (channel 0
    // only), bits 6 and 7 cleared, the gain trim in bits 0-3 kept. ERR_INTERNAL_ERROR when more
    // than one of Short, CalSource and ExtRef is in use on the board.
    int fillTCA6408_2(const tagBOARD_AI_CHANNEL_PROP& record, bool isFirst, Image8& image) const;
    // The TCA6424: use, IEPE, range, 1 MOhm, input select and coupling bits; the low-pass bits
    // 4-5 kept.
    int fillTCA6424(int channelno, const tagBOARD_AI_CHANNEL_PROP& record, bool isFirst, bool anyShort,
                    bool anyCalSource, cal::IfCalAccess* calAccess, Image24& image) const;
    int fill1MOhmInputResistance(int boardno, int channelno, const tagBOARD_AI_CHANNEL_PROP& record,
                                 cal::IfCalAccess* calAccess, Image24& image) const;
    void fillInputSelect(const tagBOARD_AI_CHANNEL_PROP& record, bool isFirst, bool anyShort, bool anyCalSource,
                         Image24& image) const;
    int fillACCoupling(int boardno, int channelno, const tagBOARD_AI_CHANNEL_PROP& record, Image24& image) const;
    // The hardware ranges of kinds 1 and 2 for a used channel; both {-1, NaN} otherwise or when
    // a look-up fails.
    std::pair<_sValNode, _sValNode> determineHWRanges(int boardno, int channelno, const tagBOARD_AI_CHANNEL_PROP& record,
                                                      cal::IfCalAccess* calAccess) const;
    // Whether any AI channel of the board, used or not, has that input type.
    bool anyChannelUsesShort(int boardno) const;
    bool anyChannelUsesCalSource(int boardno) const;
    bool anyChannelUsesExtRef(int boardno) const;

private:
    ExcitationCalculator m_iepeExcitation;
    bool m_was_low_current = false;
};

} // namespace paramupdateai
