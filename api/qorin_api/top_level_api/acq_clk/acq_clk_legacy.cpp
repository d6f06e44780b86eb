/*
 * Programs the sample clock of PLL-driven boards. The base class fixes the order of an update:
 * PLL, source divider, ADC mode, skipper; the derived classes supply mode bits, mask and skipper
 * word through virtual calls. Rate, factor and routing come from the board's device record, which
 * also takes back the divider, the ratio paths' skip count and the channel control words. Positive
 * results are errors, negative ones warnings that do not stop an update.
 */
#include "qorin_api/top_level_api/acq_clk/acq_clk_legacy.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/acq_clk/acq_clk_support.h"
#include "qorin_api/top_level_api/i2c/i2c_spi.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/top_level_api/i2c/spi_engine.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/units/result_merge.h"

#include <algorithm>
#include <array>

namespace acq_clk {
namespace {

constexpr uint32_t kAdcControl = 0x7C;
constexpr uint32_t kAcqSourceDivider = 0x84;
// Values of the acquisition clock's route source. Only the PLL one lets the PLL divider and the
// skip count take effect; the two external ones force the source divider to 0.
constexpr uint32_t kSourcePllClk = 13;
constexpr uint32_t kSourceExtClk = 48;
constexpr uint32_t kSourceExtTrg = 49;

// Empty when the board has no backends or these hold no PLL. The rate calculation and the skipper
// run take that as nothing to do, updateClockPath as an error.
std::shared_ptr<pll::IfPLLAccess> pllOf(int boardNo)
{
    const auto backends = boardOf(boardNo).getBackends();
    return backends ? backends->getPll() : nullptr;
}

QorinSampleRateEntry& rateEntry0(int boardNo)
{
    return recordOf(boardNo).m_sample_rates.at(0);
}

bool onPllClock(int boardNo)
{
    return recordOf(boardNo).m_acq.SigRoute[kSigRouteAcqClk].Source == kSourcePllClk;
}

// The overclock settings of the rate the PLL reached; an error is logged and answered, a
// warning logged and the settings zeroed.
pll::OverClockSettings reachedRateSettings(int boardNo, pll::IfPLLAccess& pll)
{
    pll::OverClockSettings s = pll.getOverClockSettings(static_cast<float>(boardOf(boardNo).getAnalogRate(0)));
    logResult(s.result);
    // The negative code stays in the result, so callers testing for > 0 go on, now with ADC mode
    // 0.
    if (s.result < 0)
        s = pll::OverClockSettings {s.result, 0, 0, 0};
    return s;
}

// Mode bits as a table indexed by the ADC mode; 0 for a mode outside it.
template <size_t N>
uint32_t tableBits(const std::array<uint32_t, N>& table, int mode)
{
    return mode >= 0 && static_cast<size_t>(mode) < N ? table[static_cast<size_t>(mode)] : 0;
}

constexpr std::array<uint32_t, 3> kGen1Bits {0x00, 0x04, 0x08};
constexpr std::array<uint32_t, 6> kGen2Bits {0x00, 0x04, 0x08, 0x0C, 0x10, 0x14};
constexpr int kSkipperModes = 7; // Gen2Skipper: modes 0-6
constexpr int kMultiModes = 3;   // Gen2Multi: modes 0-2

uint32_t skipperRatio(int mode)
{
    // Mode 0 gives 256, mode 1 gives 128, mode 6 gives 4. The range test also keeps the shift
    // count valid, and the 0 it answers marks an unsupported mode for the callers.
    return mode >= 0 && mode < kSkipperModes ? 256u >> mode : 0;
}

uint32_t multiRatio(int mode)
{
    return mode >= 0 && mode < kMultiModes ? 256u >> mode : 0;
}

// Carries the ADC mode into every analog channel's control word: the field under `field`
// replaced by the mode's bits, each word written and kept whatever its write answered.
// `select` answers the channel's select word, 0 when the channel cannot be reached.
template <class Write, class Select>
int writeChannelModes(int boardNo, uint32_t field, uint32_t bits, Select select, Write write)
{
    QorinDeviceRecord& record = recordOf(boardNo);
    // The clamp keeps j inside the record's control-word array, whatever channel count the record
    // holds.
    const int channels = std::clamp<int>(record.m_channel_counts.ai, 0, kAiChannelBlocks);
    int result = ERR_NONE;
    for (int j = 0; j < channels; ++j) {
        const uint32_t selectWord = select(j);
        // Ends the loop at once: lower channels already have their new word, this one and the
        // higher ones keep the old.
        if (selectWord == 0)
            return ERR_INVALID_CHANNEL_NO;
        uint32_t& control = record.m_ai_control_words[static_cast<size_t>(j)];
        // The whole word is sent, so the channel's other settings must come from the record. With
        // field 0xC0 and bits 0x40, a stored 0xC5 becomes 0x45.
        const uint32_t word = (control & ~field) | bits;
        const int r = write(j, selectWord, word);
        logResult(r);
        result = combineResult(result, r);
        control = word;
    }
    return result;
}

} // namespace

uint32_t legacySkipperRegister(QorinBoardType type)
{
    switch (type) {
    case TAT_7324_DLV:
    case TAT_73XX_MULTI:
    case TAT_73XX_POWER:
    case TAT_47XX_AO:
    case TAT_73XX_SUB:
    case TAT_PELTRA:
    case TAT_73XX_ACC:
        return 0xFC;
    default:
        return 0x144;
    }
}

int AcqClkPathLegacyBase::calculateSamplingRate(double* reachedRate, float wantedRate)
{
    QORIN_TRACE_SCOPE(3, " float wanted_sampling_rate = {:f},", wantedRate);
    const auto pll = pllOf(boardNo_);
    // Without a PLL the call succeeds but leaves *reachedRate as the caller set it.
    if (!pll)
        return ERR_NONE;
    const pll::OverClockSettings s = pll->getOverClockSettings(wantedRate);
    logResult(s.result);
    if (s.result > 0)
        return s.result;
    // A warning does not end the calculation; it goes on with an overclock of 0. The PLL divider
    // received below is dropped, as updateClockPath gets its own from setSampleRate.
    const int acqOverClock = s.result < 0 ? 0 : s.AcqOverClock;
    int pllDivider = 1;
    const int r = pll->calcSampleRate(reachedRate, acqOverClock, &pllDivider, wantedRate);
    logResult(r);
    return r;
}

// The order matters: setSampleRate yields the PLL divider that setAcqSrcDiv needs, and the
// overclock settings are looked up for the board's analog rate once the PLL is set. An error in
// one of these steps leaves the later registers unwritten.
int AcqClkPathLegacyBase::updateClockPath()
{
    QORIN_TRACE_SCOPE(3, "");
    const auto pll = pllOf(boardNo_);
    if (!pll)
        return ERR_INTERNAL_ERROR;
    int pllDivider = 1;
    const int r = pll->setSampleRate(&pllDivider, rateEntry0(boardNo_).rate);
    logResult(r);
    if (r > 0)
        return r;
    if (setAcqSrcDiv(boardNo_, pllDivider) != ERR_NONE) {
        logResult(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    const pll::OverClockSettings s = reachedRateSettings(boardNo_, *pll);
    if (s.result > 0)
        return s.result;
    const int u = setAdcConMode(static_cast<uint32_t>(s.ADCMode));
    logResult(u);
    if (u > 0)
        return u;
    // A skipper error is logged but not returned here. Gen2Multi and Gen2Skipper report it through
    // their second run.
    logResult(setLRClockSkipper());
    return ERR_NONE;
}

int AcqClkPathLegacyBase::setAcqSrcDiv(int boardno, int plldivider)
{
    QORIN_TRACE_SCOPE(3, " int boardno = {}, int plldivider = {},", boardno, plldivider);
    AcqStoredSettings& acq = recordOf(boardno).m_acq;
    const uint32_t source = acq.SigRoute[kSigRouteAcqClk].Source;
    uint32_t multiplier = 1;
    if (acq.AcqProp.ExtClk == 0 && source == kSourcePllClk)
        multiplier = static_cast<uint32_t>(plldivider);
    // The product is formed in 64 bits so that the range test sees its true size; in 32 bits
    // 0x10000 times 0x10000 would wrap to 0 and pass. A PLL divider of 4 and a SampleRateDivider
    // of 10 give 40.
    const uint64_t divider = source == kSourceExtClk || source == kSourceExtTrg
                                 ? 0
                                 : static_cast<uint64_t>(multiplier) * acq.AcqProp.SampleRateDivider;
    // The field is 16 bits wide; a larger divider would overwrite the settings above it.
    if (divider > 0xFFFF) {
        logResult(ERR_INTERNAL_ERROR);
        return ERR_INTERNAL_ERROR;
    }
    // Recorded before the write, so the clock chain holds the new divider even if the write fails.
    // With divider 40, a register value of 0x00030005 becomes 0x00030028.
    recordOf(boardno).m_clk_chain.ACQ_SRC_DIV = static_cast<uint32_t>(divider);
    const uint32_t value = (readBar1(boardno, kAcqSourceDivider) & 0xFFFF0000u) | static_cast<uint32_t>(divider);
    const int written = writeBar1(boardno, kAcqSourceDivider, value);
    logResult(written);
    return written;
}

int AcqClkPathLegacyBase::setAdcConMode(uint32_t adc_mode)
{
    QORIN_TRACE_SCOPE(3, " uint32 adc_mode = {},", adc_mode);
    // Clears the mode field before the new bits go in. The mask of a derived class must cover all
    // bits its getAdcConModeBits can answer, or bits of the previous mode would remain set.
    const uint32_t kept = readBar1(boardNo_, kAdcControl) & ~getAdcConModeMask();
    const int written = writeBar1(boardNo_, kAdcControl, kept | getAdcConModeBits(static_cast<int>(adc_mode)));
    logResult(written);
    return written;
}

int AcqClkPathLegacyBase::updateWithSecondSkipperRun()
{
    // The qualified call is needed: the overrides of updateClockPath call this helper, so a
    // virtual call would recurse without end. The skipper runs again even when the base update
    // failed.
    const int a = AcqClkPathLegacyBase::updateClockPath();
    logResult(a);
    const int c = setLRClockSkipper();
    logResult(c);
    return combineResult(a, c);
}

int AcqClkPathLegacyBase::setAdcConModeAndChannels(uint32_t adc_mode, const std::function<int()>& channels)
{
    // Qualified for the same reason, since the setAdcConMode overrides lead here. A warning still
    // lets the channel step run, but then only the channel result is returned.
    const int a = AcqClkPathLegacyBase::setAdcConMode(adc_mode);
    logResult(a);
    if (a > 0)
        return a;
    const int r = channels();
    logResult(r);
    return r;
}

int AcqClkPathLegacyBase::runSkipperSequence(const std::function<uint32_t(const pll::OverClockSettings&)>& word)
{
    QORIN_TRACE_SCOPE(3, "");
    const uint32_t reg = legacySkipperRegister(boardOf(boardNo_).getBoardType());
    const auto pll = pllOf(boardNo_);
    if (!pll)
        return ERR_NONE;
    // Fetched before the sequence starts, so an error here leaves the skipper register untouched.
    const pll::OverClockSettings s = reachedRateSettings(boardNo_, *pll);
    if (s.result > 0)
        return s.result;
    return writeSkipperSequence(boardNo_, reg, [&] { return word(s); });
}

int AcqClkPathLegacyBase::writeRatioSkipper(uint32_t (*ratioOfMode)(int adcMode))
{
    return runSkipperSequence([this, ratioOfMode](const pll::OverClockSettings& s) {
        const uint32_t factor = rateEntry0(boardNo_).factor;
        const bool pllClock = onPllClock(boardNo_);
        // The register takes the factor less one: factor 4 gives 3. Factors 0 and 1 give 0, which
        // also keeps the unsigned subtraction from wrapping.
        const uint32_t count = factor >= 2 && pllClock ? factor - 1 : 0;
        recordOf(boardNo_).m_clk_chain.Skipper = static_cast<int32_t>(count);
        if (!pllClock)
            return 0u;
        // A mode without a ratio leaves the ratio field 0.
        const uint32_t ratio = ratioOfMode(s.ADCMode);
        // Ratio 256 gives 127 and ratio 4 gives 1; the test keeps ratio 0 from wrapping. With
        // Gen2Skipper, mode 2 (ratio 64, code 31) and factor 4 make the word 0x1F000003.
        const uint32_t ratioCode = ratio >= 2 ? ratio / 2 - 1 : 0;
        return (ratioCode << 24) | count;
    });
}

uint32_t AcqClkPathLegacyGen1::getAdcConModeBits(int adcMode)
{
    return tableBits(kGen1Bits, adcMode);
}

int AcqClkPathLegacyGen1HV::setAdcConMode(uint32_t adc_mode)
{
    return setAdcConModeAndChannels(adc_mode, [&] { return setAdcModeSpi(adc_mode); });
}

int AcqClkPathLegacyGen1HV::setAdcModeSpi(uint32_t adc_mode)
{
    QORIN_TRACE_SCOPE(3, " uint32 adc_mode = {},", adc_mode);
    constexpr std::array<uint32_t, 3> kBits {0x00, 0x40, 0x80};
    if (adc_mode >= kBits.size())
        return ERR_INTERNAL_ERROR;
    const int board = getBoardNo();
    // The shift register is addressed by channel number, so the select word is just a non-zero
    // constant that never triggers the invalid-channel exit.
    return writeChannelModes(
        board, 0xC0, kBits[adc_mode], [](int) { return 1u; },
        [board](int channel, uint32_t, uint32_t word) {
            return ShiftReg_Write(board, channel, static_cast<int>(word), true);
        });
}

int AcqClkPathLegacyGen1HV::setLRClockSkipper()
{
    const int board = getBoardNo();
    // Writes the bare count without a ratio field and, unlike writeRatioSkipper, does not record
    // it in the clock chain.
    return runSkipperSequence([board](const pll::OverClockSettings&) {
        const uint32_t factor = rateEntry0(board).factor;
        return factor >= 2 && onPllClock(board) ? factor - 1 : 0u;
    });
}

uint32_t AcqClkPathLegacyGen2::getAdcConModeBits(int adcMode)
{
    return tableBits(kGen2Bits, adcMode);
}

int AcqClkPathLegacyGen2Multi::setAdcConMode(uint32_t adc_mode)
{
    return setAdcConModeAndChannels(adc_mode, [&] { return setAcdModeMux(adc_mode); });
}

uint32_t AcqClkPathLegacyGen2Multi::getAdcConModeBits(int adcMode)
{
    // The ratio serves as the range test: mode 2 gives 0x08, mode 3 gives 0.
    return multiRatio(adcMode) != 0 ? static_cast<uint32_t>(adcMode) * 4 : 0;
}

int AcqClkPathLegacyGen2Multi::setLRClockSkipper()
{
    return writeRatioSkipper(&multiRatio);
}

int AcqClkPathLegacyGen2Multi::setAcdModeMux(uint32_t adc_mode)
{
    QORIN_TRACE_SCOPE(3, " uint32 adc_mode = {},", adc_mode);
    constexpr std::array<uint32_t, 3> kBits {0x00, 0x40000, 0x80000};
    if (adc_mode >= kBits.size())
        return ERR_INTERNAL_ERROR;
    const int board = getBoardNo();
    // Here the writer addresses the channel by its select word and ignores the channel number.
    return writeChannelModes(
        board, 0xC0000, kBits[adc_mode], [](int channel) { return I2C_ChannelBit(static_cast<uint32_t>(channel)); },
        [board](int, uint32_t select, uint32_t word) {
            return Set_TCA6424_Data(board, 0x44, select, word);
        });
}

uint32_t AcqClkPathLegacyGen2Skipper::getAdcConModeBits(int adcMode)
{
    // The highest mode, 6, gives 0x18, which still fits the mask 0x1C.
    return skipperRatio(adcMode) != 0 ? static_cast<uint32_t>(adcMode) * 4 : 0;
}

int AcqClkPathLegacyGen2Skipper::setLRClockSkipper()
{
    return writeRatioSkipper(&skipperRatio);
}

} // namespace acq_clk
