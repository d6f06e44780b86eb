/*
 * Computes gain, offset and threshold words from the calibration ranges of a TEDS template and
 * writes them to the board's registers. writeTemplate57 branches on the amplifier type: type 13
 * reads two ranges, picks one that covers the set amplitude range and writes a single gain and
 * offset pair, while other types write words for four ranges, the limits between them and a sample
 * count. Both paths select the channel in register 0x350 first, as the range and threshold
 * addresses carry no channel number. readRangeRecords fits a line to each range, and its callers
 * refuse a list of the wrong length.
 */
#include "qorin_api/top_level_api/boards/73XX_POWER/power_range_cal.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/top_level_api/boards/73XX_POWER/cal_access_power.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/cal/cal_formulas.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_ai/ai_update_computations.h"
#include "qorin_api/units/result_merge.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <optional>

namespace power_range_cal {
namespace {

constexpr uint32_t kCalBar = 1;
constexpr uint32_t kCalChannelSelect = 0x350;
constexpr uint32_t kSmallRangeSampleCount = 0x358;
constexpr uint32_t kRangeWords = 0x380;
constexpr int kSubCtAmplifier = 13;
constexpr int kLastCalChannel = 7;
constexpr double kFullScale = 16777215.0;
// 2^-23, about 1.2e-7: a gain or span smaller than this is refused before it is divided by.
constexpr double kMinSpan = 1.0 / (1 << 23);
constexpr double kUnityMantissa = 524287.0;
constexpr uint32_t kWord24 = 0xFFFFFF;
// The word calc_gain_register yields for a gain of 1: 524287 with no halvings.
constexpr uint32_t kUnityGainWord = 0x7FFFF;

uint32_t offsetRegisterOf(int channel)
{
    // Offset and gain words alternate, one pair per 8 bytes: channel 4 has its offset at 0x120 and
    // its gain at 0x124.
    return 8 * static_cast<uint32_t>(channel) + 0x100;
}

uint32_t gainRegisterOf(int channel)
{
    return 8 * static_cast<uint32_t>(channel) + 0x104;
}

// The integer part (or the nearest integer) of x as a 64-bit count; 0 for what is not a
// number, the nearest end beyond the range.
int64_t boundedCount(double x, bool round)
{
    // Tested first, because fmin and fmax return the other operand for a NaN and would turn it
    // into the limit.
    if (std::isnan(x))
        return 0;
    // Stays below the 64-bit maximum of about 9.22e18, as converting a double beyond that range is
    // undefined.
    constexpr double kLimit = 9.0e18;
    x = std::fmax(-kLimit, std::fmin(kLimit, x));
    return round ? std::llround(x) : static_cast<int64_t>(x);
}

int writeFolded(int board, uint32_t offset, uint32_t value, int result)
{
    // A failed write adds its error to the earlier result and does not keep the caller from its
    // next writes.
    return BoardRegisterWrite(board, kCalBar, offset, value) ? result : combineResult(result, ERR_INTERNAL_ERROR);
}

int selectCalChannel(int board, int channel)
{
    // The register is read first, so a channel that is already selected costs no write.
    if (board_plugins::readRegister(board, kCalBar, kCalChannelSelect) == static_cast<uint32_t>(channel))
        return 0;
    return BoardRegisterWrite(board, kCalBar, kCalChannelSelect, static_cast<uint32_t>(channel)) ? 0
                                                                                             : ERR_INTERNAL_ERROR;
}

// The offset word of a range: -offset in units of the lsb (in µ-units), 24 bits.
uint32_t offsetWord(double offset, double span)
{
    // With a span of 20 the lsb is about 1.192. An offset of 0.001 then gives -1000 / 1.192 =
    // -838.9, cut to -838, which the 24-bit mask keeps in two's complement as 0xFFFCBA.
    const float lsb = cal::singlePrecision(span / kFullScale * 1000000.0);
    return static_cast<uint32_t>(boundedCount(-offset * 1000000.0 / lsb, false)) & kWord24;
}

double offsetCompensationOf(const tagBOARD_AI_CHANNEL_PROP& record)
{
    // A compensation that is invalid, or of another kind of unit than the range, counts as 0.
    // Otherwise it is converted to the range unit so that it can be added to AmplRange.
    const Scalar compensation = record.OffsetCompensation;
    if (!compensation.isValid() || !compensation.hasKind(static_cast<int32_t>(record.rangeunit)))
        return 0.0;
    return compensation.convertTo(static_cast<int32_t>(record.rangeunit)).value;
}

int updateSubCt(PowerRangeCalContext& context, pugi::xml_node templ)
{
    QORIN_TRACE_SCOPE(4, " int board = {}, int channel = {},", context.board, context.channel);
    if (context.channel > kLastCalChannel) {
        logNonZero(qorinTraceScope, ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    if (selectCalChannel(context.board, context.channel) != 0) {
        logNonZero(qorinTraceScope, ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    // The compensation shifts the displayed limits here and the amplitude range in
    // updateRangeCalData, so it cancels in the match, rounding aside, but stays in the offset of
    // the fitted line.
    const std::vector<RangeRecord> records =
        readRangeRecords(templ, 2, cal::singlePrecision(context.m_offset_compensation));
    if (records.size() != 2) {
        logNonZero(qorinTraceScope, ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    const int result = updateRangeCalData(context, records);
    logNonZero(qorinTraceScope, result);
    return result;
}

// The per-range gain and offset words; ERR_PARAM_INVALID for a range without gain.
std::optional<std::array<std::pair<uint32_t, uint32_t>, 4>> rangeWords(const PowerRangeCalContext& context,
                                                                       const std::vector<RangeRecord>& records)
{
    std::array<std::pair<uint32_t, uint32_t>, 4> words {};
    for (size_t i = 0; i < words.size(); ++i) {
        const RangeRecord& r = records[i];
        // One range without gain gives up all four, so the caller never writes a partial set of
        // range words.
        if (std::fabs(r.gain) < kMinSpan)
            return std::nullopt;
        // With AutoRanging at 1 the four ranges are scaled by 1, 10, 100 and 1000; otherwise the
        // scale is 1 throughout.
        const double scale = context.m_ai_prop.AutoRanging == 1 ? std::pow(10.0, static_cast<double>(i)) : 1.0;
        const auto w = static_cast<uint32_t>(boundedCount(524288.0 / r.gain, true));
        int p = static_cast<int>(std::ceil(std::log2(scale)));
        uint64_t c = 0;
        // Lowers p until bits 20 to 31 of c are clear, which leaves the top byte free for the
        // exponent. Range 1 with gain 1 and scale 10: w is 524288, p is 4 and c is 838860
        // (0xCCCCC), so the word is 0x040CCCCC.
        for (;;) {
            c = static_cast<uint64_t>(std::ldexp(static_cast<double>(w), p) / scale);
            if ((c & 0xFFF00000u) == 0)
                break;
            --p;
        }
        // p can be negative and is kept as a two's complement byte: a w of 0x100000 at scale 1
        // needs p = -1 and gives 0xFF080000.
        const uint32_t gain = static_cast<uint32_t>(c) | (static_cast<uint32_t>(p & 0xFF) << 24);
        words[i] = {offsetWord(r.offset, r.disp_max_val - r.disp_min_val), gain};
    }
    return words;
}

int updateRanges(PowerRangeCalContext& context, pugi::xml_node templ)
{
    QORIN_TRACE_SCOPE(4, " int board = {}, int channel = {},", context.board, context.channel);
    if (context.channel > kLastCalChannel || selectCalChannel(context.board, context.channel) != 0)
        return ERR_INTERNAL_ERROR;
    const std::vector<RangeRecord> records = readRangeRecords(templ, 4, 0.0);
    if (records.size() != 4)
        return ERR_INTERNAL_ERROR;
    int result = 0;
    if (const auto words = rangeWords(context, records)) {
        for (uint32_t i = 0; i < words->size(); ++i) {
            result = writeFolded(context.board, kRangeWords + 8 * i, (*words)[i].first, result);
            result = writeFolded(context.board, kRangeWords + 8 * i + 4, (*words)[i].second, result);
        }
        // The range words already carry the correction, so the channel's own pair is set to offset
        // 0 and gain 1.
        BoardRegisterWrite(context.board, kCalBar, offsetRegisterOf(context.channel), 0);
        BoardRegisterWrite(context.board, kCalBar, gainRegisterOf(context.channel), kUnityGainWord);
    } else {
        result = ERR_PARAM_INVALID;
        logNonZero(qorinTraceScope, result);
    }
    // The thresholds are tried even when the range words were refused, and both results are
    // merged.
    const int thresholds = writeRangeThresholds(context.board, records);
    logNonZero(qorinTraceScope, thresholds);
    result = combineResult(result, thresholds);
    // A sample count that is not used leaves 0x358 untouched and adds an error; the writes above
    // stay in force.
    if (context.m_ai_prop.SmallRangeSampleCount == board_plugins::kNotUsedFloat) {
        logNonZero(qorinTraceScope, ERR_INTERNAL_ERROR);
        return combineResult(result, ERR_INTERNAL_ERROR);
    }
    // Fractions are cut off and 21 bits kept, so counts from 0 to 2,097,151 pass with their whole
    // part unchanged.
    const auto count = static_cast<uint32_t>(boundedCount(context.m_ai_prop.SmallRangeSampleCount, false)) & 0x1FFFFF;
    return writeFolded(context.board, kSmallRangeSampleCount, count, result);
}

} // namespace

int writeTemplate57(int board, int channel, pugi::xml_node templ)
{
    const int amplifier = getAmplifierType(templ);
    PowerRangeCalContext context {board, channel,
                                  board_plugins::recordOf(board).m_ai_channels.at(static_cast<size_t>(channel)), 0.0};
    if (amplifier == kSubCtAmplifier) {
        // Only this amplifier type uses the compensation; the other path leaves it at 0.0 and
        // reads its ranges unshifted.
        context.m_offset_compensation = offsetCompensationOf(context.m_ai_prop);
        return updateSubCt(context, templ);
    }
    return updateRanges(context, templ);
}

std::vector<RangeRecord> readRangeRecords(pugi::xml_node templ, int count, double displayShift)
{
    QORIN_TRACE_SCOPE(4, " int count = {},", count);
    std::vector<RangeRecord> records;
    for (int i = 0; i < count; ++i) {
        std::array<double, 4> values {};
        const std::array<const char*, 4> names {"AdcMinValue", "AdcMaxValue", "AdcDisplayedMinValue",
                                                "AdcDisplayedMaxValue"};
        bool complete = true;
        // Stops at the first missing property. The range index is appended to the name, as in
        // AdcMinValue0.
        for (size_t k = 0; k < names.size() && complete; ++k) {
            const std::optional<double> value = cal::tedsPropertyNumber(templ, fmt::format("{}{}", names[k], i));
            complete = value.has_value();
            values[k] = value.value_or(0.0);
        }
        if (!complete) {
            QORIN_LOG_DEBUG("Malformed TEDS data");
            // An incomplete range is left out and the loop goes on, so the list can be short and
            // an index may no longer equal the range number. Callers must check the size before
            // they index.
            continue;
        }
        const auto [adcMin, adcMax, dispMin, dispMax] = values;
        // Both displayed limits move by the same amount, so the displayed span is kept.
        RangeRecord record {0.0, 0.0, adcMin, adcMax, dispMin + displayShift, dispMax + displayShift};
        double line[2] = {};
        if (const int r = cal::calcGainOffsetTwoPoint(line, record.disp_min_val, record.disp_max_val, adcMin, adcMax);
            r != 0) {
            logNonZero(qorinTraceScope, r);
            // A range to which no line can be fitted discards the ranges read before it too.
            return {};
        }
        record.gain = line[0];
        record.offset = line[1];
        records.push_back(record);
    }
    return records;
}

uint32_t calc_gain_register(double gain, int& error)
{
    QORIN_TRACE_SCOPE(4, " double gain = {},", gain);
    error = 0;
    float c = cal::singlePrecision(gain);
    uint32_t k = 0;
    // Halving brings c below 30, so c times 524287 stays under 2^24 and k fits above it. NaN and
    // positive infinity do not shrink and run into the error after 14 halvings, as does a gain of
    // 491,520 or more.
    while (c >= 30.0F || std::isnan(c)) {
        if (k == 14) {
            error = ERR_INTERNAL_ERROR;
            return kWord24;
        }
        c *= 0.5F;
        ++k;
    }
    if (c < 0.0F) {
        QORIN_LOG_DEBUG("need to limit gain. gain will be wrong");
        error = ERR_INTERNAL_ERROR;
        return kWord24;
    }
    // For a gain of 40 one halving leaves c = 20, so m is 10485740 (0x9FFFEC) and the word is
    // 0x019FFFEC.
    const auto m = static_cast<uint32_t>(static_cast<double>(c) * kUnityMantissa);
    return m | (k << 24);
}

int updateRangeCalData(const PowerRangeCalContext& context, const std::vector<RangeRecord>& records)
{
    QORIN_TRACE_SCOPE(4, " int board = {}, int channel = {},", context.board, context.channel);
    QORIN_LOG(4, ::uni::log::RecordLevel::critical, "Call");
    if (records.size() != 2) {
        logNonZero(qorinTraceScope, ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    const float range = context.m_ai_prop.AmplRange;
    const RangeRecord* best = nullptr;
    for (const RangeRecord& r : records) {
        const bool match = r.disp_max_val >= range + context.m_offset_compensation;
        QORIN_LOG_DEBUG("{}suitable match for Sub-CT:  float ap.cal_val_table.disp_max_val = {:f}, float "
                        "ap.cal_val_table.adc_max_val = {:f}, float m_ai_prop.AmplRange = {:f}, float "
                        "m_offset_compensation = {:f},",
                        match ? "" : "*no* ", r.disp_max_val, r.adc_max_val, range, context.m_offset_compensation);
        // The loop does not stop at a match, so the later record wins when both ranges cover the
        // amplitude.
        if (match)
            best = &r;
    }
    if (best == nullptr) {
        QORIN_LOG_DEBUG("no suitable range for calibration data.");
        logNonZero(qorinTraceScope, ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    const double span = best->disp_max_val - best->disp_min_val;
    QORIN_LOG_DEBUG("Calculated Application Gain:  float disp_span = {:f},", span);
    // The displayed span is set against twice the amplitude range: a span of 20, a range of 5 and
    // a line gain of 1 give 2.0. A range of 0 leads to infinity or NaN, which calc_gain_register
    // refuses.
    const double applGain = span / static_cast<double>(2.0F * range) / best->gain;
    QORIN_LOG_DEBUG(" Calculated Application Gain final: float appl_gain = {:f}, float "
                    "best_match->amp_parameters.gain = {:f}, float best_match->cal_val_table.disp_max_val = {:f}, "
                    "float m_ai_prop.AmplRange = {:f},",
                    applGain, best->gain, best->disp_max_val, range);
    int error = 0;
    const uint32_t gain = calc_gain_register(applGain, error);
    const uint32_t offset = offsetWord(best->offset, best->adc_max_val - best->adc_min_val);
    // Checked before either write, so a refused gain leaves the previous offset and gain pair in
    // place.
    if (error != 0) {
        logNonZero(qorinTraceScope, error);
        return error;
    }
    const uint32_t gainAddress = gainRegisterOf(context.channel);
    const uint32_t offsetAddress = offsetRegisterOf(context.channel);
    QORIN_LOG_DEBUG("Gain:  uint32 gain_addr = 0x{:08X}, uint32 cal_reg_values.gain_register = 0x{:08X},", gainAddress,
                    gain);
    QORIN_LOG_DEBUG("Offset:  uint32 offset_addr = 0x{:08X}, uint32 cal_reg_values.offset_register = 0x{:08X},",
                    offsetAddress, offset);
    BoardRegisterWrite(context.board, kCalBar, offsetAddress, offset);
    BoardRegisterWrite(context.board, kCalBar, gainAddress, gain);
    return 0;
}

int writeRangeThresholds(int board, const std::vector<RangeRecord>& records)
{
    if (records.size() < 4)
        return ERR_INTERNAL_ERROR;
    struct Entry {
        size_t lower;
        uint32_t first;
        uint32_t second;
    };
    // Each entry holds the lower of two neighbouring ranges and the registers for the next range's
    // minimum and maximum. lower + 1 reaches index 3, which is why four records are required
    // above.
    constexpr std::array<Entry, 3> kEntries {{{1, 0x364, 0x360}, {0, 0x374, 0x370}, {2, 0x37C, 0x378}}};
    int result = 0;
    for (const Entry& entry : kEntries) {
        const RangeRecord& r = records[entry.lower];
        const RangeRecord& q = records[entry.lower + 1];
        const double d = r.offset / r.gain;
        const double span = r.adc_max_val - r.adc_min_val;
        // Ends at once with this code; limits written for earlier entries stay.
        if (std::fabs(span) < kMinSpan)
            return ERR_PARAM_INVALID;
        const auto threshold = [&](double displayed) {
            const auto count = static_cast<uint32_t>(boundedCount((displayed - d) * kFullScale / span, true));
            // Keeps bits 8 to 23 of the count in the upper half of the word. With d = 0 and a span
            // of 20, a displayed 1 counts 838861 (0xCCCCD) and gives 0x0CCC0000; a displayed -1
            // gives 0xF3330000, as the bits above fall off in the shift.
            return (count >> 8) << 16;
        };
        result = writeFolded(board, entry.first, threshold(q.disp_min_val), result);
        result = writeFolded(board, entry.second, threshold(q.disp_max_val), result);
    }
    return result;
}

} // namespace power_range_cal
