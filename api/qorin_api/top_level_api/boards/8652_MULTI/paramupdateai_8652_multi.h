#pragma once

// The analog-input updaters of the 8652 multi-input boards. Each channel's front end is one
// 24-bit word in the TCA6424 (0x44) on the channel's own I2C channel, composed from the stored
// settings step by step and written when it differs from the word last written (the record's
// m_ai_control_words); a dual excitation DAC (AD5667R, 0x1E) per channel, limited by the
// variant's power rule; the FPGA's IIR low-pass and the channel's linearisation table. The
// standard board routes its internal sources in a board-level PCA9554 and lights a channel
// LED during the update; the custom-A board routes them in channel 6's word. Settings are read
// from the device record at each call; the updater keeps only the IIR registers it last wrote.
// Called under the API mutex; no lock of its own.

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/top_level_api/boards/8652_MULTI/multi_8652_tags.h"
#include "qorin_api/top_level_api/iir_filter/qorin_iir_filter_hw_setup.h"
#include "qorin_api/top_level_api/update_ai/dual_dac_excitation_handler.h"

#include <cstdint>
#include <vector>

namespace paramupdateai {

class ChannelUpdateAI_8652_MULTI_common : public IfChannelUpdate, public virtual qorin8652_multi_common {
public:
    ChannelUpdateAI_8652_MULTI_common(int boardno, DualDacExcitationHandler::CurrentToVoltage excitationVoltageLimit,
                                      DualDacExcitationHandler::VoltageToCurrent excitationCurrentLimit);

    int initHardwareInfo() override { return 0; }
    // 0 unless the mode is an excitation monitor (its stored correction) or the input type the
    // second three-wire type (the leads' voltage drop, mV).
    int updateSpecialOffset(int channel) override;
    int postUpdateChannel(int channel) override;
    int updateDataPathDependencies(int) override { return 0; }
    int getBoardNo() override { return m_boardno; }
    int clearPendingUpdates() override;
    int updateShuntResistance(tagBOARD_AI_CHANNEL_PROP&) override { return 0; }
    int updateEffectiveDelayCompensation(int, tagBOARD_AI_CHANNEL_PROP&) override { return 0; }
    int updateDigitalFilters(int channel) override;
    // AC unless the high-pass is "Off", not used or 0.
    bool determineCoupling(int channel) override;

    // Bits 4, 10, 13, 14 from the kind-1 hardware range; both range entries stored. Range 0
    // bits (0x2000) and ERROR_AI_RANGE_NOT_VALID for an index outside 0..13, and
    // ERR_INTERNAL_ERROR for a board without a calibration access.
    virtual int GetRangePortExpanderVal(int channelno, int* i2cval);
    virtual int updateInternalSourceRouting(int channelno, int* i2cval) = 0;
    virtual int internalSourceRoutingChannel() = 0;

    // The word to the channel's TCA6424; ERR_INVALID_CHANNEL_NO, no traffic, beyond channel 7.
    int SetPortExpander(int channelno, uint32_t i2c_val);
    // Bits 16-17 from the analog low-pass list entry (0: bit 17, 1: bit 16, 2: none). "Auto"
    // asks the setter for 29/5 of the sample rate and stays "Auto".
    int GetLPFPortExpanderVal(int channelno, int* i2cval);
    // ERR_INVALID_CHANNEL_NO beyond the board's channel count (the record keeps one for its inputs).
    int updateAiQorinIIR(int chn_no, const IIRFilterSetup& setup);
    int getIIRSetup(int channel, IIRFilterSetup& setup);
    int updateLinearizationTable(int channel);
    // Over the channels 0 .. AI channel count - 1.
    bool anyChannelWithInputType(uint32_t code);

    // The frame both variants share: mask 0x8AE0 cleared, 0x8800 for a special mode, else the
    // variant's input type bits; then the routing hook on the routing channel.
    int GetModeInputPortExpanderVal(int channelno, int* i2cval);

    size_t cachedChannels() const { return m_iirRegisterCache.size(); }

protected:
    // What the two boards' excitation steps do differently.
    struct ExcitationForm {
        uint32_t clearedBits;     // cleared first
        bool voltageModeOutputOn; // Mode Voltage sets bit 21 before anything else
        uint32_t below27VBit;     // set when the voltage is below 27 V
        bool keepsWrittenWord;    // the intermediate word becomes the last control word
        uint32_t settleMs;        // after the intermediate write
        uint32_t dacGapMs;        // between DAC A and DAC B
    };

