/*
 * Decides whether a channel's filter runs, designs it and brings the coefficients into the
 * hardware as fixed-point words. UpdateChannelIIR picks the channel's cache and goes to
 * UpdateIIRFilter or UpdateIIRFilter_Bypass; both end in setIIRRegister, which builds the register
 * list, compares it with the cache and leaves the writing to WriteIIRRegisterSet. The caches
 * belong to the caller and change only after a write without error. Results above 0 are errors and
 * those below 0 warnings; an error during the design diverts to the bypass.
 */
#include "qorin_api/top_level_api/iir_filter/qorin_iir_filter_hw_setup.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_device/board_registers.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/configurable_sleep.h"
#include "qorin_api/units/result_merge.h"

#include <algorithm>
#include <array>
#include <cmath>

// A step's non-zero result, logged through the enclosing trace scope.
#define QORIN_IIR_LOG_RESULT(code)                                                                        \
    do {                                                                                                  \
        if ((code) > 0)                                                                                   \
            QORIN_LOG_ERROR("{}", LookupErrorConstantText(code));                                         \
        else if ((code) < 0)                                                                              \
            QORIN_LOG_WARNING("{}", LookupErrorConstantText(code));                                       \
    } while (false)

namespace {

constexpr uint32_t kBar1 = 1;
// The three marker values are multiples of 128, the spacing of floats just below 2^31, so the
// conversion is exact and they can be compared with ==.
constexpr float kNotUsedValue = static_cast<float>(0x7FFFFC00);
constexpr float kOffValue = static_cast<float>(0x7FFFF200);
constexpr float kAutoValue = static_cast<float>(0x7FFFF400);
// The single-precision 0.3 widened, as the rate limit was always compared.
constexpr double kCutoffLimitRatio = 0.30000001192092896;
constexpr double kAutoCutoffRatio = 0.3;
constexpr double kMaxRateToCutoff = 500.0;

// Exact comparison works because poles2stagefactors fills unused slots with these very literals.
bool isPassThrough(const IIRStageFactors& f)
{
    return f.gain == 1.0 && f.a1 == 0.0 && f.a2 == 0.0 && f.b1ratio == 0.0;
}

// The direct layout takes only the sign of b1ratio: 2 gives 0x40000000 and -2 gives 0xC0000000.
uint32_t directControlWord(const IIRStageFactors& f)
{
    if (isPassThrough(f))
        return 0;
    return f.b1ratio >= 0.0 ? 0x40000000U : 0xC0000000U; // numerator 1 + 2z^-1 + z^-2, or 1 - 2z^-1 + z^-2
}

// Appends the words of every slot, in slot order, room reserved for one more entry.
template <size_t WordsPerSlot, class SlotWords>
void appendSlots(IIRRegisterList& list, const std::vector<IIRStageFactors>& factors, const IIRRegisterLayout& layout,
                 SlotWords slotWords)
{
    // The extra entry is for the decimation register, which the decimating builder appends after
    // the slots.
    list.reserve(list.size() + WordsPerSlot * factors.size() + 1);
    // Stops at the shorter of the two lists, so a slot without an address or without factors gets
    // no words.
    const size_t slots = std::min(factors.size(), layout.stageBaseAddresses.size());
    for (size_t i = 0; i < slots; ++i) {
        const std::array<RegisterWrite, WordsPerSlot> words = slotWords(layout.stageBaseAddresses[i], factors[i]);
        list.insert(list.end(), words.begin(), words.end());
    }
}

// The 32-bit word of an integer-valued double; 0x80000000 where it does not fit.
uint32_t int32Word(double integral)
{
    // The negated test also catches NaN. It must come before the cast, since converting an
    // out-of-range double to an integer is undefined.
    if (!(integral >= -2147483648.0 && integral < 2147483648.0))
        return 0x80000000U;
    // Going through the signed type gives negative values their two's complement word: -1.0
    // becomes 0xFFFFFFFF.
    return static_cast<uint32_t>(static_cast<int32_t>(integral));
}

} // namespace

uint32_t toIIRQ230(double x)
{
    // 1.0 becomes 0x40000000 and -0.5 becomes 0xE0000000. 2.0 would need 2^31 and so yields the
    // overflow word.
    return int32Word(std::trunc(x * 1073741824.0));
}

