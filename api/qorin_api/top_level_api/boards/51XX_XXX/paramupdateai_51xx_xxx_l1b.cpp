/*
 * Adds a calibrated excitation voltage and a switchable current shunt to the base class's channel
 * update. For a voltage, the excitation step looks up pairs of volts and codes in the base EEPROM
 * XML, interpolates a DAC code, writes it to the DAC and sets the enable bit last. The channels
 * share one expander byte for their enables and another for their shunts, so both are read,
 * changed in one bit and written back, and such calls must not overlap. Results above 0 count as
 * errors; with 0 or a negative result the work goes on.
 */
#include "qorin_api/top_level_api/boards/51XX_XXX/paramupdateai_51xx_xxx_l1b.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/i2c/dac_drivers.h"
#include "qorin_api/top_level_api/i2c/i2c_transfer.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_ai/channel_cal_nodes.h"
#include "qorin_api/units/configurable_sleep.h"
#include "qorin_api/units/result_merge.h"
#include "xml_wrapper/xpugi.h"

#include <boost/lexical_cast.hpp>
#include <fmt/format.h>

#include <cstring>

namespace paramupdateai {

using i2c_transfer::logResultCode;

namespace l1b {

constexpr uint32_t kBoardChannel = 0x8000000;
constexpr int kEnableExpander = 1;
constexpr int kShuntExpander = 3;
// Register 1 of a PCA9554 is its output latch: reading it gives the levels last set, not those on
// the pins, so the byte can be changed and written back.
constexpr int kOutputRegister = 1;
constexpr int kExcitationDac = 2;
constexpr int kDacChannels = 6;
constexpr uint32_t kDacUpdate = 2;
constexpr uint32_t kDacMax = 0xFFF;
constexpr uint32_t kShortInput = 0;
constexpr uint32_t kCurrentAiMode = 6;
constexpr int32_t kVoltUnit = 0x10000;
constexpr int32_t kMilliampereUnit = 0x21003;
constexpr uint32_t kShuntInternal = 0;
constexpr uint32_t kShuntExternal = 1;

// The whole text has to convert: "5 V" gives nullopt rather than 5.
std::optional<double> decimal(const pugi::xml_attribute& attribute)
{
    double value = 0.0;
    if (!boost::conversion::try_lexical_convert(xpugi::getAttributeText(attribute), value))
        return std::nullopt;
    return value;
}

// The first method node that covers v; empty when none does.
pugi::xml_node excitationMethod(const pugi::xml_node& root, double v)
{
    for (const pugi::xpath_node& candidate : root.select_nodes("CalMethod/AI_ExcVoltage")) {
        const pugi::xml_node node = candidate.node();
        if (node.type() != pugi::node_element || std::strcmp(node.attribute("Unit").value(), "V") != 0)
            continue;
        const pugi::xml_attribute min = node.attribute("Min");
        const pugi::xml_attribute max = node.attribute("Max");
        // The range counts when both bounds are present; a node lacking either one covers every
        // voltage.
        if (min && max) {
            const std::optional<double> low = decimal(min);
            const std::optional<double> high = decimal(max);
            if (!low || !high) {
                QORIN_LOG_ERROR("Excitation calibration range {}..{} is not numeric", min.value(), max.value());
                continue;
            }
            // Min is excluded and Max included, so adjoining ranges do not overlap: with 0..5 and
            // 5..10, 5.0 V takes the first and 5.5 V the second, while 0.0 V takes neither.
            if (!(*low < v && v <= *high))
                continue;
        }
        // The Tag leads to the channel's table, so a covering node without one is passed over and
        // the search goes on.
        if (node.attribute("Tag"))
            return node;
    }
    return {};
}

// "BaseCal/AI<channel>/ExcVoltage[@Tag='tag']" from the document element, first in document order.
pugi::xml_node channelTable(const pugi::xml_node& root, int channel, int tag)
{
    const std::string ai = fmt::format("AI{}", channel);
    // Tags are compared as text in the plain form of the number: for 3, a table tagged "3" matches
    // and "03" does not.
    const std::string wanted = std::to_string(tag);
    for (const pugi::xml_node baseCal : root.children("BaseCal"))
        for (const pugi::xml_node table : baseCal.child(ai.c_str()).children("ExcVoltage"))
            if (wanted == table.attribute("Tag").value())
                return table;
    return {};
}

} // namespace l1b

using namespace l1b;
using board_plugins::boardOf;
using board_plugins::recordOf;

int ChannelUpdateAI_51xx_xxx_l1b::updateSpecialGain(int channel)
{
    // The base goes first so that it cannot overwrite the shunt gain set below; any non-zero
    // result of it, negative ones included, ends the update here.
    if (const int refused = ChannelUpdateAI_51xx_xxx::updateSpecialGain(channel); refused != 0)
        return refused;
    tagBOARD_AI_CHANNEL_PROP& record = recordOf(m_boardno).m_ai_channels.at(static_cast<size_t>(channel));
    // The mode is compared in the low 16 bits, so 0x10006 counts as 6 too.
    if ((record.Mode & 0xFFFF) == kCurrentAiMode)
        record.SpecialGain = GetSpecialGainCurrentShunt(m_boardno, channel);
    return 0;
}

int ChannelUpdateAI_51xx_xxx_l1b::foldIIRResult(int result, int iir)
{
    // A warning of the digital filter does not count against the update here.
    return iir > 0 ? combineResult(result, iir) : result;
}

int ChannelUpdateAI_51xx_xxx_l1b::setVoltageEnable(int channel, bool on)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    uint8_t byte = 0;
    const int read = GetPCA9554(m_boardno, kEnableExpander, kBoardChannel, kOutputRegister, &byte);
    logResultCode(qorinTraceScope, read);
    // Going on with byte still 0 would switch off the other channels that share this register.
    if (read > 0)
        return read;
    // Channel 2 has bit 0x04: from 0xFF, off gives 0xFB; from 0x00, on gives 0x04.
    const auto bit = static_cast<uint8_t>(1U << (static_cast<uint32_t>(channel) % 8));
    byte = on ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
    const int written = SetPCA9554(m_boardno, kEnableExpander, kBoardChannel, kOutputRegister, byte);
    logResultCode(qorinTraceScope, written);
    return combineResult(read, written);
}

