#include "qorin_api/top_level_api/channels/ai_props/ai_simple_setters.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/PropertyXML/ai_channel_members.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/parameters/api_props/availability_checker.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_channel_access.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/ai_delay_refresh.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_trace_items.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_word_kinds.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_mode_name.h"
#include "qorin_api/units/scalar_text.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace ai_simple_setters {

using Record = tagBOARD_AI_CHANNEL_PROP;

// How the frame applies one member.
template <class T>
struct SimpleRow {
    const char* node;
    T Record::*member;
    int32_t notUsed;
    int32_t notValid;
    const char* missing = "Mode not found";
    bool storeUnchanged = false;       // an unchanged value is stored again, with the flag
    bool refreshDelay = false;         // the IIR filter: the effective delay follows a store
    bool availability = false;         // the listed value must also be available
    bool channelNode = false;          // the channel's node outside the modes
    bool refuseWhileAcquiring = false; // a change waits for the acquisition's end
};

using namespace ai_word_kinds;

constexpr SimpleRow<uint32_t> kUsedRow {
    .node = "Used",
    .member = &Record::Used,
    .notUsed = WARNING_AI_USED_NOT_USED,
    .notValid = ERROR_AI_USED_NOT_VALID,
    .channelNode = true,
    .refuseWhileAcquiring = true,
};
constexpr SimpleRow<uint32_t> kLPFilterTypeRow {
    .node = "lpfilter_type",
    .member = &Record::lpfilter_type,
    .notUsed = WARNING_AI_LPFILTER_TYPE_NOT_USED,
    .notValid = ERROR_AI_LPFILTER_TYPE_NOT_VALID,
};
constexpr SimpleRow<uint32_t> kLPFilterOrderRow {
    .node = "lpfilter_order",
    .member = &Record::lpfilter_order,
    .notUsed = WARNING_AI_LPFILTER_ORDER_NOT_USED,
    .notValid = ERROR_AI_LPFILTER_ORDER_NOT_VALID,
};
constexpr SimpleRow<uint32_t> kHPFilterTypeRow {
    .node = "hpfilter_type",
    .member = &Record::hpfilter_type,
    .notUsed = WARNING_AI_HPFILTER_TYPE_NOT_USED,
    .notValid = ERROR_AI_HPFILTER_TYPE_NOT_VALID,
};
constexpr SimpleRow<uint32_t> kHPFilterOrderRow {
    .node = "hpfilter_order",
    .member = &Record::hpfilter_order,
    .notUsed = WARNING_AI_HPFILTER_ORDER_NOT_USED,
    .notValid = ERROR_AI_HPFILTER_ORDER_NOT_VALID,
};
constexpr SimpleRow<uint32_t> kIIRFilterTypeRow {
    .node = "iirfilter_type",
    .member = &Record::iirfilter_type,
    .notUsed = WARNING_AI_IIRFILTER_TYPE_NOT_USED,
    .notValid = ERROR_AI_IIRFILTER_TYPE_NOT_VALID,
    .refreshDelay = true,
};
constexpr SimpleRow<uint32_t> kIIRFilterOrderRow {
    .node = "iirfilter_order",
    .member = &Record::iirfilter_order,
    .notUsed = WARNING_AI_IIRFILTER_ORDER_NOT_USED,
    .notValid = ERROR_AI_IIRFILTER_ORDER_NOT_VALID,
    .refreshDelay = true,
};
constexpr SimpleRow<uint32_t> kHPIIRFilterTypeRow {
    .node = "hpiirfilter_type",
    .member = &Record::hpiirfilter_type,
    .notUsed = WARNING_AI_HPIIRFILTER_TYPE_NOT_USED,
    .notValid = ERROR_AI_HPIIRFILTER_TYPE_NOT_VALID,
};
constexpr SimpleRow<uint32_t> kHPIIRFilterOrderRow {
    .node = "hpiirfilter_order",
    .member = &Record::hpiirfilter_order,
    .notUsed = WARNING_AI_HPIIRFILTER_ORDER_NOT_USED,
    .notValid = ERROR_AI_HPIIRFILTER_ORDER_NOT_VALID,
};
constexpr SimpleRow<Scalar> kPowerPeakRow {
    .node = "powerpeak",
    .member = &Record::powerpeak,
    .notUsed = WARNING_AI_POWERPEAK_NOT_USED,
    .notValid = ERROR_AI_POWERPEAK_NOT_VALID,
    .storeUnchanged = true,
};
constexpr SimpleRow<Scalar> kPowerContinousRow {
    .node = "powercontinous",
    .member = &Record::powercontinous,
    .notUsed = WARNING_AI_POWERCONTINOUS_NOT_USED,
    .notValid = ERROR_AI_POWERCONTINOUS_NOT_VALID,
    .storeUnchanged = true,
};
constexpr SimpleRow<uint32_t> kSensorTypeRow {
    .node = "SensorType",
    .member = &Record::SensorType,
    .notUsed = WARNING_AI_SENSORTYPE_NOT_USED,
    .notValid = ERROR_AI_SENSORTYPE_NOT_VALID,
};
constexpr SimpleRow<uint32_t> kLinearisationTableRow {
    .node = "LinearisationTable",
    .member = &Record::LinearisationTable,
    .notUsed = WARNING_AI_LINEARISATIONTABLE_NOT_USED,
    .notValid = ERROR_AI_LINEARISATIONTABLE_NOT_VALID,
};
constexpr SimpleRow<uint32_t> kAdcModeRow {
    .node = "adcmode",
    .member = &Record::adcmode,
    .notUsed = WARNING_AI_ADCMODE_NOT_USED,
    .notValid = ERROR_AI_ADCMODE_NOT_VALID,
    .missing = "AdcMode not found",
};
constexpr SimpleRow<uint32_t> kInputImpedanceRow {
    .node = "inputimpedance",
    .member = &Record::inputimpedance,
    .notUsed = WARNING_AI_INPUTIMPEDANCE_NOT_USED,
    .notValid = ERROR_AI_INPUTIMPEDANCE_NOT_VALID,
    .availability = true,
};
constexpr SimpleRow<uint32_t> kZeroPaddingModeRow {
    .node = "zeropaddingmode",
    .member = &Record::zeropaddingmode,
    .notUsed = WARNING_AI_ZEROPADDINGMODE_NOT_USED,
    .notValid = ERROR_AI_ZEROPADDINGMODE_NOT_VALID,
    .missing = "ZeroPaddingMode not found",
    .storeUnchanged = true,
};

