// The strain-gauge updater's bridge excitation (two DAC8568, calibrated from the base EEPROM's
// tables) and its connector panel (four PCA9554, two channels each).

#include "qorin_api/top_level_api/boards/8652_DSTG/paramupdateai_8652_dstg.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/board_modules.h"
#include "qorin_api/top_level_api/updaters/ai_range_checks/interpolate_table.h"
#include "qorin_api/top_level_api/boards/73XX_FRONT_END/front_end_steps.h"
#include "qorin_api/top_level_api/PropertyXML/board_property_names.h"
#include "qorin_api/low_level_api/board_plugins/plugin_support.h"
#include "qorin_api/top_level_api/i2c/i2c_transfer.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/top_level_api/i2c/spi_engine.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/update_ai/channel_cal_nodes.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <string>
#include <string_view>

namespace paramupdateai {

using board_plugins::checkBoardAndChannel;
using board_plugins::recordOf;
using front_end_73xx::foldStep;

namespace {

// The panel's expanders sit on their own segment, apart from the board-level 0x4000000 used for
// the control words.
constexpr uint32_t kPanelSegment = 0x8000000;
constexpr int kPanelOutputRegister = 1;
constexpr int kPanelChannels = 8;
constexpr int kTableEntries = 32;
// kAmpere and kVolt are compared with the kind of the excitation's unit; kMilliampere serves only
// as a conversion target, because the current table is looked up in milliamperes.
constexpr int32_t kAmpere = 0x20000;
constexpr int32_t kMilliampere = 0x21003;
constexpr int32_t kVolt = 0x10000;
constexpr int32_t kOhm = 0x30000;
constexpr uint32_t kResistanceMode = 2;
constexpr uint32_t kIepeMode = 4;
constexpr uint32_t kBridgeMode = 5;
constexpr uint32_t kShuntInternal = 0;
constexpr uint32_t kExcitationOnBit = 0x0010;
constexpr uint32_t kVoltageExcitationBit = 0x0020;
// Fixed voltage code for current excitation outside resistance mode. It is 10 times the factor
// 4369 used for the computed code, whose full scale is 65535 / 4369 = 15.
constexpr int kBridgeModeVoltageCode = 43690;
constexpr int kVoltageModeCurrentCode = 20000;

// The size test comes first so that the subtraction from end() can't leave the text. The casts
// matter because tolower is undefined for negative char values.
bool endsWithNoCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() &&
           std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                  std::tolower(static_cast<unsigned char>(b)); });
}

// Whether value equals the property document's reference number at path (as a float).
bool equalsReference(int board, const char* path, float value)
{
    double reference = 0.0;
    // The reference is narrowed to float because the settings are compared as floats; a decimal
    // such as 350.1 would differ from its double. A reference that can't be read counts as no
    // match.
    return getBoardXmlNumber(board, path, 3, &reference) == 0 && static_cast<float>(reference) == value;
}

// 0..65535; outside, the nearer end and WARNING_AI_EXCITATION_ADJUSTED.
uint32_t clampCode(double code, int& result)
{
    // result is written only for a code out of range, so the caller must set it beforehand. NaN
    // fails both comparisons and ends as 0 with the warning, never reaching the integer cast.
    if (code >= 0.0 && code <= 65535.0)
        return static_cast<uint32_t>(code);
    result = WARNING_AI_EXCITATION_ADJUSTED;
    return code > 65535.0 ? 0xFFFFU : 0U;
}

} // namespace

std::optional<uint32_t> ChannelUpdateAI_8652_dSTG::excitationCode(int channel, const char* table, double target,
                                                                  int& result)
{
    result = 0;
    std::map<double, double> points;
    for (int n = 0; n < kTableEntries; ++n) {
        double nominal = 0.0;
        double code = 0.0;
        const int read = getBoardXmlNumber(m_boardno, fmt::format("CalMethod/AI_{}/Table/ID{}", table, n).c_str(), 1,
                                           &nominal);
        // A missing entry ends the table, so entries behind a gap are not seen. Any other failure
        // gives up the lookup, since a partly read table would interpolate wrongly.
        if (read == ERR_TARGET_UNKNOWN)
            break;
        // The nominal value comes from the method's table, the code from the channel's own
        // calibration. A failed first read skips the second and passes its error on.
        const int readCode = read == 0 ? getBoardXmlNumber(
                                             m_boardno, fmt::format("BaseCal/AI{}/{}/Table/ID{}", channel, table, n).c_str(),
                                             1, &code)
                                       : read;
        if (readCode == ERR_TARGET_UNKNOWN)
            break;
        if (readCode != 0) {
            result = ERR_INTERNAL_ERROR;
            return std::nullopt;
        }
        // emplace keeps the first code when two entries have the same nominal value.
        points.emplace(nominal, code);
    }
    // The table falls from ID0: above its top, below its end the outer pairs extrapolate.
    const auto point = interpolateTable(points, target, true);
    if (!point) {
        result = ERR_TARGET_UNKNOWN;
        return std::nullopt;
    }
    // Truncation comes before the clamp: 1234.9 gives code 1234, and -0.4 becomes 0 without a
    // warning, while -1.2 becomes -1 and is clamped to 0 with one.
    return clampCode(std::trunc(point->second), result);
}