uint32_t toIIRB1RatioWord(double x)
{
    // 2.0 becomes 0x00800000 and -2.0 becomes 0xFF800000.
    return int32Word(std::round(x * 4194304.0));
}

int determineIIRLowPassSetup(int board, const IIRFilterSetting& setting, IIRFilterSetup& out)
{
    out.valid = false;
    // The board must be known to the manager, as the result of getBoard is dereferenced at once.
    const QorinBoard& qorinBoard = *QorinBoardMgr::instance()->getBoard(board);
    const QorinSampleRateEntry* entry =
        qorinBoard.getDeviceRecord() != nullptr ? qorinBoard.getSampleRateEntry(0) : nullptr;
    const double requested = entry != nullptr ? static_cast<double>(entry->rate) : 0.0;
    double rate = qorinBoard.getAnalogRate(0);
    if (rate <= 0.0)
        rate = requested;
    out.sampleRate = rate;
    // A negative order survives the trip through unsigned: UpdateIIRFilter casts it back, and
    // calculatefilterparams then refuses it.
    out.order = static_cast<uint32_t>(setting.order);
    // Unknown types fall back to 0, Bessel. Type 2 is passed on although the design refuses it, so
    // such a channel ends in bypass with an error.
    out.type = setting.type == 1 || setting.type == 2 ? setting.type : 0;

    const float value = setting.value;
    const auto bypass = [&out] {
        out.valid = true;
        out.bypass = true;
        return 0;
    };
    // Written as !(x > 0) so that a NaN rate or value also ends in bypass.
    if (value == kNotUsedValue || value == kOffValue || !(rate > 0.0) || !(value > 0.0F))
        return bypass();
    // Must come before the limit test: as a plain number the marker is about 2.1 GHz and would be
    // taken for a cut-off that is too high.
    if (value == kAutoValue) {
        out.valid = true;
        out.bypass = false;
        // With 1000 Hz achieved and 800 Hz requested the cut-off is 240 Hz.
        out.freq.f_low = std::min(out.sampleRate, requested) * kAutoCutoffRatio;
        return 0;
    }
    // The widened ratio lies slightly above 0.3: at a rate of 1000 the limit is 300.0000119, so a
    // setting of 300 still runs and 301 is bypassed.
    if (static_cast<double>(value) >= rate * kCutoffLimitRatio)
        return bypass();
    out.freq.f_low = static_cast<double>(value);
    out.valid = true;
    out.bypass = false;
    return 0;
}

int findIIRDecimation(double cutoff, double& rate, int& exponent, double sampleRate)
{
    exponent = 0;
    // No decimation is needed up to a ratio of 500.
    if (!(sampleRate / cutoff > kMaxRateToCutoff)) {
        rate = sampleRate;
        return ERR_NONE;
    }
    // Halves the rate until the ratio fits: 100000 Hz with a cut-off of 10 Hz still has 625 at i =
    // 4 and reaches 312.5 at i = 5, so the exponent is 5 and the rate 3125. A cut-off of 0 keeps
    // the ratio infinite and runs into the error.
    for (int i = 1; i <= 31; ++i) {
        const double r = sampleRate / std::ldexp(1.0, i);
        if (r / cutoff <= kMaxRateToCutoff) {
            exponent = i;
            rate = r;
            return ERR_NONE;
        }
    }
    return ERR_INTERNAL_ERROR;
}

int buildIIRRegisterListDirect(IIRRegisterList& list, const std::vector<IIRStageFactors>& factors,
                               const IIRRegisterLayout& layout)
{
    // The list order is the write order and does not follow the addresses: gain, coefficients and
    // control word go out before the four zero words.
    appendSlots<8>(list, factors, layout, [](uint32_t base, const IIRStageFactors& f) {
        return std::array<RegisterWrite, 8> {{{base + 0x00, toIIRQ230(f.gain)},
                                              {base + 0x10, toIIRQ230(f.a1)},
                                              {base + 0x14, toIIRQ230(f.a2)},
                                              {base + 0x18, directControlWord(f)},
                                              {base + 0x04, 0},
                                              {base + 0x08, 0},
                                              {base + 0x0C, 0},
                                              {base + 0x1C, 0}}};
    });
    return ERR_NONE;
}