bool isNotUsed(uint32_t value)
{
    return value == ai_channel_access::kNotUsedCode;
}
bool isNotUsed(const Scalar& value)
{
    return value.value == ai_channel_access::kNotUsedFloat;
}

template <class T>
const Prop::Property* findNode(const SimpleRow<T>& row, int nBoardNo, int nChannelNo)
{
    Prop::Board* properties = QorinBoardMgr::instance()->getBoard(nBoardNo)->getProperties();
    if (row.channelNode)
        return prop_util::getChannelProperty(properties, nChannelNo, PropChannelAI, row.node);
    return prop_util::getChannelModeProperty(properties, nChannelNo, PropChannelAI,
                                             GetChannelModeName(deviceRecord(nBoardNo), nChannelNo, PropChannelAI),
                                             row.node);
}

// The value as the node lists it: a word as it is; a power in the node's "Unit" ("Auto" and
// "Off" are plain numbers), nullopt when the node has no unit of the value's kind.
std::optional<uint32_t> inNodeForm(uint32_t value, const Prop::Property&)
{
    return value;
}
std::optional<Scalar> inNodeForm(const Scalar& value, const Prop::Property& node)
{
    if (value.unit == UNIT_PLAIN)
        return value;
    const int32_t unit = getPropertyUnitCode(&node);
    if (!Scalar {0.0F, unit}.isValid() || !value.hasKind(unit))
        return std::nullopt;
    return value.convertTo(unit);
}

bool isListedIn(const Prop::Property& node, uint32_t value)
{
    return prop_util::findElementIndex(node.getElements(), ValueVariant(value)) >= 0;
}
bool isListedIn(const Prop::Property& node, const Scalar& value)
{
    return prop_util::listsScalar(node.getElements(), value);
}