// Programs the voltage and current DAC of the channel and adds the excitation switches to word:
// 0x0010 for a current, 0x0030 for a voltage. The channel is not checked here, so the caller must
// have done it.
int ChannelUpdateAI_8652_dSTG::updateExcitation(int channel, uint32_t& word)
{
    QORIN_TRACE_SCOPE(4, " int channelno = {},", channel);
    const tagBOARD_AI_CHANNEL_PROP& record = recordOf(m_boardno).m_ai_channels.at(static_cast<size_t>(channel));
    // In this mode both DACs go to code 0 and no switch bit is set, whatever the Excitation field
    // holds.
    if (record.Mode == kIepeMode) {
        const int voltage = foldStep(qorinTraceScope, 0, SPI_SetDAC8568_STG_V(m_boardno, channel, 0));
        return foldStep(qorinTraceScope, voltage, SPI_SetDAC8568_STG_I(m_boardno, channel, 0));
    }
    // Without an excitation the DACs keep their last codes; only the switch bits stay clear.
    if (record.Excitation == board_plugins::kNotUsedFloat)
        return 0;
    word |= kExcitationOnBit;
    const Scalar excitation {record.Excitation, static_cast<int32_t>(record.ExcitationUnit)};
    int result = 0;
    int lookup = 0;
    if (excitation.kind() == kAmpere) {
        int voltageCode = kBridgeModeVoltageCode;
        if (record.Mode == kResistanceMode) {
            const double span = std::max(std::fabs(record.HWRangeMin), std::fabs(record.HWRangeMax));
            const double amperes = excitation.convertTo(kAmpere).value;
            // The voltage code follows the larger range limit plus 2 plus 50 times the current.
            // For a range of 1 and 0.001 A this is 3.05 * 4369 = 13325.45, so 13325; a sum above
            // 15 is clamped with the warning.
            voltageCode = static_cast<int>(clampCode(std::trunc((span + 2.0 + amperes * 50.0) * 4369.0), lookup));
            result = foldStep(qorinTraceScope, result, lookup);
        }
        result = foldStep(qorinTraceScope, result, SPI_SetDAC8568_STG_V(m_boardno, channel, voltageCode));
        const auto code = excitationCode(channel, "ExcCur", excitation.convertTo(kMilliampere).value, lookup);
        result = foldStep(qorinTraceScope, result, lookup);
        // Without a code the current DAC is not written and keeps its earlier value; the lookup's
        // error is already in the result. A clamped code is still written.
        if (code)
            result = foldStep(qorinTraceScope, result, SPI_SetDAC8568_STG_I(m_boardno, channel, static_cast<int>(*code)));
        return result;
    }
    if (excitation.kind() == kVolt) {
        // Here the roles swap: the current DAC gets a fixed code and the voltage DAC the
        // calibrated one.
        result = foldStep(qorinTraceScope, result, SPI_SetDAC8568_STG_I(m_boardno, channel, kVoltageModeCurrentCode));
        const auto code = excitationCode(channel, "ExcVoltage", excitation.convertTo(kVolt).value, lookup);
        result = foldStep(qorinTraceScope, result, lookup);
        if (code)
            result = foldStep(qorinTraceScope, result, SPI_SetDAC8568_STG_V(m_boardno, channel, static_cast<int>(*code)));
        word |= kVoltageExcitationBit;
        return result;
    }
    QORIN_LOG_WARNING("No UNIT Dec for STG Excitation found");
    return 0;
}

