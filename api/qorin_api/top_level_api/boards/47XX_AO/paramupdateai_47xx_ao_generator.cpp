// The function generator of a 47XX output channel: waveform selection, the square and triangle
// parameters of the amplitude generator module, gain and offset, the pattern slot and the
// 48-bit phase accumulator's increment and start.

#include "qorin_api/top_level_api/boards/47XX_AO/paramupdateai_47xx_ao.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/boards/47XX_AO/ao_47xx_generator_math.h"
#include "qorin_api/top_level_api/boards/47XX_AO/ao_47xx_register_writers.h"
#include "qorin_api/top_level_api/boards/47XX_AO/ao_47xx_tables.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

namespace paramupdateai {
namespace generator_47xx_detail {

using namespace qorin_47xx_ao;
using uni::log::intItem;

// Turns a channel's stored generator settings into register words; nothing is kept in the class,
// so a changed setting takes effect only when its method runs again. The waveform choice goes into
// a select register shared by eight channels, and square and triangle then load their shape
// through a channel/parameter register pair that is shared too. Gain and offset, pattern base,
// pattern length and the two phase words are separate calls. Length and phase both depend on the
// loaded pattern and the slot geometry, so they must be written again after either changes.
constexpr int kGeneratorChannels = 8;

// Bits 0-23 to the low register, then bits 24-47 to the high one once the first write held.
template <class Scope>
int writeSplit48(Scope& qorinTraceScope, int board, uint32_t low, uint32_t high, int64_t value)
{
    // The unsigned cast keeps a negative value's two's complement bits, and bits from 48 up are
    // dropped. For example 0x123456789ABC goes out as 0x789ABC and then 0x123456.
    const auto bits = static_cast<uint64_t>(value);
    if (const int first = writeAoRegister(qorinTraceScope, board, low, static_cast<uint32_t>(bits & 0xFFFFFFu));
        first != 0)
        return first;
    return writeAoRegister(qorinTraceScope, board, high, static_cast<uint32_t>((bits >> 24) & 0xFFFFFFu));
}

// What both phase words scale with: 2^(W - ceil(log2 S)) and the pattern length; false when the
// setting is unusable (no log) or the geometry gives no scale.
template <class Scope>
bool phaseBasis(Scope& qorinTraceScope, int board, const QorinDeviceRecord& record,
                const tagBOARD_AI_CHANNEL_PROP& settings, Scalar value, int32_t unitKind, double& scale,
                double& length)
{
    // The setting is checked before the geometry is read; on every false return scale and length
    // stay as the caller set them.
    if (!usable(value, unitKind))
        return false;
    const PatternGeometry geometry = geometryOf(board, settings.WaveForm);
    const std::optional<uint64_t> phaseScaleOf = phaseScale(geometry);
    if (!phaseScaleOf) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return false;
    }
    scale = static_cast<double>(*phaseScaleOf);
    length = static_cast<double>(patternLength(record, settings.WaveForm, geometry));
    return true;
}

} // namespace generator_47xx_detail

using namespace generator_47xx_detail;

int ChannelUpdateAI_47xx_AO::updateAmplitudeGeneratorModule(int channel)
{
    QORIN_TRACE_ITEMS(4, intItem(" int channelno = %d,", channel));
    const tagBOARD_AI_CHANNEL_PROP& settings = channelRecord(channel);
    if (settings.Mode != kFunctionGenerator)
        return 0;
    // The select register holds one 4-bit field per channel, eight in 32 bits. A channel outside
    // 0-7 would shift past the word, which is undefined, so it throws before the register is read.
    if (channel < 0 || channel >= kGeneratorChannels)
        throw std::out_of_range("generator select has no field for channel " + std::to_string(channel));
    const uint32_t wave = settings.WaveForm;
    // Square and triangle share field value 1 and are told apart only by the parameters loaded
    // below; patterns take 2, and sine and the rest take 0.
    const uint32_t field = wave == kSquare || wave == kTriangle ? 1u : isPatternWave(wave) ? 2u : 0u;
    uint32_t select = 0;
    // A failed read must not turn into a write that resets the other channels' generators.
    if (const int read = QorinBoardMgr::instance()->getBoard(board_)->registerRead(kBar, kGeneratorSelectRegister, &select);
        read != 0) {
        QN_CMD_LOG_RESULT(read);
        return read;
    }
    const uint32_t shift = 4 * static_cast<uint32_t>(channel);
    // Only this channel's four bits change. A pattern on channel 2 has shift 8, so the mask clears
    // 0xF00 and 0x200 is set.
    select = (select & ~(0xFu << shift)) | (field << shift);
    if (const int written = writeAoRegister(qorinTraceScope, board_, kGeneratorSelectRegister, select); written != 0)
        return written;
    if (wave == kSquare)
        return updateAmplitudeGeneratorModuleSquare(channel, settings);
    if (wave == kTriangle)
        return updateAmplitudeGeneratorModuleTriangle(channel, settings);
    // Sine and patterns need no shape parameters. An unknown waveform gets here with field 0
    // already written and answers the error.
    return wave == kSine || isPatternWave(wave) ? 0 : static_cast<int>(ERR_INTERNAL_ERROR);
}