// The frame; its steps' order is what callers see.
template <class T>
int32_t applyRow(ai_trace::ListA& qorinTraceScope, const SimpleRow<T>& row, int nBoardNo, int nChannelNo,
                 const Record& requested)
{
    if (const int32_t refused = ai_channel_access::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    QorinDeviceRecord& record = *deviceRecord(nBoardNo);
    Record& stored = record.m_ai_channels[static_cast<size_t>(nChannelNo)];
    if (isNotUsed(stored.*row.member))
        return row.notUsed;
    const Prop::Property* node = findNode(row, nBoardNo, nChannelNo);
    if (node == nullptr) {
        QORIN_LOG_ERROR("{}", row.missing);
        return ERR_INTERNAL_ERROR;
    }
    const std::optional<T> inNode = inNodeForm(requested.*row.member, *node);
    if (!inNode)
        return row.notValid;
    const T& value = *inNode;
    const bool listed =
        row.availability ? isElementAvailable(node, nBoardNo, ValueVariant(value)) : isListedIn(*node, value);
    if (!listed)
        return row.notValid;
    if (!row.storeUnchanged && value == stored.*row.member)
        return 0;
    if (row.refuseWhileAcquiring && record.m_acq_running != 0)
        return ERR_DAQ_ALREADY_STARTED;
    record.m_ai_update[static_cast<size_t>(nChannelNo)].changed = 1;
    stored.*row.member = value;
    if (row.refreshDelay)
        RefreshEffectiveDelayCompensation(nBoardNo, nChannelNo);
    return 0;
}

using RecordForm = int32_t (*)(int, int, const Record&);

// A word of the kind as its value, a word of every kind whole; PARAM_NOT_KNOWN for others.
int32_t fromWord(const SimpleRow<uint32_t>& row, RecordForm apply, int32_t kind, int32_t nBoardNo, int32_t nChannelNo,
                 const std::string& text)
{
    Record requested;
    requested.*row.member = static_cast<uint32_t>(GetAIEnumValue(text.c_str(), kind));
    return apply(nBoardNo, nChannelNo, requested);
}

// "%d": blanks, a sign and digits; the rest is not looked at.
int32_t fromInteger(const SimpleRow<uint32_t>& row, RecordForm apply, int32_t nBoardNo, int32_t nChannelNo,
                    const std::string& text)
{
    int number = 0;
    if (std::sscanf(text.c_str(), "%d", &number) != 1)
        return row.notValid;
    Record requested;
    requested.*row.member = static_cast<uint32_t>(number);
    return apply(nBoardNo, nChannelNo, requested);
}

// Only digits, after leading blanks: the ADC mode number.
// The whole text an optional sign and decimal digits, at most 4294967295; a minus sign gives
// the number negated modulo 2^32 ("-1" is 4294967295).
int32_t fromUnsigned(const SimpleRow<uint32_t>& row, RecordForm apply, int32_t nBoardNo, int32_t nChannelNo,
                     const std::string& text)
{
    const bool negative = !text.empty() && text.front() == '-';
    const size_t start = !text.empty() && (text.front() == '+' || negative) ? 1 : 0;
    if (start == text.size())
        return row.notValid;
    uint64_t number = 0;
    for (size_t i = start; i < text.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i])) == 0)
            return row.notValid;
        number = number * 10 + static_cast<uint64_t>(text[i] - '0');
        if (number > UINT32_MAX)
            return row.notValid;
    }
    Record requested;
    requested.*row.member = negative ? static_cast<uint32_t>(0U - static_cast<uint32_t>(number))
                                     : static_cast<uint32_t>(number);
    return apply(nBoardNo, nChannelNo, requested);
}

// "Auto" and "Off" as plain numbers of their codes, else a number with a unit.
int32_t fromPower(ai_trace::ListE& qorinTraceScope, const SimpleRow<Scalar>& row, RecordForm apply,
                  int32_t nBoardNo, int32_t nChannelNo, const std::string& text)
{
    static_cast<void>(qorinTraceScope);
    if (const int32_t refused = ai_channel_access::checkAddress(nBoardNo, nChannelNo); refused != 0)
        return refused;
    if (isNotUsed(ai_channel_access::storedChannel(nBoardNo, nChannelNo).*row.member))
        return row.notUsed;
    Record requested;
    Scalar& power = requested.*row.member;
    power = {0.0F, UNIT_INVALID};
    const auto code = static_cast<uint32_t>(GetAIEnumValue(text.c_str(), kAiKindAny));
    if (code == SYMBOL_AUTO || code == SYMBOL_OFF) {
        power = {static_cast<float>(code), UNIT_PLAIN};
    } else if (code == SYMBOL_PARAM_NOT_KNOWN) {
        power = parseScalar(text.c_str(), nullptr);
        if (!power.isValid())
            return row.notValid;
    }
    return apply(nBoardNo, nChannelNo, requested);
}

} // namespace ai_simple_setters

