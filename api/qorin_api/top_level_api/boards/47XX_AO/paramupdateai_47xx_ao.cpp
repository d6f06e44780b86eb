/*
 * Applies the settings in a channel record to the output section's registers and to the channel's
 * expander and codec. init runs the start sequence at board initialisation; updateChannel rewrites
 * the settings of one channel by calling the single update methods in a fixed order. Both fold the
 * results of their steps, so a failing step does not by itself end the sequence. The chip
 * operations need the channel's multiplexer path, which init and updateOutputType hold selected
 * through a scoped object. The filter state in pendingFilterState_ lasts between calls until
 * clearPendingUpdates drops it.
 */
#include "qorin_api/top_level_api/boards/47XX_AO/paramupdateai_47xx_ao.h"

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/init/init_folds.h"
#include "qorin_api/top_level_api/boards/47XX_AO/ao_47xx_register_writers.h"
#include "qorin_api/top_level_api/boards/47XX_AO/ao_47xx_tables.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_ai/ai_update_computations.h"
#include "qorin_api/units/configurable_sleep.h"
#include "qorin_api/units/result_merge.h"

#include <stdexcept>

namespace paramupdateai {
namespace channel_update_47xx_detail {

using namespace qorin_47xx_ao;
using namespace param_update::traits::qorin_47xx_ao;
using board_init::combined;
using uni::log::intItem;

constexpr int kOutputChannels = 8; // the register map's channels
constexpr uint32_t kSettleMs = 20;

// The AK4452 start image, every register flagged.
int fullImage(AK4452RegisterMap& registers)
{
    registers.assign(kAk4452Image.size(), {});
    for (size_t n = 0; n < kAk4452Image.size(); ++n)
        registers[n] = {kAk4452Image[n], true};
    return 0;
}

// Only register 00h flagged, with that value.
AK4452RegisterMapBuilder register0(uint8_t value)
{
    return [value](AK4452RegisterMap& registers) {
        // The other 12 entries stay unflagged, so updateAK4452 writes register 00h alone and the
        // codec's other settings are kept.
        registers.assign(kAk4452Image.size(), {});
        registers[0] = {value, true};
        return 0;
    };
}

// The full image, then register 00h running unless the image failed.
template <class Scope>
int startCodec(Scope& qorinTraceScope, const DeviceUpdates47xxAO& devices, const AccessInfoI2C& path,
               const ScopedI2CMuxSelection& selection)
{
    const int image = devices.updateAK4452(path, selection, &fullImage);
    int result = combined(qorinTraceScope, 0, image);
    // The image leaves 0x0C in register 00h and this write makes it 0x0D, so bit 0 is set only
    // after the other registers hold their values. After a failed image this write is left out.
    if (image <= 0)
        result = combined(qorinTraceScope, result, devices.updateAK4452(path, selection, register0(kAk4452Run)));
    return result;
}

TCA6408Modifier setPort(uint8_t value)
{
    return [value](PortBits& port) {
        port = value;
        return 0;
    };
}

TCA6408Modifier setBit0(bool on)
{
    return [on](PortBits& port) {
        port.set(0, on);
        return 0;
    };
}

// The expander byte of the channel's output path: the resolution's byte, bit 0 for a current.
int outputPathByte(PortBits& port, const tagBOARD_AI_CHANNEL_PROP& channel)
{
    // Replaces the whole byte, so nothing of the value read survives: a high-speed current output
    // gives 0x08 | 0x01 = 0x09, a high-resolution one 0x17. For another output mode the byte stays
    // as read, modifyPort writes it back and the error joins the answer.
    if (channel.OutputMode == kHighSpeed)
        port = kPortHighSpeed;
    else if (channel.OutputMode == kHighResolution)
        port = kPortHighResolution;
    else
        return ERR_INTERNAL_ERROR;
    // The function generator's output quantity comes from the unit of its amplitude, that of the
    // other modes from the range unit.
    const int32_t unit = channel.Mode == kFunctionGenerator ? channel.Amplitude.unit : static_cast<int32_t>(channel.rangeunit);
    if ((unit & UNIT_KIND_MASK) == kAmpere)
        port |= kPortCurrent;
    return 0;
}

// Writes 0 to the generator hold when it ends, unless released before.
class GeneratorHoldRelease {
public:
    explicit GeneratorHoldRelease(int board) : board_(board) {}
    // Covers the ways out of updateChannel that skip its own release, such as an exception from
    // channelRecord in one of the steps. A destructor cannot return the write's result, so it is
    // dropped.
    ~GeneratorHoldRelease()
    {
        if (armed_)
            (void)BoardRegisterWrite(board_, kBar, kGeneratorHoldRegister, 0);
    }
    GeneratorHoldRelease(const GeneratorHoldRelease&) = delete;
    GeneratorHoldRelease& operator=(const GeneratorHoldRelease&) = delete;