int buildIIRRegisterListDecimating(IIRRegisterList& list, const std::vector<IIRStageFactors>& factors, int exponent,
                                   const IIRRegisterLayout& layout)
{
    // Unlike the direct layout, this one carries b1ratio as a number, in its own scaling with 22
    // fraction bits.
    appendSlots<4>(list, factors, layout, [](uint32_t base, const IIRStageFactors& f) {
        return std::array<RegisterWrite, 4> {{{base + 0, toIIRQ230(f.a2)},
                                              {base + 4, toIIRQ230(f.a1)},
                                              {base + 8, toIIRB1RatioWord(f.b1ratio)},
                                              {base + 12, toIIRQ230(f.gain)}}};
    });
    // Goes last, after the words of the slots, and is present even when there are no slots.
    list.push_back({layout.decimationRegister, static_cast<uint32_t>(exponent)});
    return ERR_NONE;
}

// Stricter than setIIRRegister, which treats every format other than the decimating one as direct.
int buildIIRRegisterList(int format, IIRRegisterList& list, const std::vector<IIRStageFactors>& factors, int exponent,
                         const IIRRegisterLayout& layout)
{
    if (format == kIIRFormatDecimating)
        return buildIIRRegisterListDecimating(list, factors, exponent, layout);
    if (format == kIIRFormatDirect)
        return buildIIRRegisterListDirect(list, factors, layout);
    return ERR_INTERNAL_ERROR;
}

IIRRegisterList overlayRegisterList(const IIRRegisterList& a, const IIRRegisterList& b)
{
    IIRRegisterList result = a;
    for (RegisterWrite& entry : result) {
        // Searches from the back because the last write to an address is the one that stays. With
        // a = {(4, 1)} and b = {(4, 2), (4, 3), (8, 9)} the result is {(4, 3)}; address 8 is
        // dropped because a lacks it.
        const auto last = std::find_if(b.rbegin(), b.rend(),
                                       [&entry](const RegisterWrite& w) { return w.address == entry.address; });
        if (last != b.rend())
            entry.value = last->value;
    }
    return result;
}

int WriteIIRRegisterSet(int board, int channel, const IIRRegisterLayout& layout, const IIRRegisterList& list,
                        IIRRegisterList* cache)
{
    QORIN_TRACE_ITEMS(0, uni::log::intItem(" int brd_no = %d,", board),
                      uni::log::intItem(" int chn_no = %d,", channel));
    int result = ERR_NONE;
    // Records a failure without stopping the sequence, so one refused register doesn't keep the
    // select bit from being cleared at the end.
    const auto write = [&](uint32_t address, uint32_t value) {
        if (BoardRegisterWrite(board, kBar1, address, value))
            return true;
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(ERR_INTERNAL_ERROR));
        result = ERR_INTERNAL_ERROR;
        return false;
    };
    // Channel 33 uses bit 1, the word 0x2; the layout's select register has to tell the groups of
    // 32 apart.
    write(layout.selectRegister, 1U << (static_cast<uint32_t>(channel) % 32));
    configurableSleep(2, false);
    for (const RegisterWrite& entry : list)
        write(entry.address, entry.value);
    configurableSleep(2, false);
    // Attempted even after earlier failures, since the channel would otherwise stay selected for
    // later writes.
    if (!write(layout.selectRegister, 0))
        return ERR_INTERNAL_ERROR;
    // After a failure the cache keeps its former content, so setIIRRegister doesn't take the new
    // list for written and tries it again on the next call. The pointer comparison skips copying a
    // list onto itself.
    if (result == ERR_NONE && cache != nullptr && cache != &list)
        *cache = list;
    return result;
}

int setIIRRegister(int board, int channel, int format, const std::vector<IIRStageFactors>& factors, int exponent,
                   const IIRRegisterLayout& layout, IIRRegisterList* cache)
{
    QORIN_TRACE_ITEMS(0, uni::log::intItem(" int board_no = %d,", board),
                      uni::log::intItem(" int chn_no = %d,", channel));
    IIRRegisterList list;
    const int built = format != kIIRFormatDecimating ? buildIIRRegisterListDirect(list, factors, layout)
                                                     : buildIIRRegisterListDecimating(list, factors, exponent, layout);
    QORIN_IIR_LOG_RESULT(built);
    // Compares addresses, values and order, the decimation exponent included. A fresh cache is
    // empty and so differs from any list with at least one word, which makes the first update
    // reach the hardware.
    if (cache != nullptr && *cache == list)
        return ERR_NONE;
    return combineResult(built, WriteIIRRegisterSet(board, channel, layout, list, cache));
}

