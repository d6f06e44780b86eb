#pragma once

// The analog-input updater of the second power-board revision: the first revision's, with the
// input type of a power channel in expander bits 7 and 15, the analog low-pass chosen by the
// board's low-pass value list (bits 16 and 19, "Auto" turned into 1 MHz or 5 MHz by the IIR
// set-up), and its own CMR switches (bits 6 and 14) and 6-bit HF-tune values (bits 0-5 and
// 8-13). Every expander access selects the channel's multiplexer port and deselects it after.

#include "qorin_api/top_level_api/boards/73XX_POWER/paramupdateai_73xx_power.h"

namespace paramupdateai {

class ChannelUpdateAI_73xx_Power_V2 : public ChannelUpdateAI_73xx_Power {
public:
    using ChannelUpdateAI_73xx_Power::ChannelUpdateAI_73xx_Power;

    // Bits 7 and 15 by "Short", "DIFF", "InputHi" and "InputLo"; ERR_INTERNAL_ERROR, nothing
    // written, for another input type.
    int updateInputType(int channel) override;
    // Bits 16 and 19 from the list entry of the stored value (ID1 in use, ID2 in use with bit 19,
    // ID0 out of use); both set for "PARAM_NOT_USED" and, with ERROR_AI_LPFILTER_VAL_NOT_VALID,
    // for a value the list does not hold. "Auto" is applied as a frequency and stays stored.
    int updateLowPassFilter(int board, int channel, const IIRFilterSetup& setup) override;
    // A fixed value below 10 MHz; "Auto" as the first revision decides.
    bool isLowPassFilterActive(const IIRFilterSetup& setup, const tagBOARD_AI_CHANNEL_PROP& record) override;

    int updateCMR(int channel);
    int updateCTrimm(int channel);
    // 0 or 1 (1 for an empty text), clamped with WARNING_AI_CAL_CMR_ADJUSTED.
    static int readCmrBit(const pugi::xml_node& node, int32_t* status);
    // 0 to 63 (31 for an empty text), clamped with WARNING_AI_CAL_HF_TUNE_ADJUSTED.
    static int readHfTuneValue(const pugi::xml_node& node, int32_t* status);
};

} // namespace paramupdateai