    void arm() { armed_ = true; }
    bool armed() const { return armed_; }
    void disarm() { armed_ = false; }

private:
    int board_;
    bool armed_ = false;
};

} // namespace channel_update_47xx_detail

using namespace channel_update_47xx_detail;

QorinDeviceRecord& ChannelUpdateAI_47xx_AO::deviceRecord() const
{
    QorinDeviceRecord* record = QorinBoardMgr::instance()->getBoard(board_)->getDeviceRecord();
    if (record == nullptr)
        throw std::runtime_error("board " + std::to_string(board_) + " has no device record");
    return *record;
}

tagBOARD_AI_CHANNEL_PROP& ChannelUpdateAI_47xx_AO::channelRecord(int channel) const
{
    // A negative channel turns into a huge index, so at() throws std::out_of_range for it as for
    // one past the end.
    return deviceRecord().m_ai_channels.at(static_cast<size_t>(channel));
}

int ChannelUpdateAI_47xx_AO::updateSpecialGain(int channel)
{
    channelRecord(channel).SpecialGain = 1.0F;
    return 0;
}

int ChannelUpdateAI_47xx_AO::updateSpecialOffset(int channel)
{
    channelRecord(channel).SpecialOffset = 0.0F;
    return 0;
}

int ChannelUpdateAI_47xx_AO::clearPendingUpdates()
{
    pendingFilterState_.clear();
    return 0;
}

int ChannelUpdateAI_47xx_AO::init(const AccessInfoI2C& info, int channel)
{
    QORIN_TRACE_ITEMS(4);
    // Goes through the register map and not the I2C bus, so it needs no selected path and is done
    // even when the selection below fails.
    int result = combined(qorinTraceScope, 0, updateDacMultiplexer(channel, kHighResolution));
    const ScopedI2CMuxSelection selection(board_, info);
    if (!selection.selected())
        return combined(qorinTraceScope, result, RESULT_MUX_SELECT_FAILED);
    // The port byte goes 0x03, 0x06, 0x07 and, after 20 ms, back to 0x06; the last two steps
    // change bit 0 only. A failed step is recorded and the sequence goes on.
    result = combined(qorinTraceScope, result, devices_.updateTCA6408(info, selection, setPort(0x03)));
    result = combined(qorinTraceScope, result, devices_.updateTCA6408(info, selection, setPort(0x06)));
    result = combined(qorinTraceScope, result, devices_.updateTCA6408(info, selection, setBit0(true)));
    configurableSleep(kSettleMs);
    result = combined(qorinTraceScope, result, devices_.updateTCA6408(info, selection, setBit0(false)));
    return combineResult(result, startCodec(qorinTraceScope, devices_, info, selection));
}

int ChannelUpdateAI_47xx_AO::updateOutputType(int channel)
{
    QORIN_TRACE_ITEMS(4, intItem(" int channelno = %d,", channel));
    AccessInfoI2C path;
    get47xxAccessInfoI2C(hasExpansionBoard(board_), channel, path);
    const ScopedI2CMuxSelection selection(board_, path);
    if (!selection.selected())
        return combined(qorinTraceScope, 0, RESULT_MUX_SELECT_FAILED);
    int result = combined(qorinTraceScope, 0, updateDacMultiplexer(channel, kNotSet));
    const tagBOARD_AI_CHANNEL_PROP settings = channelRecord(channel);
    result = combined(qorinTraceScope, result, devices_.updateTCA6408(path, selection, &outputPathByte, settings));
    if (settings.OutputMode == kHighResolution) {
        // Register 00h goes to 0x00 before the image is loaded again and the codec set running;
        // the high-speed path leaves the codec as it is.
        result = combined(qorinTraceScope, result, devices_.updateAK4452(path, selection, register0(kAk4452Reset)));
        result = combineResult(result, startCodec(qorinTraceScope, devices_, path, selection));
    }
    return result;
}

int ChannelUpdateAI_47xx_AO::updateDacMultiplexer(int channel, uint32_t value)
{
    QORIN_TRACE_ITEMS(4, intItem(" int channelno = %d,", channel));
    if (channel < 0 || channel >= kOutputChannels)
        return ERR_INVALID_CHANNEL_NO;
    // kNotSet asks for the mode in the record; init passes a resolution instead and so overrides
    // the record.
    if (value == kNotSet)
        value = channelRecord(channel).OutputMode;
    if (value != kHighSpeed && value != kHighResolution)
        return 0;
    const uint32_t offset = dacMultiplexerRegister(channel);
    uint32_t reg = 0;
    // A failed read must not turn into a write that switches the other channels' DACs.
    if (const int read = QorinBoardMgr::instance()->getBoard(board_)->registerRead(kBar, offset, &reg); read != 0) {
        QN_CMD_LOG_RESULT(read);
        return read;
    }
    // Channel 6 uses register 0x314 and bit 8 x 2 = 16, mask 0x10000; the bits of channels 4, 5
    // and 7 keep their values.
    const uint32_t bit = 1u << (8 * (channel % 4));
    reg = value == kHighResolution ? reg | bit : reg & ~bit;
    return writeAoRegister(qorinTraceScope, board_, offset, reg);
}

int ChannelUpdateAI_47xx_AO::updateChannel(int channel)
{
    QORIN_TRACE_ITEMS(4, intItem(" int channelno = %d,", channel));
    if (channel < 0 || channel >= kOutputChannels) {
        QN_CMD_LOG_RESULT(ERR_AI_CHANNEL_NOT_VALID);
        return ERR_AI_CHANNEL_NOT_VALID;
    }
    tagBOARD_AI_CHANNEL_PROP& settings = channelRecord(channel);
    int result = 0;
    GeneratorHoldRelease release(board_);
    if (settings.Mode == kFunctionGenerator) {
        // The hold is set before the first step and lifted after the last, so the generator
        // settings are written under it. Only a hold whose write succeeded is armed for release.
        const int held = writeAoRegister(qorinTraceScope, board_, kGeneratorHoldRegister, kGeneratorHold);
        result = combineResult(result, held);
        if (held == 0)
            release.arm();
    }
    const auto step = [&](int answer) { result = combined(qorinTraceScope, result, answer); };
    step(updateOutputType(channel));
    // updateRmsAvg gets the scale to fill and updateRangeAdj uses it, so these two have to stay in
    // this order.
    float scale = 1.0F;
    step(updateRmsAvg(channel, &scale));
    step(updateRangeAdj(channel, scale));
    step(updateDigitalFilters(channel));
    step(updateSourceOperationSelection(channel));
    step(updateChannelCoefficients(channel));
    step(updateAmplitudeGeneratorModule(channel));
    step(updateAmplitudeGeneratorGainOffset(channel));
    step(updatePatternBaseAddress(channel));
    step(updatePatternLength(channel));
    step(updatePhaseIncrement(channel));
    step(updatePhaseOffset(channel));
    step(updateConstValues());

    const auto backends = QorinBoardMgr::instance()->getBoard(board_)->getBackends();
    if (const auto cal = backends != nullptr ? backends->getCalAccess() : nullptr) {
        // Stored through the reference in the board's own record, where determineCalData takes its
        // range from node 0. Without a calibration access both nodes keep their values.
        const auto [definition, baseCal] = getHWRangePair(board_, channel, *cal);
        settings.HWRangeNode0 = definition;
        settings.HWRangeNode1 = baseCal;
    }
    if (release.armed()) {
        // Disarmed first so that the destructor does not repeat the write. Writing here lets the
        // result become part of the answer.
        release.disarm();
        result = combineResult(result, writeAoRegister(qorinTraceScope, board_, kGeneratorHoldRegister, 0));
    }
    return result;
}

int ChannelUpdateAI_47xx_AO::updateDigitalFilters(int channel)
{
    QORIN_TRACE_ITEMS(4, intItem(" int channelno = %d,", channel));
    const tagBOARD_AI_CHANNEL_PROP& settings = channelRecord(channel);
    IIRFilterSetup setup;
    const IIRFilterSetting lowPass {settings.lpfilter_val, static_cast<int>(settings.lpfilter_order),
                                    static_cast<int>(settings.lpfilter_type)};
    const int decided = determineIIRLowPassSetup(board_, lowPass, setup);
    // The filter works at the output section's 5 MHz, so that rate replaces whatever the setup
    // came with. After an error the setup is passed on as it is.
    if (decided <= 0)
        setup.sampleRate = kProcessingRate;
    const int result = combined(qorinTraceScope, 0, decided);
    return combined(qorinTraceScope, result, updateAiQorinIIR(channel, setup));
}

int ChannelUpdateAI_47xx_AO::updateAiQorinIIR(int channel, const IIRFilterSetup& setup)
{
    QORIN_TRACE_ITEMS(4, intItem(" int chn_no = %d,", channel));
    if (channel < 0 || channel >= deviceRecord().m_channel_counts.ai)
        return ERR_INVALID_CHANNEL_NO;
    const IIRRegisterLayout layout {kIirSelectRegister, {kIirStageRegisters.begin(), kIirStageRegisters.end()},
                                    kIirFinalRegister};
    // Grows on demand: channel 5 on an empty list makes six entries, and existing entries keep
    // their state.
    if (pendingFilterState_.size() <= static_cast<size_t>(channel))
        pendingFilterState_.resize(static_cast<size_t>(channel) + 1);
    // Taken after the resize, which can move the entries and would leave an earlier pointer
    // dangling.
    IIRRegisterList* state = &pendingFilterState_[static_cast<size_t>(channel)];
    // A setup that is not valid is handled as a bypass, so no filter is written from it.
    const int result = setup.bypass || !setup.valid
                           ? UpdateIIRFilter_Bypass(board_, channel, kIIRFormatDecimating, layout, state)
                           : UpdateIIRFilter(board_, channel, kIIRFormatDecimating, 0, setup, layout, state);
    QN_CMD_LOG_RESULT(result);
    return result;
}

} // namespace paramupdateai