int UpdateIIRFilter_Bypass(int board, int channel, int format, const IIRRegisterLayout& layout, IIRRegisterList* cache)
{
    QORIN_TRACE_ITEMS(0, uni::log::intItem(" int brdno = %d,", board), uni::log::intItem(" int chnno = %d,", channel));
    std::vector<IIRStageFactors> factors;
    // No stages and no gains, so each slot of the layout becomes pass-through.
    const int mapped = poles2stagefactors({}, {}, factors, layout.stageBaseAddresses.size(), {0.0, 0.0, 0.0});
    const int written = setIIRRegister(board, channel, format, factors, 0, layout, cache);
    // A write error takes precedence; a warning from the write is not passed on.
    if (written > 0)
        return written;
    return mapped < 0 ? ERR_NONE : mapped;
}

int UpdateIIRFilter(int board, int channel, int format, uint32_t filter_characteristic, const IIRFilterSetup& setup,
                    const IIRRegisterLayout& layout, IIRRegisterList* cache)
{
    QORIN_TRACE_ITEMS(0, uni::log::intItem(" int BrdNo = %d,", board), uni::log::intItem(" int ChNo = %d,", channel),
                      uni::log::hexItem(" uint32 filter_characteristic = 0x%08.8X,", filter_characteristic));
    int result = ERR_NONE;
    // Folds a step's result in; true once the result is an error.
    const auto fold = [&](int step) {
        QORIN_IIR_LOG_RESULT(step);
        result = combineResult(result, step);
        return result > 0;
    };

    double rate = setup.sampleRate;
    int exponent = 0;
    // The direct format skips this step and designs for the full sample rate. Otherwise rate
    // becomes the decimated one, and the design below must use it, because the stages then run at
    // that rate.
    bool failed = format == kIIRFormatDecimating &&
                  fold(findIIRDecimation(setup.freq.f_low, rate, exponent, setup.sampleRate));
    std::vector<IIRStage> stages;
    IIRNumerator numerator {0.0, 0.0, 0.0};
    std::vector<double> gains;
    std::vector<IIRStageFactors> factors;
    if (!failed) {
        failed = fold(calculatefilterparams(static_cast<uint32_t>(setup.type), filter_characteristic,
                                            static_cast<int>(setup.order), setup.freq, stages, numerator, rate, gains));
    }
    if (!failed) {
        if (!(setup.gainFactor == 1.0)) {
            // The n-th root for n stages: an overall gain of 4 over two stages multiplies each by
            // 2. gainFactor must be positive, as a fractional power of a negative number is NaN.
            // Without stages the loop does nothing and the overall gain has no effect.
            const double perStage = std::pow(setup.gainFactor, 1.0 / static_cast<double>(gains.size()));
            for (double& gain : gains)
                gain *= perStage;
        }
        // More stages than slots: the old coefficients must not keep running, so bypass.
        failed = fold(poles2stagefactors(stages, gains, factors, layout.stageBaseAddresses.size(), numerator));
    }
    if (failed) {
        // Uses the same cache, so repeated failures don't rewrite a bypass that is already in
        // place.
        const int bypassed = UpdateIIRFilter_Bypass(board, channel, format, layout, cache);
        QORIN_IIR_LOG_RESULT(bypassed);
        return combineResult(result, bypassed);
    }
    fold(setIIRRegister(board, channel, format, factors, exponent, layout, cache));
    return result;
}

int UpdateChannelIIR(int board, int channel, int format, uint32_t filter_characteristic, const IIRFilterSetup& setup,
                     const IIRRegisterLayout& layout, std::vector<IIRRegisterList>& caches)
{
    const auto index = static_cast<size_t>(channel);
    // Growing may move the lists, so the reference to the channel's cache is taken only
    // afterwards. The channel must not be negative, as the cast would turn it into a huge index.
    if (caches.size() <= index)
        caches.resize(index + 1);
    IIRRegisterList& cache = caches[index];
    // A setup that was never decided has valid false and so ends in bypass.
    return setup.bypass || !setup.valid
               ? UpdateIIRFilter_Bypass(board, channel, format, layout, &cache)
               : UpdateIIRFilter(board, channel, format, filter_characteristic, setup, layout, &cache);
}