int ChannelUpdateAI_51xx_xxx_l1b::updateExcitation(int channel, uint32_t& image)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    // Both current bits start cleared, so a voltage or an unused excitation leaves no current
    // selected in the image.
    image &= ~((1U << 2) | (1U << 3));
    const tagBOARD_AI_CHANNEL_PROP& record = recordOf(m_boardno).m_ai_channels.at(static_cast<size_t>(channel));
    const Scalar excitation {record.Excitation, static_cast<int32_t>(record.ExcitationUnit)};
    if (record.Excitation == board_plugins::kNotUsedFloat)
        return setVoltageEnable(channel, false);

    int result = 0;
    if (excitation.hasKind(kMilliampereUnit) && record.InputType != kShortInput)
        setExcitationCurrentBits(channel, image);
    // A current excitation leaves here with the voltage enable untouched; that bit changes for an
    // unused or a voltage excitation.
    if (excitation.kind() != kVoltUnit)
        return result;
    ExcVals dac;
    const int computed = GetExcitationDACValues_Volt(channel, excitation, &dac);
    logResultCode(qorinTraceScope, computed);
    result = combineResult(result, computed);
    int written = 0;
    // A code that came with a warning is still written. Channels from 6 up are refused with an
    // error instead of reaching the DAC.
    if (computed <= 0) {
        written = channel < kDacChannels ? SetDAC7678(m_boardno, kExcitationDac, kBoardChannel,
                                                      static_cast<uint32_t>(channel), dac.dac, kDacUpdate)
                                         : static_cast<int>(ERR_INTERNAL_ERROR);
        logResultCode(qorinTraceScope, written);
        result = combineResult(result, written);
    }
    // A DAC that did not take its code must not put an unknown voltage on the sensor.
    const bool dacSet = computed <= 0 && written <= 0;
    // The enable follows the DAC write, so the output is switched on with the new code in place.
    // At 0 V the DAC is written as well, but the enable goes off.
    return combineResult(result, setVoltageEnable(channel, dacSet && excitation.convertTo(kVoltUnit).value != 0.0F));
}

