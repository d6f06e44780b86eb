#pragma once

// The analog-input channel updater of the TIRVO I/O boards: per channel the front-end TCA6408
// image (range, sensor supply, short-input calibration path, half-bridge completion), the
// excitation and sensor-supply DACs and the low-pass IIR filter; board-wide the short-input
// calibration enable and the external-reference switch. The channel's CMR divider trim is an
// operation of the same class.

#include "qorin_api/low_level_api/ai_channel_prop.h"
#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/top_level_api/iir_filter/qorin_iir_filter_hw_setup.h"
#include "qorin_api/top_level_api/update_ai/excitation_calculator.h"

#include <pugixml.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace paramupdateai {

class ChannelUpdateAI_TIRVO final : public IfChannelUpdate {
public:
    // The range bits (2, 3, 4, 6, 7) of the front-end image by hardware range index, and of an
    // "ExcVoltMonitor" channel.
    static constexpr std::array<uint8_t, 6> kRangeBits = {0x44, 0x84, 0x08, 0x48, 0x88, 0xC8};
    static constexpr uint8_t kRangeMask = 0xDC;
    static constexpr uint8_t kExcVoltMonitorBits = 0x10;
    static constexpr uint8_t kUnusedImage = 0x44;

    explicit ChannelUpdateAI_TIRVO(int boardno);

    int initHardwareInfo() override { return 0; }
    int updateSpecialGain(int channelno) override;
    int updateSpecialOffset(int) override { return 0; }
    // Every step runs whatever the earlier answered; the fold of all.
    int updateChannel(int channelno) override;
    int postUpdateChannel(int) override { return 0; }
    // The board's external-reference expander; 0.
    int finalizeUpdate() override;
    int updateDataPathDependencies(int) override { return 0; }
    int getBoardNo() override { return m_boardno; }
    // The next filter update writes every IIR register again.
    int clearPendingUpdates() override;
    bool updateWhenDisabled(int) override { return true; }
    int updateShuntResistance(tagBOARD_AI_CHANNEL_PROP&) override { return 0; }
    int updateEffectiveDelayCompensation(int, tagBOARD_AI_CHANNEL_PROP&) override { return 0; }
    int updateDigitalFilters(int channelno) override { return updateDigitalFilter(channelno, 0); }
    bool determineCoupling(int) override { return false; }

    int fillTCA6408(int channelno, const tagBOARD_AI_CHANNEL_PROP& record, uint64_t& image);
    int fillRange(int boardno, int channelno, const tagBOARD_AI_CHANNEL_PROP& record, cal::IfCalAccess* calAccess,
                  uint64_t& image);
    int fillSensorSupplyEnable(const tagBOARD_AI_CHANNEL_PROP& record, uint64_t& image);
    int fillHalfBridgeEnable(const tagBOARD_AI_CHANNEL_PROP& record, uint64_t& image);
    int fillSCalEnable(const tagBOARD_AI_CHANNEL_PROP& record, uint64_t& image);

    // Bit 20 of BAR 1 0x740: set when no channel is "Short" or "ExtRef" and one is "CalSource".
    int updateCalShortInput(int channelno, tagBOARD_AI_CHANNEL_PROP record);
    // An error of the calibration writes no DAC; a warning is returned after the write.
    int updateExcitation(int channelno, tagBOARD_AI_CHANNEL_PROP record);
    // A supply not set or of 0 V programs 2.0 V: bit 0 of the image decides whether it reaches
    // the sensor.
    int updateSensorSupply(int channelno, tagBOARD_AI_CHANNEL_PROP record);

    int updateDigitalFilter(int channelno, int iir_filter_type);
    int updateAiQorinIIR(int channelno, const IIRFilterSetup& setup, int iir_filter_type);
    int getIIRSetup(int channelno, int iir_filter_type, IIRFilterSetup& setup);
    IIRRegisterList getCachedIIRRegisters(int channelno, int kind);
    void setCachedIIRRegisters(int channelno, int kind, const IIRRegisterList& list);

    // The factory trim of the channel (or of every channel of 100000 and 100001) into its
    // TPL0401A; the fold over the channels.
    int updateDividerCompResCMR(int channelno_or_all);
    // The stored trim: 64 for none, limited to 0..127 (WARNING_AI_CAL_CMR_ADJUSTED), 0 for a
    // text that is no whole number (ERR_INVALID_VALUE). status may be null.
    static int readDividerResTuning(pugi::xml_node node, int32_t* status);

private:
    int32_t m_boardno;
    int32_t m_board;
    ExcitationCalculator m_excCalculator;
    ExcitationCalculator m_supplyCalculator;
    std::vector<std::map<int32_t, IIRRegisterList>> m_iirCache;
};

} // namespace paramupdateai