// Each record form opens its own trace scope, so that a trace names it.
#define QN_RECORD_FORM(name, row)                                                                        \
    int32_t name(int nBoardNo, int nChannelNo, const tagBOARD_AI_CHANNEL_PROP& AiChnProp)                \
    {                                                                                                    \
        QORIN_AI_TRACE(listA, 3, nBoardNo, nChannelNo);                                                  \
        return ai_simple_setters::applyRow(qorinTraceScope, ai_simple_setters::row, nBoardNo, nChannelNo, \
                                           AiChnProp);                                                   \
    }
#define QN_WORD_SETTER(name, row, kind)                                                                  \
    QN_RECORD_FORM(name, row)                                                                            \
    int32_t name##_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)                   \
    {                                                                                                    \
        using namespace ai_simple_setters;                                                               \
        return fromWord(row, &name, kind, nBoardNo, nChannelNo, value);                                  \
    }
#define QN_INTEGER_SETTER(name, row, reader)                                                             \
    QN_RECORD_FORM(name, row)                                                                            \
    int32_t name##_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)                   \
    {                                                                                                    \
        using namespace ai_simple_setters;                                                               \
        return reader(row, &name, nBoardNo, nChannelNo, value);                                          \
    }
#define QN_POWER_SETTER(name, row)                                                                       \
    QN_RECORD_FORM(name, row)                                                                            \
    int32_t name##_Str(int32_t nBoardNo, int32_t nChannelNo, const std::string& value)                   \
    {                                                                                                    \
        QORIN_AI_TRACE(listE, 4, nBoardNo, nChannelNo, value.c_str());                                   \
        using namespace ai_simple_setters;                                                               \
        return fromPower(qorinTraceScope, row, &name, nBoardNo, nChannelNo, value);                      \
    }

QN_WORD_SETTER(SetChannelPropAiUsed, kUsedRow, kSwitch)
QN_WORD_SETTER(SetChannelPropAiLPFilterType, kLPFilterTypeRow, kLPFilterType)
QN_WORD_SETTER(SetChannelPropAiHPFilterType, kHPFilterTypeRow, kHPFilterType)
QN_WORD_SETTER(SetChannelPropAiIIRFilterType, kIIRFilterTypeRow, kIIRFilterType)
QN_WORD_SETTER(SetChannelPropAiHPIIRFilterType, kHPIIRFilterTypeRow, kHPIIRFilterType)
QN_WORD_SETTER(SetChannelPropAiSensorType, kSensorTypeRow, kSensorType)
QN_WORD_SETTER(SetChannelPropAiLinearisationTable, kLinearisationTableRow, kLinearisationTable)
QN_WORD_SETTER(SetChannelPropAiInputImpedance, kInputImpedanceRow, kInputImpedance)
QN_WORD_SETTER(SetChannelPropAiZeroPaddingMode, kZeroPaddingModeRow, kInputType)
QN_INTEGER_SETTER(SetChannelPropAiLPFilterOrder, kLPFilterOrderRow, fromInteger)
QN_INTEGER_SETTER(SetChannelPropAiHPFilterOrder, kHPFilterOrderRow, fromInteger)
QN_INTEGER_SETTER(SetChannelPropAiIIRFilterOrder, kIIRFilterOrderRow, fromInteger)
QN_INTEGER_SETTER(SetChannelPropAiHPIIRFilterOrder, kHPIIRFilterOrderRow, fromInteger)
QN_INTEGER_SETTER(SetChannelPropAiAdcMode, kAdcModeRow, fromUnsigned)
QN_POWER_SETTER(SetChannelPropAiPowerPeak, kPowerPeakRow)
QN_POWER_SETTER(SetChannelPropAiPowerContinous, kPowerContinousRow)
