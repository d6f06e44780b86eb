// The common-mode-rejection trims of the 73XX analog-input updaters: the divider's
// compensation capacitances and resistance and the gain compensation resistance of a channel,
// from its factory calibration node ("AI<n>" of the base EEPROM document).

#include "qorin_api/top_level_api/boards/73XX_FRONT_END/ai_updater_73xx.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/ai_channel_list.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/trim_text.h"
#include "qorin_api/top_level_api/updaters/param_update/param_update_channel_ai.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <cstdint>

namespace paramupdateai {
namespace cmr_trims_73xx_detail {

using front_end_73xx::foldStep;
using front_end_73xx::readTrim;
using front_end_73xx::Trim;

// Adds to the shared number rule the path of the element that holds the text, relative to the
// channel's calibration node. Because the numeric part is a base class, the constants below fill
// it through their inner braces.
struct TrimRule : front_end_73xx::TrimRule {
    const char* path;
};

// The first number stands in for an empty text and the second is the upper limit, so a text of 20
// becomes 15 and carries the warning code. Both capacitance limits must stay at 15, since
// fillDividerCompCapCMR packs the two values into one byte.
constexpr TrimRule kCapNegative {{7, 15, WARNING_AI_CAL_HF_TUNE_ADJUSTED, true}, "DividerCapTuningNeg/ID0"};
constexpr TrimRule kCapPositive {{7, 15, WARNING_AI_CAL_HF_TUNE_ADJUSTED, true}, "DividerCapTuningPos/ID0"};
// The limit of 127 matches the TPL0401's 128 wiper positions, so a clamped value always fits the
// uint8_t that is sent to the chip.
constexpr TrimRule kDividerResistance {{64, 127, WARNING_AI_CAL_CMR_ADJUSTED, true}, "DividerResTuning/ID0"};
constexpr TrimRule kGainResistance {{5, 15, WARNING_AI_CAL_CMR_ADJUSTED, true}, "GainResTuning/ID0"};

// pugixml lets a path be followed from an empty node and answers with another empty node, so a
// channel without this calibration element reaches readTrim as an empty node and needs no check
// here.
pugi::xml_node trimNode(int board, int channel, const TrimRule& rule)
{
    return findChannelAINodeBase(board, channel).first_element_by_path(rule.path);
}

} // namespace cmr_trims_73xx_detail

using namespace cmr_trims_73xx_detail;

int ChannelUpdateAI_73xx::readTuningValue(const pugi::xml_node& node, int* code)
{
    // The negative side's rule also serves a positive-side node, as both capacitance rules hold
    // the same numbers.
    const Trim trim = readTrim(node, kCapNegative);
    if (code != nullptr)
        *code = trim.code;
    return trim.value;
}

// Defined in this source file only, so a call from another source file would not link. An invalid
// list is rejected before any step runs, which leaves every chip as it was instead of trimming
// half a group.
template <class Step>
int ChannelUpdateAI_73xx::trimEachChannel(int channelno_or_all, Step&& step)
{
    const std::vector<int> channels = getAIChannelList(static_cast<int>(m_boardno), channelno_or_all);
    if (!areChannelIndicesValid(channels))
        return ERR_AI_CHANNEL_NOT_VALID;
    int result = 0;
    for (const int channel : channels)
        result = combineResult(result, step(channel, i2cLocationOf(channel)));
    return result;
}

int ChannelUpdateAI_73xx::updateDividerCompCapCMR(int channelno_or_all)
{
    QORIN_TRACE_SCOPE(4, " int m_boardno = {}, int channelno_or_all = {},", m_boardno, channelno_or_all);
    // The expander is read before the modifier runs even though the modifier replaces all eight
    // bits, so an error from that read keeps the new trims from being written.
    return trimEachChannel(channelno_or_all, [&](int channel, const ChannelI2CLocation& location) {
        return foldStep(qorinTraceScope, 0, updateTCA6408_1(m_board, location, [&](Image8& image) {
                            return fillDividerCompCapCMR(channel, image);
                        }));
    });
}

int ChannelUpdateAI_73xx::updateGainCompResCMR(int channelno_or_all)
{
    QORIN_TRACE_SCOPE(4, " int m_boardno = {}, int channelno_or_all = {},", m_boardno, channelno_or_all);
    return trimEachChannel(channelno_or_all, [&](int channel, const ChannelI2CLocation& location) {
        // The false makes the update read the chip first. Starting from zero would hand the
        // modifier an empty image and clear the upper four bits it means to keep.
        return foldStep(qorinTraceScope, 0,
                        updateTCA6408_2(
                            m_board, location, [&](Image8& image) { return fillGainCompResCMR(channel, image); },
                            false));
    });
}

int ChannelUpdateAI_73xx::updateDividerCompResCMR(int channelno_or_all)
{
    QORIN_TRACE_SCOPE(4, " int m_boardno = {}, int channelno_or_all = {},", m_boardno, channelno_or_all);
    return trimEachChannel(channelno_or_all, [&](int channel, const ChannelI2CLocation& location) {
        const Trim wiper = readTrim(trimNode(static_cast<int>(m_boardno), channel, kDividerResistance), kDividerResistance);
        // Written whatever the text held: a bad one as 0, a far one clamped.
        const int read = foldStep(qorinTraceScope, 0, wiper.code);
        // The text's code is carried into the result but does not hold back the write, so a text
        // of 200 sets the wiper to 127 and still reports the warning.
        return foldStep(qorinTraceScope, read, updateTPL0401(m_board, location, static_cast<uint8_t>(wiper.value)));
    });
}

int ChannelUpdateAI_73xx::fillDividerCompCapCMR(int channelno, Image8& image) const
{
    QORIN_TRACE_SCOPE(4, " int m_boardno = {}, int channelno = {},", m_boardno, channelno);
    const int board = static_cast<int>(m_boardno);
    image.reset();
    const Trim negative = readTrim(trimNode(board, channelno, kCapNegative), kCapNegative);
    const int result = foldStep(qorinTraceScope, 0, negative.code);
    const Trim positive = readTrim(trimNode(board, channelno, kCapPositive), kCapPositive);
    // The negative trim takes bits 4-7 and the positive one bits 0-3: 9 and 3 give 0x93, and two
    // empty texts give 0x77. Only the negative value is masked; the positive one stays out of the
    // upper half because its rule ends at 15.
    image = Image8(static_cast<unsigned>(((negative.value << 4) & 0xF0) | positive.value));
    return foldStep(qorinTraceScope, result, positive.code);
}

int ChannelUpdateAI_73xx::fillGainCompResCMR(int channelno, Image8& image) const
{
    QORIN_TRACE_SCOPE(4, " int m_boardno = {}, int channelno = {},", m_boardno, channelno);
    const Trim gain = readTrim(trimNode(static_cast<int>(m_boardno), channelno, kGainResistance), kGainResistance);
    // Bits 4-7 keep what the chip holds (the board's calibration-source selection).
    image = Image8(static_cast<unsigned>(gain.value) | (image.to_ulong() & 0xF0u));
    return foldStep(qorinTraceScope, 0, gain.code);
}

} // namespace paramupdateai
