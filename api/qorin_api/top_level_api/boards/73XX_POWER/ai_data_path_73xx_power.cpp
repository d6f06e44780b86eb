/*
 * Computes and writes the digital data path of a channel: converter divider, low-pass filter, zero
 * padding and the delay that aligns channels. determineIIRFilterSetup yields a filter setup and an
 * upsampling factor; updateZeroPadding scales the setup's gain, so it has to come before
 * programIIR. delayInputs then gathers the channel's own delays for calculateAlignedDelay, whose
 * sample count goes to writeDelaySamples. Registers shared by several channels are changed by
 * masked replacement, and the filter registers last written are cached per channel.
 */
#include "qorin_api/top_level_api/boards/73XX_POWER/ai_data_path_73xx_power.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/ai_channel_prop.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_ai/ai_update_computations.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace paramupdateai {
namespace {

constexpr uint32_t kDataPathBar = 1;
constexpr uint32_t kZeroPaddingRegister = 0x094;
constexpr uint32_t kDelayRegisterLow = 0x320;
constexpr uint32_t kDelayRegisterHigh = 0x324;
constexpr uint32_t kSymbolOn = 0x7FFFF100u;
// The common target in nanoseconds. A channel's own delays are subtracted from it and the rest is
// added as samples, so slower paths get fewer samples.
constexpr double kReferenceDelayNs = 20000.0;
constexpr double kZeroPaddingDelayNs = 200.0;
constexpr double kOneMHz = 1000000.0;
constexpr double kConversionStep = 5000000.0;
constexpr double kCutoffRatio = 0.3;
constexpr double kZeroPaddingCutoffRatio = 0.1;
constexpr int kLastPathChannel = 7;
// A channel's delay occupies one byte of a register, which sets this limit.
constexpr uint32_t kMaxDelaySamples = 255;

bool positiveRate(double rate)
{
    // NaN fails the comparison and infinity the second test, so a rate that passes can be divided
    // by.
    return rate > 0.0 && std::isfinite(rate);
}

// Whole periods of a time at the rate, rounded half away from zero, within 0..255.
uint32_t periods(double ns, double rate)
{
    const double count = ns * 1e-9 * rate;
    // Written as a negation so that NaN also ends here and never reaches the rounding. For size:
    // 20000 ns at 10 MHz are 200 periods, while at 100 MHz the 2000 periods are cut to 255.
    if (!(count > 0.0))
        return 0;
    if (count >= kMaxDelaySamples)
        return kMaxDelaySamples;
    return static_cast<uint32_t>(std::lround(count));
}

double boardRateOf(int board)
{
    // The rate goes through single precision, so a value that a float cannot hold is rounded. A
    // missing entry gives 0, from which calcConvertDivider makes the divider 0 when oversampling
    // is in use.
    const QorinSampleRateEntry* entry = board_plugins::boardOf(board).getSampleRateEntry(0);
    return entry != nullptr ? static_cast<double>(static_cast<float>(entry->rate)) : 0.0;
}

} // namespace

// The result when no clock rate is known: both times are marked invalid rather than 0 ns, so they
// cannot be taken for a measured zero delay.
SampleDelayResult emptySampleDelay()
{
    return {{0.0F, UNIT_INVALID}, {0.0F, UNIT_INVALID}, 0};
}

// Subtracts the channel's delays from the reference and adds the requested compensation. Example
// at 10 MHz with zero padding, factor 4 and no other delays: 20000 - 200 + 200 = 20000 ns, 200
// samples. A request of 1000 ns gives 210 samples and an effective compensation of 10 samples =
// 1000 ns. A request of 10000 ns would need 300 samples, is cut to 255 and is reported as 5500 ns.
SampleDelayResult calculateAlignedDelay(const SampleDelayInputs& in)
{
    if (!positiveRate(in.adcClockRate))
        return emptySampleDelay();
    // Clock periods per nanosecond, not the length of a period: 0.01 at 10 MHz. Dividing a number
    // of samples by it gives nanoseconds.
    const double period = 1e-9 * in.adcClockRate;
    const float half = in.zeroPadding ? static_cast<float>(0.5 * in.upsamplingFactor / period) : 0.0F;
    const double padDelay = (in.zeroPadding ? kZeroPaddingDelayNs : 0.0) + in.lowPassTermNs;
    const Scalar base {static_cast<float>(kReferenceDelayNs - in.phaseNs - in.iirDelayNs - padDelay), UNIT_NS};
    Scalar total = base + Scalar {half, UNIT_NS};
    float requested = 0.0F;
    // Compensation is applied only while some delay is left to adjust. Once the channel's own
    // delays use up the reference, the total is 0 and the request is ignored.
    if (total.value > 0.0F) {
        if (in.delayCompensation.isValid()) {
            const Scalar ns = in.delayCompensation.convertTo(UNIT_NS);
            requested = ns.isValid() ? ns.value : 0.0F;
        }
    } else {
        total = {0.0F, UNIT_NS};
    }
    const Scalar adjusted {std::max(total.value + requested, 0.0F), UNIT_NS};
    const uint32_t samples = periods(adjusted.value, in.adcClockRate);
    // Both counts are within 0..255, so the difference fits the signed 16 bits and may be
    // negative. Taking it after rounding and limiting reports what the hardware can really do.
    const auto difference = static_cast<int16_t>(static_cast<int32_t>(samples) -
                                                 static_cast<int32_t>(periods(total.value, in.adcClockRate)));
    return {adjusted, {static_cast<float>(difference / period), UNIT_NS}, static_cast<uint8_t>(samples)};
}