    tagBOARD_AI_CHANNEL_PROP& channelRecord(int channel);
    // ERR_BOARD_NOT_FOUND above board 128, ERR_AI_CHANNEL_NOT_VALID above channel 31, else 0.
    int checkBoardAndChannel(int channel) const;
    // The excitation monitors' stored gain, else 1.
    float monitorGain(int channel);
    uint32_t& lastControlWord(int channel);
    // ERR_INTERNAL_ERROR (logged) when two or more of Short, CalSource and ExtRef are in use.
    int internalSourceConflict();
    virtual int inputTypeBits(int channelno, int* i2cval) = 0;
    // Short, CalSource and SE as both boards set them; false for another input type.
    bool commonInputTypeBits(int channelno, int* i2cval, int& result);
    // The excitation step (DAC values, expander word, DAC writes).
    int setExcitation(int channelno, int* i2cval, const ExcitationForm& form);
    // Channel select, DAC A (input register), the gap, DAC B (write and update all).
    int writeExcitationDacs(int channelno, uint32_t voltageWord, uint32_t currentWord, uint32_t gapMs);
    // Forces bit 12 of the last word on before the excitation changes; an error ends the update.
    int holdExcitationRange(int channelno, bool& stop);
    // Digital filter and linearisation of updateChannel.
    int updateFiltersAndLinearization(int channelno);

    int m_boardno;
    DualDacExcitationHandler m_excitation;

private:
    std::vector<IIRRegisterList> m_iirRegisterCache;
};

// "AiUpdate_MULTI_STD".
class ChannelUpdateAI_8652_MULTI_STD : public ChannelUpdateAI_8652_MULTI_common, public virtual qorin8652_multi_std {
public:
    explicit ChannelUpdateAI_8652_MULTI_STD(int boardno);

    // 1, times 2 for "3Wire", times 1.0013 with a high-pass; the excitation monitors' gains.
    int updateSpecialGain(int channel) override;
    int updateChannel(int channel) override;
    // The board's internal-source routing in PCA9554 0 on channel 0 (bit 3 kept); a failed read
    // writes nothing and is answered.
    int finalizeUpdate() override;
    // Channel 0 carries the routing of the board: it is updated when not used.
    bool updateWhenDisabled(int channel) override { return channel == 0; }
    int updateInternalSourceRouting(int, int*) override { return 0; }
    int internalSourceRoutingChannel() override { return 0; }

    int GetHPFPortExpanderVal(int channelno, int* i2cval);
    int GetQBridgePortExpanderVal(int channelno, int* i2cval);
    int GetShuntPortExpanderVal(int channelno, int* i2cval);
    int GetBridgeShuntPortExpanderVal(int channelno, int* i2cval);
    int GetDACPortExpanderVal_SetDAC(int channelno, int* i2cval);
    // A supply output: word 0x60880F, 24 V under 200 mA, LED left in its updating state.
    int updateChannelAsCAN(int chn_no);

    // 100 mA up to 5 V, above it 0.5 W.
    static int excitationCurrentLimit(const Scalar& voltage, Scalar& current);
    // 24 V up to 20 mA, 10 V up to 60 mA, 5 V above.
    static int excitationVoltageLimit(const Scalar& current, Scalar& voltage);

protected:
    int inputTypeBits(int channelno, int* i2cval) override;
};

// "AiUpdate_MULTI_S1".
class ChannelUpdateAI_8652_MULTI_S1 : public ChannelUpdateAI_8652_MULTI_common, public virtual qorin8652_multi_custa {
public:
    explicit ChannelUpdateAI_8652_MULTI_S1(int boardno);

    // 1, times 2 for both three-wire types; the monitors' and the current shunt's gains.
    int updateSpecialGain(int channel) override;
    int updateChannel(int channel) override;
    // Channel 6 once more with the routing of all channels; skipped on a board without it.
    int finalizeUpdate() override;
    bool updateWhenDisabled(int) override { return false; }
    // Bit 22 CalSource, bit 23 ExtRef, neither while a channel is shorted.
    int updateInternalSourceRouting(int channelno, int* i2cval) override;
    int internalSourceRoutingChannel() override { return 6; }

    int GetShuntPortExpanderVal(int channelno, int* i2cval);
    int GetCurrentShuntPortExpanderVal(int channelno, int* i2cval);
    int GetDACPortExpanderVal_SetDAC(int channelno, int* i2cval);

    // 120 mA up to 10 V, 50 mA up to 15 V, 40 mA up to 20 V, 30 mA above.
    static int excitationCurrentLimit(const Scalar& voltage, Scalar& current);
    // 32 V up to 20 mA, 15 V up to 60 mA, 10 V above.
    static int excitationVoltageLimit(const Scalar& current, Scalar& voltage);

protected:
    int inputTypeBits(int channelno, int* i2cval) override;
};

} // namespace paramupdateai