// Packs the shunt into bits 2-3 and the bridge completion into bits 0-1, then shifts the nibble up
// for odd channels. Channel 5 with the second shunt value and the first bridge value gives 0x04
// shifted by 4, so 0x40. A value matching no reference leaves its two bits 0 and is reported
// through validation.
uint32_t ChannelUpdateAI_8652_dSTG::conPanelHalf(int channel, int& validation)
{
    const tagBOARD_AI_CHANNEL_PROP& record = recordOf(m_boardno).m_ai_channels.at(static_cast<size_t>(channel));
    int shuntError = 0;
    uint32_t shunt = 0x00;
    // Outside bridge mode the shunt is switched off whatever shunttype says, and its resistance is
    // not checked.
    if (record.Mode != kBridgeMode || record.shunttype == SYMBOL_OFF) {
        shunt = 0x0C;
    } else if (record.shunttype == kShuntInternal) {
        const float ohms = static_cast<float>(record.shuntresistance.convertTo(kOhm).value);
        if (equalsReference(m_boardno, "Variable/ShuntRes/ID0", ohms))
            shunt = 0x08;
        else if (equalsReference(m_boardno, "Variable/ShuntRes/ID1", ohms))
            shunt = 0x04;
        else
            shuntError = ERROR_AI_SHUNTRESISTANCE_NOT_VALID;
    }
    int bridgeError = 0;
    uint32_t bridge = 0x00;
    if (record.bridgeres == board_plugins::kNotUsedFloat || record.bridgeres == 0.0F)
        bridge = 0x03;
    else if (equalsReference(m_boardno, "Variable/BridgeRes/ID0", record.bridgeres))
        bridge = 0x00;
    else if (equalsReference(m_boardno, "Variable/BridgeRes/ID1", record.bridgeres))
        bridge = 0x02;
    else
        bridgeError = ERROR_AI_BRIDGERESISTANCE_NOT_VALID;
    // When both values are invalid only the bridge error is reported.
    validation = bridgeError != 0 ? bridgeError : shuntError;
    return (shunt | bridge) << (channel % 2 * 4);
}

// The nibble is computed before it is compared with the last one written, so an invalid setting is
// reported at each call even when nothing is sent. The returned code is chosen by rank: a failed
// write, then an invalid setting, then a failed read of the name or the panel byte.
int ChannelUpdateAI_8652_dSTG::updateConPanel(int channel)
{
    QORIN_TRACE_SCOPE(3, " int channelno = {},", channel);
    if (const int invalid = checkBoardAndChannel(m_boardno, channel); invalid != 0)
        return invalid;
    int access = 0;
    std::string name;
    const auto getParamText = boardModules().getParamText;
    // Without the hook the name stays empty, matches no suffix below, and the board is treated as
    // having a panel.
    access = getParamText ? getParamText(fmt::format("BoardId{}", m_boardno), boardprop::boardname, name) : ERR_INTERNAL_ERROR;
    if (access != 0)
        i2c_transfer::logResultCode(qorinTraceScope, access);
    for (const std::string_view suffix : {".TE", "NoConnectorPanel", "-OEM"})
        if (endsWithNoCase(name, suffix))
            return access;
    if (channel >= kPanelChannels)
        return access;

    int validation = 0;
    const uint32_t half = conPanelHalf(channel, validation);
    // A reference into the device record, so the last written nibble outlives this object.
    uint32_t& last = recordOf(m_boardno).m_ai_update.at(static_cast<size_t>(channel)).lastConPanelBits;
    int written = 0;
    if (half != last) {
        const int device = channel / 2;
        uint8_t byte = 0;
        if (const int read = GetPCA9554(m_boardno, device, kPanelSegment, kPanelOutputRegister, &byte); read != 0) {
            i2c_transfer::logResultCode(qorinTraceScope, read);
            access = read;
            byte = 0; // an unreadable other half is taken as cleared
        }
        // Two channels share a byte, so the neighbour's nibble is kept. Channel 3 uses device 1: a
        // byte 0x5C with a half of 0x80 becomes 0x8C.
        const uint32_t keep = channel % 2 == 0 ? 0xF0U : 0x0FU;
        written = SetPCA9554(m_boardno, device, kPanelSegment, kPanelOutputRegister,
                             static_cast<int>((byte & keep) | half));
        // Remembered only after a successful write, so that a failed one is tried again at the
        // next update.
        if (written == 0)
            last = half;
    }
    if (written != 0)
        return foldStep(qorinTraceScope, 0, written);
    if (validation != 0)
        return foldStep(qorinTraceScope, 0, validation);
    return access;
}

} // namespace paramupdateai