// Returns how many clock periods make one conversion, or 0 when no valid divider exists; callers
// treat 0 as an error. The oversampled case starts from the board rate, the other from the
// converter clock.
int32_t calcConvertDivider(bool oversamplingIsOne, bool adcMaxIs1MHz, double boardRate, double adcMax, double adcClock)
{
    double n = 0.0;
    if (!oversamplingIsOne) {
        n = std::ceil(boardRate / adcMax);
    } else if (positiveRate(adcClock)) {
        n = std::ceil(adcClock / adcMax);
        if (adcMaxIs1MHz) {
            const double m = std::ceil(adcClock / kConversionStep);
            // The ratio reduces to n / m and should be whole. At 8 MHz n = 8 and m = 2 give 4, so
            // 8 stays; at 7 MHz n = 7 and m = 2 give 3.5, so n becomes 8.
            const double q = (adcClock / m) / (adcClock / n);
            if (q != std::floor(q))
                n += 1.0;
        }
    }
    // The negated test also catches NaN, and the second one the infinity from a maximum rate of 0.
    // The limit below keeps the cast to int32_t defined.
    if (!(n >= 1.0) || !std::isfinite(n))
        return 0;
    return static_cast<int32_t>(std::min(n, static_cast<double>(std::numeric_limits<int32_t>::max())));
}

double iirGroupDelayNs(const IIRFilterSetup& setup)
{
    if (setup.type == static_cast<int>(kIIRBessel))
        return besselFilterDelayNs(setup.order, setup.freq.f_low);
    if (setup.type == static_cast<int>(kIIRButterworth))
        return butterworthFilterDelayNs(setup.order, setup.freq.f_low);
    // Filter types without a delay formula here count as 0 ns.
    return 0.0;
}

IIRFilterSetup initialIIRSetup()
{
    return IIRFilterSetup {};
}

tagBOARD_AI_CHANNEL_PROP& AiDataPath73xxPower::channelRecord(int channel) const
{
    // A negative channel turns into a huge index, so at() throws for it as for one past the end.
    // Methods that promise an error code must check the channel before they come here.
    return board_plugins::recordOf(board_).m_ai_channels.at(static_cast<size_t>(channel));
}

double AiDataPath73xxPower::adcClockRate() const
{
    return board_plugins::boardOf(board_).getAnalogRate(0);
}

int32_t AiDataPath73xxPower::convertDivider(const tagBOARD_AI_CHANNEL_PROP& record) const
{
    const QorinDeviceRecord& device = board_plugins::recordOf(board_);
    const auto adcMax = static_cast<double>(record.adcmaxsamplerate);
    return calcConvertDivider(device.m_acq.AcqProp.OverSampling == 1, adcMax == kOneMHz, boardRateOf(board_), adcMax,
                              adcClockRate());
}

int AiDataPath73xxPower::writeConvertSkip(uni::log::TraceScopeBase& scope, int channel, uint32_t registerOffset) const
{
    const tagBOARD_AI_CHANNEL_PROP& record = channelRecord(channel);
    if (record.adcmaxsamplerate == SYMBOL_PARAM_NOT_USED)
        return 0;
    // The register holds the periods to skip between conversions, one less than the divider.
    // Channel 6 with divider 8 writes 7 into byte 2: mask 0x00FF0000, value 0x00070000. The
    // register itself is the caller's choice.
    const int32_t n = convertDivider(record);
    if (n < 1)
        return front_end_73xx::foldStep(scope, 0, ERR_INTERNAL_ERROR);
    const int32_t skip = n - 1;
    QORIN_LOG_DEBUG("Setting convert skip int channelno = {}, int convert_skip = {}, uint32 "
                    "raw_board->AcqProp.Oversampling = {},",
                    channel, skip, board_plugins::recordOf(board_).m_acq.AcqProp.OverSampling);
    const uint32_t shift = 8 * static_cast<uint32_t>(channel % 4);
    return front_end_73xx::foldStep(scope, 0,
                                    board_plugins::replaceRegisterBits(board_, kDataPathBar, registerOffset,
                                                                       0xFFu << shift,
                                                                       (static_cast<uint32_t>(skip) & 0xFFu) << shift));
}

