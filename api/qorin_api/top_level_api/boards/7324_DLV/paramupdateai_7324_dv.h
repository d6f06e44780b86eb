#pragma once

// The analog-input updaters of the 7324 dV boards (16 and 32 channels): one range bit per
// channel in BAR 1 0xF4, the channel's input routing in its share of the board's TCA6424 image
// (m_ai_control_words), the composed image with the calibration-source select code written by
// finalizeUpdate, and the channel's two FPGA IIR filters (low-pass and high-pass). Settings are
// read from the device record at each call; the updater keeps only the IIR registers it last
// wrote. Called under the API mutex; no lock of its own.

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/top_level_api/iir_filter/qorin_iir_filter_hw_setup.h"

#include <cstdint>
#include <map>
#include <vector>

namespace paramupdateai {

class ChannelUpdateAI_7324_dV_Common : public IfChannelUpdate {
public:
    explicit ChannelUpdateAI_7324_dV_Common(int boardNo) : m_boardno(boardNo) {}

    int initHardwareInfo() override { return 0; }
    int updateSpecialGain(int channel) override;
    int updateSpecialOffset(int channel) override;
    // Range, routing and digital filters; every step runs, the results fold.
    int updateChannel(int channel) override;
    int postUpdateChannel(int channel) override;
    // The OR of the channels' words (bits 17-19 dropped), the select code, bits 22-23 as 01,
    // to the TCA6424 at 0x44 on I2C channel 0.
    int finalizeUpdate() override;
    int updateDataPathDependencies(int) override { return 0; }
    int getBoardNo() override { return m_boardno; }
    int clearPendingUpdates() override;
    bool updateWhenDisabled(int) override { return false; }
    int updateShuntResistance(tagBOARD_AI_CHANNEL_PROP&) override { return 0; }
    int updateEffectiveDelayCompensation(int, tagBOARD_AI_CHANNEL_PROP&) override { return 0; }
    // Low-pass (kind 0) then high-pass (kind 1); both run, the results fold.
    int updateDigitalFilters(int channel) override;
    // True when the analog or the IIR high-pass is set to a frequency.
    bool determineCoupling(int channel) override;

    // The kind-1 range ID 0 clears, 1 sets the channel's bit of 0xF4; other IDs answer
    // ERROR_AI_RANGE_NOT_VALID with the bit kept. A failed read answers ERR_GET_VALUE and
    // writes nothing; a refused write answers ERR_INTERNAL_ERROR.
    int updateRange(int channel);
    virtual int updateInputType(int channel) = 0;
    // The select code of the reference output's mode, in bits 17-19.
    virtual uint32_t getCalSourceSelectBits() = 0;
    // The select code while some channel is shorted, in bits 17-19.
    virtual uint32_t getShortSelectBits() = 0;

    bool anyChannelUsesShort();
    bool anyChannelUsesCalSource();

    int updateDigitalFilter(int channel, int iir_filter_type);
    int determineFilterSetup(int channel, int iir_filter_type, IIRFilterSetup& setup);
    // ERR_INVALID_CHANNEL_NO, cache untouched, for a channel at or past the board's AI count.
    int updateAiQorinIIR(int channel, const IIRFilterSetup& setup, int iir_filter_type);
    IIRRegisterList loadIIRRegisterCache(int channel, int iir_filter_type);
    void storeIIRRegisterCache(int channel, int iir_filter_type, const IIRRegisterList& list);

    // Channels the cache holds entries for (the highest one used + 1).
    size_t cachedChannels() const { return m_iirRegisterCache.size(); }

protected:
    // The routing bits 0-15 of the channel's word; the rest kept.
    void setRouting(int channel, uint32_t bits);
    // "Short" and "CalSource" set the routing bit, the clearing type clears the routing, any
    // other type answers ERR_INTERNAL_ERROR with the word kept; else the result handed in.
    int routeChannel(int channel, uint32_t routingBit, uint32_t clearingType, int result);
    // ERROR_AI_INPUTTYPE_NOT_VALID when "Short" and "CalSource" are both used on the board.
    int checkShortAndCalSourceMixed();
    uint32_t inputType(int channel);

    int m_boardno;

private:
    std::vector<std::map<int, IIRRegisterList>> m_iirRegisterCache;
};

// Channel n routed by bit n; "DIFF" clears the routing.
class ChannelUpdateAI_7324_dV_16chn : public ChannelUpdateAI_7324_dV_Common {
public:
    using ChannelUpdateAI_7324_dV_Common::ChannelUpdateAI_7324_dV_Common;
    int updateInputType(int channel) override;
    uint32_t getCalSourceSelectBits() override;
    uint32_t getShortSelectBits() override;
};

// Channels 2k and 2k+1 share routing bit k and must have one input type; "SE" clears it.
class ChannelUpdateAI_7324_dV_32chn : public ChannelUpdateAI_7324_dV_Common {
public:
    using ChannelUpdateAI_7324_dV_Common::ChannelUpdateAI_7324_dV_Common;
    int updateInputType(int channel) override;
    uint32_t getCalSourceSelectBits() override;
    uint32_t getShortSelectBits() override;
};

} // namespace paramupdateai
