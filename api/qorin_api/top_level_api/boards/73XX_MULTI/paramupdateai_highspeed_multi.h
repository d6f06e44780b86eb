#pragma once

// The analog-input channel updater of the 73XX high-speed multi-input boards: a channel's
// stored settings into its excitation DACs (voltage and current, paired under a power limit),
// its bridge-shunt DAC, its excitation PWM, the images of its two front-end expanders, its
// hardware ranges, digital filters and linearisation table, with its status indicator pair
// showing the update. Four channels on the base board (layout 0), or eight interleaved between
// base and expansion board (layout 1). The board shares one internal signal-source selection,
// held in channel 0's second TCA6408, which the end of an update pass brings up to date.

#include "qorin_api/top_level_api/boards/73XX_FRONT_END/ai_updater_73xx.h"
#include "qorin_api/top_level_api/update_ai/excitation_calculator.h"

#include <cstdint>

namespace paramupdateai {

class ChannelUpdateAI_HighSpeed_Multi : public ChannelUpdateAI_73xx {
public:
    explicit ChannelUpdateAI_HighSpeed_Multi(int boardno);

    // Layout 1 for a board with eight AI channels, else 0 (also without a device record).
    static uint32_t layoutOf(int boardno);
    // Whether the layout places the channel: 0..3 on layout 0, 0..7 on layout 1.
    static bool isPlaced(uint32_t layout, int channelno);

    int initHardwareInfo() override;
    // ERR_AI_CHANNEL_NOT_VALID, before any access, for a channel the layout does not place.
    int updateChannel(int channelno) override;
    int postUpdateChannel(int) override { return 0; }
    int finalizeUpdate() override;
    int updateDataPathDependencies(int) override { return 0; }
    // Disabled channels are written too: their images carry the not-in-use state.
    bool updateWhenDisabled(int) override { return true; }

    // The TCA6424 rest image of the initialisation: bits 6 and 20-22, and with keepCmod the
    // low-current bit 23 as the chip holds it.
    std::bitset<24> relayRestImage(const ChannelI2CLocation& location, bool keepCmod);
    // The low-current state (TCA6424 bit 23) read back into m_was_low_current; false when the
    // read fails.
    int initCmod(const ChannelI2CLocation& location);
    // Bit 23 of the channel's TCA6424; 0 when the read fails.
    int getCmodState(const ChannelI2CLocation& location);
    bool wasLowCurrent() const { return m_was_low_current; }

    // The front-end images (modifiers of the device updaters). The TCA6424: signal routing,
    // range, input type, 1 MOhm input, coupling, bridge completion and the low-current range;
    // bits 4 and 5 (the analog low-pass) kept.
    int fillTCA6424(int channelno, const tagBOARD_AI_CHANNEL_PROP& record, bool lowCurrent, bool isFirst,
                    Image24& image) const;
    int fillRange(int channelno, const tagBOARD_AI_CHANNEL_PROP& record, Image24& image) const;
    int fill1MOhmInputResistance(int channelno, const tagBOARD_AI_CHANNEL_PROP& record, Image24& image) const;
    int fillACCoupling(int channelno, const tagBOARD_AI_CHANNEL_PROP& record, Image24& image) const;
    int fillQuarterbridgeCompletion(int channelno, const tagBOARD_AI_CHANNEL_PROP& record, Image24& image) const;
    // The second TCA6408: on channel 0 the board's ExtRef (bit 4) and CalSource (bit 5)
    // selection, cleared elsewhere; bit 6 the CAN mode; bits 0-3 and 7 kept. ERR_INTERNAL_ERROR,
    // the image unchanged, when more than one internal source (Short off Bridge, CalSource,
    // ExtRef) is in use on the board.
    int fillTCA6408_2(const tagBOARD_AI_CHANNEL_PROP& record, bool isFirst, Image8& image) const;

    // The excitation PWM code of a hardware channel: a byte of BAR 1 236 (base board) or 240
    // (expansion board), read and written back; ERR_GET_VALUE when the read fails (nothing
    // written), ERR_INTERNAL_ERROR when the write fails.
    static int setPwm(int boardno, const LocationInfo& location_info, uint8_t pwm);

private:
    ExcitationCalculator m_bridgeShuntExcitation;
    ExcitationCalculator m_iepeExcitation;
    // One flag for the board: the excitation current ended in the low range at the last channel
    // update, which orders the DAC write of the next.
    bool m_was_low_current = false;
};

} // namespace paramupdateai
