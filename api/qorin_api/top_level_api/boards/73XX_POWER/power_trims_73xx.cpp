// The CMR and HF-tune trims of the first power-board revision's power channels.

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/ai_updater_73xx.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/trim_text.h"
#include "qorin_api/top_level_api/boards/73XX_POWER/paramupdateai_73xx_power.h"
#include "qorin_api/top_level_api/boards/73XX_POWER/power_channel_routing.h"
#include "qorin_api/top_level_api/updaters/param_update/param_update_channel_ai.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace paramupdateai {
namespace {

using front_end_73xx::foldStep;

constexpr front_end_73xx::TrimRule kCmrRule {7, 15, WARNING_AI_CAL_CMR_ADJUSTED, false};
constexpr uint32_t kNibble = 0xF;

// The expander's state with the two nibbles replaced; the multiplexer stays selected.
int QorinPower_apply(int board_no, int channel_no, uint32_t lo, uint32_t hi, uint32_t loShift, uint32_t hiShift)
{
    QORIN_TRACE_SCOPE(4, " int board_no = {}, int channel_no = {}, uint32 lo = 0x{:02X}, uint32 hi = 0x{:02X},",
                      board_no, channel_no, lo, hi);
    // The callback replaces two nibbles and keeps the other bits of the state. With shifts 4 and
    // 12, state 0x7777, lo 3 and hi 10, clearing gives 0x0707 and the result is 0xA737.
    return changePowerExpander(qorinTraceScope, board_no, channel_no, true, [&](uint32_t& state) {
        state &= ~((kNibble << loShift) | (kNibble << hiShift));
        // The second mask keeps a value above 15, or a negative one cast to unsigned, out of the
        // neighbouring nibbles: 0x1F goes in as 0xF.
        state |= ((lo & kNibble) << loShift) | ((hi & kNibble) << hiShift);
        return ExpanderChange {0, true};
    });
}

} // namespace

int ChannelUpdateAI_73xx_Power::readCmrValue(const pugi::xml_node& node, int32_t* status)
{
    const front_end_73xx::Trim trim = front_end_73xx::readTrim(node, kCmrRule);
    if (status != nullptr)
        *status = trim.code;
    return trim.value;
}

// Both trims share this loop; updateCMR and updateCTrimm differ in the node paths, the reader and
// the bit positions they pass in.
int ChannelUpdateAI_73xx_Power::applyTrims(int channel, const char* loPath, const char* hiPath, const TrimReader& read,
                                           const TrimApply& apply)
{
    QORIN_TRACE_SCOPE(4, " int channel_no = {}, int m_boardno = {},", channel, m_boardno);
    int result = 0;
    // There is no early exit: a read that reports a status still has its value applied, and the
    // remaining channels of the list are handled. The caller learns of it through the folded
    // result.
    for (const int c : getPowerChannelIndexList(m_boardno, channel)) {
        const pugi::xml_node node = findChannelAINodeBase(m_boardno, c);
        int32_t status = 0;
        const int lo = read(node.first_element_by_path(loPath), &status);
        // Both reads report through the same variable, so the first status has to be folded in
        // before the second read.
        result = foldStep(qorinTraceScope, result, status);
        const int hi = read(node.first_element_by_path(hiPath), &status);
        result = foldStep(qorinTraceScope, result, status);
        result = foldStep(qorinTraceScope, result, apply(c, static_cast<uint32_t>(lo), static_cast<uint32_t>(hi)));
    }
    return result;
}

int ChannelUpdateAI_73xx_Power::updateCMR(int channel)
{
    return applyTrims(channel, "CMR_Lo/ID0", "CMR_Hi/ID0", &readCmrValue, [this](int c, uint32_t lo, uint32_t hi) {
        // CMR takes bits 4-7 and 12-15, and the HF tuning takes bits 0-3 and 8-11, so neither trim
        // disturbs the other.
        return QorinPower_apply(m_boardno, c, lo, hi, 4, 12);
    });
}

int ChannelUpdateAI_73xx_Power::updateCTrimm(int channel)
{
    const auto readTuning = [](const pugi::xml_node& node, int32_t* status) {
        return ChannelUpdateAI_73xx::readTuningValue(node, status);
    };
    return applyTrims(channel, "HfTune_Lo/ID0", "HfTune_Hi/ID0", readTuning, [this](int c, uint32_t lo, uint32_t hi) {
        return QorinPower_apply(m_boardno, c, lo, hi, 0, 8);
    });
}

} // namespace paramupdateai
