#pragma once

// The output-channel updater of the 47XX analog-output board: carries each output channel's
// stored settings into the output section of the FPGA (signal path, mixing, averaging, range
// gain, low-pass filter, function generator, constants) and into the channel's TCA6408 and
// AK4452. One class serves three backend slots: the analog channel update, the pattern memory
// and the constant values; each factory makes its own instance, and all state that matters
// lives in the board's device record.

#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/model/config/ao_pattern_geometry.h"
#include "qorin_api/top_level_api/boards/47XX_AO/param_update_47xx_ao.h"
#include "qorin_api/top_level_api/iir_filter/qorin_iir_filter_hw_setup.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace paramupdateai {

class ChannelUpdateAI_47xx_AO : public IfChannelUpdate,
                                public param_update_ao_pattern::IfUpdateAOPattern,
                                public paramupdateao_const_value::IfUpdateAoConstValue {
public:
    using AccessInfoI2C = param_update::traits::qorin_47xx_ao::AccessInfoI2C;

    explicit ChannelUpdateAI_47xx_AO(int board) : board_(board), devices_(board) {}

    int initHardwareInfo() override { return 0; }
    // 1.0 and 0.0: the output path has no special correction.
    int updateSpecialGain(int channel) override;
    int updateSpecialOffset(int channel) override;
    // The whole output path of channel 0-7 (other channels: ERR_AI_CHANNEL_NOT_VALID). A
    // "FunctionGenerator" channel is updated under the generator hold, released on every path.
    int updateChannel(int channel) override;
    int postUpdateChannel(int) override { return 0; }
    int finalizeUpdate() override { return 0; }
    int updateDataPathDependencies(int) override { return 0; }
    int getBoardNo() override { return board_; }
    int clearPendingUpdates() override;
    // Outputs that are not used are updated too.
    bool updateWhenDisabled(int) override { return true; }
    int updateShuntResistance(tagBOARD_AI_CHANNEL_PROP&) override { return 0; }
    int updateEffectiveDelayCompensation(int, tagBOARD_AI_CHANNEL_PROP&) override { return 0; }
    // The low-pass IIR at the output section's 5 MS/s.
    int updateDigitalFilters(int channel) override;
    bool determineCoupling(int) override { return false; }
    // Pattern 0-3, or 100000 for all four: its table "LookupCsv<k>" into its slot, then every
    // channel playing it updated again. Any other index loads nothing; a table longer than the
    // slot is not loaded, and the slot plays what it held. A load in a layout of the slots other
    // than an earlier load's forgets that load: its pattern plays nothing until loaded again.
    int updateAOPatternMemory(int wanted_patter_idx) override;
    // From the board's geometry register.
    std::optional<size_t> patternSlotSamples() override;
    // The eight constants "Const0".."Const7" (0 when absent); all are written after a failure.
    int updateConstValues() override;

    // Board initialisation of one channel: its DAC multiplexer on the high-resolution DAC,
    // then the expander and codec start sequence behind `info`.
    int init(const AccessInfoI2C& info, int channel);
    // The channel's DAC multiplexer, expander byte and, at high resolution, the codec.
    int updateOutputType(int channel);
    // Value 1 the high-resolution DAC, 0 the high-speed one, 0x7FFFFC00 the stored
    // "OutputMode"; any other writes nothing. A failed read answers ERR_GET_VALUE unwritten.
    int updateDacMultiplexer(int channel, uint32_t value);
    // ERR_INVALID_CHANNEL_NO for a channel outside the record's analog channels.
    int updateAiQorinIIR(int channel, const IIRFilterSetup& setup);

    // The signal path; `scale` is the averaging compensation that updateRangeAdj applies.
    int updateSourceOperationSelection(int channel);
    int updateChannelCoefficients(int channel);
    int updateRmsAvg(int channel, float* scale);
    int updateRangeAdj(int channel, float scale);

    // The function generator; each answers 0 unwritten unless the channel's mode is
    // "FunctionGenerator".
    int updateAmplitudeGeneratorModule(int channel);
    int updateAmplitudeGeneratorModuleSquare(int channel, const tagBOARD_AI_CHANNEL_PROP& record);
    int updateAmplitudeGeneratorModuleTriangle(int channel, const tagBOARD_AI_CHANNEL_PROP& record);
    int updateAmplitudeGeneratorGainOffset(int channel);
    int updatePatternBaseAddress(int channel);
    int updatePatternLength(int channel);
    int updatePhaseIncrement(int channel);
    int updatePhaseOffset(int channel);

    // The pending IIR state, one entry per channel filtered so far.
    const std::vector<IIRRegisterList>& pendingFilterState() const { return pendingFilterState_; }

private:
    QorinDeviceRecord& deviceRecord() const;
    tagBOARD_AI_CHANNEL_PROP& channelRecord(int channel) const;
    // The board's geometry register; none when it cannot be read.
    std::optional<ao_pattern_geometry::Geometry> patternGeometry() const;

    int board_;
    param_update::traits::qorin_47xx_ao::DeviceUpdates47xxAO devices_;
    std::vector<IIRRegisterList> pendingFilterState_;
};

} // namespace paramupdateai