int AiDataPath73xxPower::determineIIRFilterSetup(int channel, IIRFilterSetup& setup, double& factor) const
{
    const tagBOARD_AI_CHANNEL_PROP& record = channelRecord(channel);
    // Without upsampling the user's filter settings are used as they are, and the factor 1 leaves
    // the gain unchanged.
    if (record.upsampling != kSymbolOn) {
        factor = 1.0;
        return determineIIRLowPassSetup(
            board_, {record.iirfilter_val, static_cast<int>(record.iirfilter_order), static_cast<int>(record.iirfilter_type)},
            setup);
    }
    const double clock = adcClockRate();
    const double boardRate = boardRateOf(board_);
    const int32_t n = convertDivider(record);
    // Leaves before setup and factor are touched, so on this error the caller still holds its own
    // values.
    if (n < 1)
        return ERR_INTERNAL_ERROR;
    setup.sampleRate = clock > 0.0 ? clock : boardRate;
    setup.valid = true;
    setup.bypass = false;
    setup.type = static_cast<int>(record.iirfilter_type);
    setup.order = record.iirfilter_order;
    factor = n;
    // The filter must suppress the images that upsampling creates, so its cutoff stays below 0.3
    // of the converter's actual rate. A 10 MHz clock with divider 4 gives 2.5 MHz and a limit of
    // 750 kHz.
    double limit = clock / n * kCutoffRatio;
    // Even with the user's filter off, upsampling needs a low-pass, so a steep one is put in. Its
    // type and order also meet the automatic condition in isZeroPaddingActive.
    if (record.iirfilter_val == board_plugins::kOffFloat) {
        setup.type = static_cast<int>(kIIRButterworth);
        setup.order = 8;
    } else if (record.iirfilter_val == board_plugins::kAutoFloat) {
        limit = std::min(limit, kCutoffRatio * boardRate);
    } else {
        // A lower cutoff from the user wins, a higher one is cut to the limit.
        limit = std::min(limit, static_cast<double>(record.iirfilter_val));
    }
    setup.freq.f_low = std::min(kCutoffRatio * setup.sampleRate, limit);
    return 0;
}

bool AiDataPath73xxPower::isZeroPaddingActive(int channel, const IIRFilterSetup& setup) const
{
    if (channel > kLastPathChannel)
        return false;
    const tagBOARD_AI_CHANNEL_PROP& record = channelRecord(channel);
    if (record.zeropaddingmode == kSymbolOn)
        return true;
    if (record.zeropaddingmode != SYMBOL_AUTO)
        return false;
    // In automatic mode padding is for steep filters with a high cutoff: with a 1 MHz converter, a
    // Butterworth of order 5 or more from 100 kHz upwards.
    return setup.type == static_cast<int>(kIIRButterworth) && setup.order > 4 &&
           setup.freq.f_low >= kZeroPaddingCutoffRatio * record.adcmaxsamplerate;
}

int AiDataPath73xxPower::updateZeroPadding(int channel, IIRFilterSetup& setup, double factor) const
{
    if (channel < 0 || channel > kLastPathChannel)
        return ERR_AI_CHANNEL_NOT_VALID;
    // Leaves both the register bit and the gain as they are.
    if (channelRecord(channel).zeropaddingmode == SYMBOL_PARAM_NOT_USED)
        return 0;
    const bool active = isZeroPaddingActive(channel, setup);
    const uint32_t bit = 1u << channel;
    const int result = board_plugins::replaceRegisterBits(board_, kDataPathBar, kZeroPaddingRegister, bit, active ? bit : 0);
    // Inserted zeros lower the average level by the factor, which the filter gain makes up for.
    // The gain is multiplied in place, so a setup must pass through here once per calculation.
    // After a failed read the bit was not changed, and neither is the gain.
    if (result != ERR_GET_VALUE && active)
        setup.gainFactor *= factor;
    return result;
}