int ChannelUpdateAI_47xx_AO::updateAmplitudeGeneratorModuleSquare(int channel, const tagBOARD_AI_CHANNEL_PROP& record)
{
    QORIN_TRACE_ITEMS(4, intItem(" int channelno = %d,", channel));
    if (!std::isfinite(record.DutyCycle.value))
        return ERR_INTERNAL_ERROR;
    // The channel must be selected first: the parameter register is the same for all channels, and
    // so is its address for both words below, so their order matters and no other channel's
    // selection may come between.
    if (const int selected = writeAoRegister(qorinTraceScope, board_, kAmpGenChannelRegister, 4 * static_cast<uint32_t>(channel));
        selected != 0)
        return selected;
    const int first = writeAoRegister(qorinTraceScope, board_, kAmpGenParameterRegister, 0);
    if (!record.DutyCycle.hasKind(kPercent))
        return ERR_INTERNAL_ERROR;
    const int second = writeAoRegister(qorinTraceScope, board_, kAmpGenParameterRegister,
                                       squareDutyWord(record.DutyCycle.toBaseUnit().value));
    return first != 0 || second != 0 ? static_cast<int>(ERR_INTERNAL_ERROR) : 0;
}

int ChannelUpdateAI_47xx_AO::updateAmplitudeGeneratorModuleTriangle(int channel, const tagBOARD_AI_CHANNEL_PROP& record)
{
    QORIN_TRACE_ITEMS(4, intItem(" int channelno = %d,", channel));
    // Checked before the channel is selected, so an unusable symmetry touches no register.
    if (!usable(record.Symmetry, kPercent))
        return ERR_INTERNAL_ERROR;
    const TriangleWords words = triangleWords(record.Symmetry.toBaseUnit().value);
    if (const int selected = writeAoRegister(qorinTraceScope, board_, kAmpGenChannelRegister, 4 * static_cast<uint32_t>(channel));
        selected != 0)
        return selected;
    int failed = 0;
    // The words go out in order, and a failed write does not stop the later ones. The ORed codes
    // only show that something failed, hence the single error code below.
    for (const uint32_t word : words.words)
        failed |= writeAoRegister(qorinTraceScope, board_, kAmpGenParameterRegister, word);
    return failed != 0 ? static_cast<int>(ERR_INTERNAL_ERROR) : 0;
}

