#pragma once

// What the analog-input updaters of the 73XX accelerometer and high-speed multi-input boards
// share: the input coupling, the digital IIR low- and high-pass with the analog low-pass that
// follows the digital one, the delay the digital low-pass adds, the scaling corrections and
// bridge shunt, and the common-mode-rejection trims from the factory calibration. A family
// describes where it differs in an Ai73xxVariant. Every setting is read from the board's
// device record at the time of the update; the only state kept is the board's IIR
// information and the register sets last written. Called under the API mutex (or on a
// board's own initialisation thread); no lock of its own. "Singleton not instantiated"
// without the board manager.

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/low_level_api/channel_layout/channel_location_map.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/device_updater_73xx.h"
#include "qorin_api/top_level_api/iir_filter/qorin_iir_filter_hw_setup.h"

#include <pugixml.hpp>

#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <utility>
#include <vector>

namespace paramupdateai {

// Analog coupling: 0 DC, 1 and 2 the AC couplings (2 the higher corner).
struct HighPassCoupling {
    int32_t id; // of the high-pass list element "Variable/HPF/ID<n>"
    int32_t coupling;
};

struct Ai73xxVariant {
    const ChannelLocationMap& map;
    // Channels accepted by the IIR programming and the trims, by layout selector.
    std::span<const int> channelsByLayout;
    // The coupling of each high-pass element; any other element gives DC and 121712.
    std::span<const HighPassCoupling> couplingOfHighPass;
    // With the analog high-pass on "Auto": coupling 1 up to this digital high-pass cut-off,
    // 2 above it.
    float autoCouplingSplitHz;
    // Digital high-pass cut-offs replaced by 0.05 Hz while the analog high-pass is "Auto".
    std::span<const float> autoHighPassReplaced;
    // The special gain, offset and bridge shunt follow the channel mode (the multi-input
    // board's Resistance, Current, monitor and Bridge modes); else they are neutral.
    bool modeDependentScaling;
};

class ChannelUpdateAI_73xx : public IfChannelUpdate {
public:
    using Image8 = std::bitset<8>;
    using Image24 = std::bitset<24>;

    // Register 0x248 of BAR 1: low-pass stages in bits 0-3, their layout in 8-15, high-pass
    // stages in 16-19, their layout in 24-31. A failed read keeps what was there.
    void readHardwareInfo();
    uint64_t hardwareInfoNibble(int index) const;
    uint8_t hardwareInfoByte(int index) const;
    // False when a channel lies outside the variant's channels of this layout.
    bool areChannelIndicesValid(const std::vector<int>& channels) const;

    int getBoardNo() override { return static_cast<int>(m_boardno); }
    int clearPendingUpdates() override;

    // Coupling 0, 1 or 2 and a result code.
    std::pair<int32_t, int32_t> determineCoupling(int boardno, int channelno, const tagBOARD_AI_CHANNEL_PROP& record) const;
    bool determineCoupling(int channelno) override;
    int updateDigitalFilters(int channelno) override;
    int updateDigitalFilter(int channelno, int iir_filter_type);
    int determineIIRSetup(int channelno, int iir_filter_type, IIRFilterSetup& setup);
    int updateAiQorinIIR(int channelno, IIRFilterSetup& setup, int iir_filter_type, uint8_t layoutSelector);
    int updateLowPassFilter(int channelno, const IIRFilterSetup& setup);
    int fillLPFSelection(int boardno, int channelno, const tagBOARD_AI_CHANNEL_PROP& record, Image24& image) const;
    int updateEffectiveDelayCompensation(int channelno, tagBOARD_AI_CHANNEL_PROP& record) override;
    IIRRegisterLayout buildIIRRegisterLayout(int iir_filter_type, uint8_t layoutSelector) const;

    // The range bits of the channel's TCA6424 (14, 13, 12, 7, 6) for its hardware range index,
    // which both families' front ends share; a channel not in use gets bit 7 alone, an index
    // outside 0..5 the bits of index 0 and ERROR_AI_RANGE_NOT_VALID.
    int fillRange(int boardno, int channelno, const tagBOARD_AI_CHANNEL_PROP& record, Image24& image) const;
    // Whether any AI channel of the board, used or not, passes the test.
    bool anyChannel(const std::function<bool(const tagBOARD_AI_CHANNEL_PROP&)>& test) const;

    int updateSpecialGain(int channelno) override;
    int updateSpecialOffset(int channelno) override;
    int updateShuntResistance(tagBOARD_AI_CHANNEL_PROP& record) override;

    // The CMR trims of a channel or channel group: all channels checked first, then each one
    // trimmed; a failing channel does not stop the others.
    int updateDividerCompCapCMR(int channelno_or_all);
    int updateGainCompResCMR(int channelno_or_all);
    int updateDividerCompResCMR(int channelno_or_all);
    // A 4-bit capacitance trim: 7 for an empty text, clamped to 0..15 (-124011), 0 and 771 for
    // a text that is no whole number.
    static int readTuningValue(const pugi::xml_node& node, int* code);
    int fillDividerCompCapCMR(int channelno, Image8& image) const;
    int fillGainCompResCMR(int channelno, Image8& image) const;

protected:
    ChannelUpdateAI_73xx(int boardno, uint32_t layout, const Ai73xxVariant& variant);

    // The channel's front-end chips and hardware channel under this updater's layout.
    ChannelI2CLocation i2cLocationOf(int channelno) const;
    LocationInfo boardLocationOf(int channelno) const;
    // The channel's record in the board's device record; null without one or beyond it.
    tagBOARD_AI_CHANNEL_PROP* channelRecord(int channelno) const;

    uint32_t m_boardno;
    uint32_t m_layout;
    BoardRef m_board;

private:
    template <class Step>
    int trimEachChannel(int channelno_or_all, Step&& step);

    const Ai73xxVariant& variant_;
    uint64_t m_lpStageCount = 4;
    uint64_t m_hpStageCount = 1;
    uint8_t m_lpLayout = 0;
    uint8_t m_hpLayout = 0;
    // Per channel and iir_filter_type (0 low-pass, 1 high-pass): the register set last written.
    std::vector<std::map<int, IIRRegisterList>> m_iirRegisterCache;
};

} // namespace paramupdateai