int AiDataPath73xxPower::programIIR(int channel, const IIRFilterSetup& setup)
{
    const IIRRegisterLayout layout {0x2F0, {0x200, 0x210, 0x220, 0x230}, 0x240};
    IIRRegisterList cache = getIIRRegisterCache(channel);
    // An invalid setup is treated like a bypass, so undefined filter settings never become
    // coefficients.
    const int result = setup.bypass || !setup.valid
                           ? UpdateIIRFilter_Bypass(board_, channel, kIIRFormatDecimating, layout, &cache)
                           : UpdateIIRFilter(board_, channel, kIIRFormatDecimating, 0, setup, layout, &cache);
    // The local copy goes back whatever the result, because the update may have changed it before
    // it failed.
    setIIRRegisterCache(channel, std::move(cache));
    return result;
}

IIRRegisterList AiDataPath73xxPower::getIIRRegisterCache(int channel)
{
    // The cache grows on first use of a channel, with empty lists for those in between. The caller
    // gets a copy, so changes last only through setIIRRegisterCache.
    if (m_iirRegisterCache.size() < static_cast<size_t>(channel) + 1)
        m_iirRegisterCache.resize(static_cast<size_t>(channel) + 1);
    return m_iirRegisterCache[static_cast<size_t>(channel)];
}

void AiDataPath73xxPower::setIIRRegisterCache(int channel, IIRRegisterList writes)
{
    if (m_iirRegisterCache.size() < static_cast<size_t>(channel) + 1)
        m_iirRegisterCache.resize(static_cast<size_t>(channel) + 1);
    m_iirRegisterCache[static_cast<size_t>(channel)] = std::move(writes);
}

SampleDelayInputs AiDataPath73xxPower::delayInputs(int channel, double phaseNs, const IIRFilterSetup& setup,
                                                   double factor, int setupResult) const
{
    const tagBOARD_AI_CHANNEL_PROP& record = channelRecord(channel);
    double iirDelay = 0.0;
    // A failed filter setup uses up the whole reference, which without zero padding and with a
    // phase of 0 or more leaves no delay samples. Warnings, being negative, go on to the normal
    // calculation.
    if (setupResult > 0)
        iirDelay = kReferenceDelayNs;
    else if (!setup.bypass && record.iirfilterdelaycompensationenabled == 1)
        iirDelay = iirGroupDelayNs(setup);
    return {phaseNs, iirDelay, isZeroPaddingActive(channel, setup), factor, 0.0, record.delaycompensation,
            adcClockRate()};
}

int AiDataPath73xxPower::writeDelaySamples(int channel, uint8_t samples) const
{
    // Channels without a delay byte are skipped without an error, while updateZeroPadding rejects
    // them.
    if (channel < 0 || channel > kLastPathChannel)
        return 0;
    const uint32_t shift = 8 * static_cast<uint32_t>(channel % 4);
    // Channel 5 with 200 samples writes 0xC8 into byte 1 of 0x324: mask 0xFF00, value 0xC800.
    return board_plugins::replaceRegisterBits(board_, kDataPathBar, channel < 4 ? kDelayRegisterLow : kDelayRegisterHigh,
                                              0xFFu << shift, static_cast<uint32_t>(samples) << shift);
}

void refreshHardwareRanges(int board, int channel, tagBOARD_AI_CHANNEL_PROP& record)
{
    const std::shared_ptr<QorinBoardBackends> backends = board_plugins::boardOf(board).getBackends();
    const std::shared_ptr<cal::IfCalAccess> access = backends != nullptr ? backends->getCalAccess() : nullptr;
    // Without a calibration access the default nodes are stored, so ranges from an earlier update
    // do not stay in the record.
    std::pair<_sValNode, _sValNode> ranges {};
    if (access != nullptr)
        ranges = getHWRangePair(board, channel, *access);
    record.HWRangeNode0 = ranges.first;
    record.HWRangeNode1 = ranges.second;
}

bool isAcCoupled(const tagBOARD_AI_CHANNEL_PROP& record)
{
    const float highPass = record.hpfilter_val;
    // The symbols for off and not used are float values, compared exactly, and count as DC like 0.
    // Other values are AC, for example 0.16.
    return highPass != board_plugins::kOffFloat && highPass != board_plugins::kNotUsedFloat && highPass != 0.0F;
}

void storeEffectiveDelayCompensation(const SampleDelayResult& result, tagBOARD_AI_CHANNEL_PROP& record)
{
    // An invalid request is stored as it is, so a reader sees that none was made and not a
    // computed 0 ns.
    record.effectivedelaycompensation =
        record.delaycompensation.isValid() ? result.effectiveCompensation : record.delaycompensation;
}

} // namespace paramupdateai