int ChannelUpdateAI_51xx_xxx_l1b::updateShunt(int channel)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    uint8_t byte = 0;
    const int read = GetPCA9554(m_boardno, kShuntExpander, kBoardChannel, kOutputRegister, &byte);
    logResultCode(qorinTraceScope, read);
    if (read > 0)
        return read;
    const auto bit = static_cast<uint8_t>(1U << (static_cast<uint32_t>(channel) % 8));
    const uint32_t type = recordOf(m_boardno).m_ai_channels.at(static_cast<size_t>(channel)).shunttype;
    // A set bit selects the internal shunt; channel 4 has 0x10. A type outside the four handled
    // here returns before the write, so the switch keeps its state.
    if (type == kShuntInternal) {
        byte = static_cast<uint8_t>(byte | bit);
    } else if (type == kShuntExternal || type == SYMBOL_OFF || type == SYMBOL_PARAM_NOT_USED) {
        byte = static_cast<uint8_t>(byte & ~bit);
    } else {
        logResultCode(qorinTraceScope, ERR_INTERNAL_ERROR);
        return combineResult(read, ERR_INTERNAL_ERROR);
    }
    const int written = SetPCA9554(m_boardno, kShuntExpander, kBoardChannel, kOutputRegister, byte);
    logResultCode(qorinTraceScope, written);
    // The wait runs after a refused write too; the early returns skip it, as they have changed
    // nothing.
    configurableSleep(10);
    return combineResult(read, written);
}

// *dacout is written on success alone, so the caller's values survive an error. With the points
// 2.5 V: 1000 and 10 V: 4000, 5 V gives 1000 + 2.5 / 7.5 * 3000 = 2000, and 12 V would give 4800,
// which is clamped to 4095.
int ChannelUpdateAI_51xx_xxx_l1b::GetExcitationDACValues_Volt(int channelno, Scalar excvu, ExcVals* dacout)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {}, Scalar excvu = {{...}}, tagExcVals dacout = 0x{},", channelno,
                      static_cast<const void*>(dacout));
    CalPointMap points;
    int tag = 0;
    const int result = GetExcitationCalData(channelno, excvu, points, &tag);
    logResultCode(qorinTraceScope, result);
    if (result > 0)
        return result;
    const std::optional<uint32_t> code = interpolateCalPwmClamped(points, excvu.convertTo(kVoltUnit).value, kDacMax);
    if (!code) {
        QORIN_LOG_DEBUG("Unable to interpolate CalPWM");
        return ERR_INTERNAL_ERROR;
    }
    *dacout = {excvu, *code};
    return result;
}

int ChannelUpdateAI_51xx_xxx_l1b::GetExcitationCalData(int channel, Scalar excitation, CalPointMap& points, int* tag)
{
    if (excitation.kind() != kVoltUnit)
        return ERR_INTERNAL_ERROR;
    const auto document = boardOf(m_boardno).getBaseEepromXml();
    // Without an EEPROM document the root is an empty node in which no method is found, so the
    // call ends in ERR_INTERNAL_ERROR.
    const pugi::xml_node root = document != nullptr ? document->document_element() : pugi::xml_node();
    const pugi::xml_node method = excitationMethod(root, excitation.convertTo(kVoltUnit).value);
    if (!method)
        return ERR_INTERNAL_ERROR;
    int found = 0;
    // A Tag that is not an integer counts as 0; -1 is refused.
    if (!boost::conversion::try_lexical_convert(xpugi::getAttributeText(method.attribute("Tag")), found))
        found = 0;
    if (found == -1)
        return ERR_INTERNAL_ERROR;
    *tag = found;
    const pugi::xml_node table = channelTable(root, channel, found);
    if (!table)
        return ERR_INTERNAL_ERROR;
    // Voltages and codes are joined by element name: ID0 of the method holds the volts, ID0 of the
    // channel's table the code. A point is dropped when its partner is missing or a text does not
    // convert, such as a code of 70000, which exceeds 16 bits. The result is 0 even with no points
    // left; the interpolation refuses them later.
    for (const pugi::xml_node point : method.children()) {
        if (point.type() != pugi::node_element || std::strncmp(point.name(), "ID", 2) != 0)
            continue;
        const pugi::xml_node code = table.child(point.name());
        float volts = 0.0F;
        uint16_t word = 0;
        if (code && boost::conversion::try_lexical_convert(xpugi::getNodeText(point), volts) &&
            boost::conversion::try_lexical_convert(xpugi::getNodeText(code), word))
            points.emplace(volts, word);
    }
    return 0;
}

} // namespace paramupdateai