int ChannelUpdateAI_47xx_AO::updateAmplitudeGeneratorGainOffset(int channel)
{
    QORIN_TRACE_ITEMS(4, intItem(" int channelno = %d,", channel));
    const tagBOARD_AI_CHANNEL_PROP& settings = channelRecord(channel);
    if (settings.Mode != kFunctionGenerator)
        return 0;
    // The amplitude's unit picks the full scale for both settings: 10 V for volts, 30 mA
    // otherwise. The offset is checked against that same unit.
    const Scalar fullScale = settings.Amplitude.hasKind(kVolt) ? Scalar {10.0F, kVolt} : Scalar {30.0F, kMilliampere};
    if (!usable(settings.Amplitude, fullScale.unit) || !usable(settings.Offset, fullScale.unit)) {
        QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    const uint32_t gain = generatorWord(settings.Amplitude.ratio(fullScale));
    // The offset is taken against twice the full scale: 5 V gives a gain ratio of 0.5 but an
    // offset ratio of 5 / 20 = 0.25.
    const uint32_t offset = generatorWord(settings.Offset.ratio(fullScale * 2.0F));
    const int gainWritten = writeAoRegister(qorinTraceScope, board_, generatorGainRegister(channel), gain);
    const int offsetWritten = writeAoRegister(qorinTraceScope, board_, generatorOffsetRegister(channel), offset);
    return gainWritten != 0 || offsetWritten != 0 ? static_cast<int>(ERR_INTERNAL_ERROR) : 0;
}

int ChannelUpdateAI_47xx_AO::updatePatternBaseAddress(int channel)
{
    QORIN_TRACE_ITEMS(4, intItem(" int channelno = %d,", channel));
    const tagBOARD_AI_CHANNEL_PROP& settings = channelRecord(channel);
    if (settings.Mode != kFunctionGenerator)
        return 0;
    uint32_t base = 0;
    // Pattern 0 and the non-pattern waveforms use base 0 and need no geometry read.
    if (isPatternWave(settings.WaveForm) && settings.WaveForm != kPattern0) {
        const uint32_t slotBytes = geometryOf(board_, settings.WaveForm).slotBytes;
        if (slotBytes == 0) {
            QN_CMD_LOG_RESULT(ERR_INTERNAL_ERROR);
            return ERR_INTERNAL_ERROR;
        }
        // The base counts 4-byte words, not bytes: with 4096-byte slots, pattern 2 starts at 1024
        // * 2 = 2048. A slot size of 0 is refused above because it would put every pattern on
        // pattern 0's base.
        base = slotBytes / 4 * (settings.WaveForm - kPattern0);
    }
    return writeAoRegister(qorinTraceScope, board_, patternBaseRegister(channel), base);
}

int ChannelUpdateAI_47xx_AO::updatePatternLength(int channel)
{
    QORIN_TRACE_ITEMS(4, intItem(" int channelno = %d,", channel));
    const tagBOARD_AI_CHANNEL_PROP& settings = channelRecord(channel);
    if (settings.Mode != kFunctionGenerator)
        return 0;
    // Other waveforms write 0, replacing the length an earlier pattern left in the register.
    const uint64_t length = isPatternWave(settings.WaveForm)
                                ? patternLength(deviceRecord(), settings.WaveForm, geometryOf(board_, settings.WaveForm))
                                : 0;
    return writeAoRegister(qorinTraceScope, board_, patternLengthRegister(channel), static_cast<uint32_t>(length));
}

int ChannelUpdateAI_47xx_AO::updatePhaseIncrement(int channel)
{
    QORIN_TRACE_ITEMS(4, intItem(" int channelno = %d,", channel));
    const tagBOARD_AI_CHANNEL_PROP& settings = channelRecord(channel);
    if (settings.Mode != kFunctionGenerator)
        return 0;
    double scale = 0;
    double length = 0;
    if (!phaseBasis(qorinTraceScope, board_, deviceRecord(), settings, settings.Frequency, kHertz, scale, length))
        return ERR_INTERNAL_ERROR;
    const double frequency = settings.Frequency.toBaseUnit().value;
    // One period spans scale * length counts, and each processing step adds its share of that.
    // With a length of 1000 and a frequency of a thousandth of the processing rate, the increment
    // equals scale, one table sample per step.
    const int64_t increment = truncated(scale * length / kProcessingRate * frequency);
    return writeSplit48(qorinTraceScope, board_, phaseIncrementLowRegister(channel), phaseIncrementHighRegister(channel),
                        increment);
}

int ChannelUpdateAI_47xx_AO::updatePhaseOffset(int channel)
{
    QORIN_TRACE_ITEMS(4, intItem(" int channelno = %d,", channel));
    const tagBOARD_AI_CHANNEL_PROP& settings = channelRecord(channel);
    if (settings.Mode != kFunctionGenerator)
        return 0;
    double scale = 0;
    double length = 0;
    if (!phaseBasis(qorinTraceScope, board_, deviceRecord(), settings, settings.Phase, kDegree, scale, length))
        return ERR_INTERNAL_ERROR;
    float degrees = settings.Phase.toBaseUnit().value;
    // A negative phase is moved up by one turn, so -90 becomes 270.
    if (degrees < 0.0F)
        degrees += 360.0F;
    // Uses the same counts per period as the increment, so both words must be based on the same
    // length: 270 degrees of a 1000-sample pattern is 750 * scale.
    const int64_t offset = truncated(length * scale * (static_cast<double>(degrees) / 360.0));
    return writeSplit48(qorinTraceScope, board_, phaseOffsetLowRegister(channel), phaseOffsetHighRegister(channel), offset);
}

} // namespace paramupdateai
