#include "qorin_api/top_level_api/channels/ai_props/ai_frame.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/PropertyXML/ai_channel_members.h"
#include "qorin_api/top_level_api/channels/ai_mode_engine/generic_setter.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_channel_access.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_check_requests.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_check_results.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_filter_getters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_filter_value_setters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_getter_rules.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_range_setter.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_reference_node_setter.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_self_test_requests.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_sensor_setters.h"
#include "qorin_api/top_level_api/channels/ai_props/ai_trace_items.h"
#include "qorin_api/top_level_api/parameters/api_props/availability_checker.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/ai_delay_refresh.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_mode_name.h"
#include "qorin_api/top_level_api/scandescriptor/channel_scan_description.h"
#include "qorin_api/units/scalar_text.h"

#include <cctype>
#include <cstdio>
#include <limits>
#include <optional>

const char* AiCall::modeName() const
{
    return GetChannelModeName(&record(), itemNo(), PropChannelAI);
}

Prop::Property* AiCall::modeNode(const char* name) const
{
    return prop_util::getChannelModeProperty(document(), itemNo(), PropChannelAI, modeName(), name);
}

Prop::Property* AiCall::channelNode(const char* name) const
{
    return PropCall::channelNode(PropChannelAI, name);
}

namespace ai_frame {

using Record = tagBOARD_AI_CHANNEL_PROP;
using Store = AiFamily::Store;
using Show = AiFamily::Show;
using ai_channel_access::checkAddress;

namespace {

template <class T>
T& memberOf(const AiRow& row, Record& record)
{
    return std::get<prop::Access<Record, T>>(row.member)(record);
}

// The trace scope of the row's direction over the step, when the direction or the row names one.
template <class MakeScope, class Step>
int32_t traced(const AiRow& row, const prop::Direction& direction, int defaultLevel, MakeScope makeScope, Step step)
{
    const char* name = direction.trace != nullptr ? direction.trace : row.trace;
    if (name == nullptr)
        return step(nullptr);
    const int level = row.traceLevel != 0 ? row.traceLevel : defaultLevel;
    auto qorinTraceScope = makeScope(level, uni::log::SourceLocation {__FILE__, __LINE__, name});
    return step(&qorinTraceScope);
}

// An error line through the call's trace scope.
void logError(const AiCall& call, const char* text)
{
    if (call.trace() == nullptr) {
        QORIN_LOG_ERROR("{}", text);
        return;
    }
    uni::log::TraceScopeBase& qorinTraceScope = *call.trace();
    QORIN_LOG_ERROR("{}", text);
}

// -- Listed ------------------------------------------------------------------------------

bool isNotUsed(uint32_t value)
{
    return value == ai_channel_access::kNotUsedCode;
}
bool isNotUsed(const Scalar& value)
{
    return value.value == ai_channel_access::kNotUsedFloat;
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

// The steps in the order callers see.
template <class T>
int32_t storeListed(const AiRow& row, const AiCall& call, const T& requested)
{
    if (const int32_t refused = checkAddress(call.boardNo(), call.itemNo()); refused != 0)
        return refused;
    T& stored = memberOf<T>(row, call.stored());
    if (isNotUsed(stored))
        return row.codes.notUsed;
    const Prop::Property* node = row.flags.channelNode ? call.channelNode(row.nodeName()) : call.modeNode(row.nodeName());
    if (node == nullptr) {
        logError(call, row.missing != nullptr ? row.missing : "Mode not found");
        return ERR_INTERNAL_ERROR;
    }
    const std::optional<T> inNode = inNodeForm(requested, *node);
    if (!inNode)
        return row.codes.notValid;
    const T& value = *inNode;
    const bool listed = row.flags.mustBeAvailable ? isElementAvailable(node, call.boardNo(), ValueVariant(value))
                                                  : isListedIn(*node, value);
    if (!listed)
        return row.codes.notValid;
    if (!row.flags.storeUnchanged && value == stored)
        return 0;
    if (row.flags.refusedWhileAcquiring && call.record().m_acq_running != 0)
        return ERR_DAQ_ALREADY_STARTED;
    call.changed() = 1;
    stored = value;
    if (row.flags.refreshDelay)
        RefreshEffectiveDelayCompensation(call.boardNo(), call.itemNo());
    return 0;
}

template <class T>
int32_t listed(const AiRow& row, int32_t board, int32_t channel, const T& requested)
{
    return traced(
        row, row.set, 3,
        [&](int level, const uni::log::SourceLocation& where) { return ai_trace::listA(level, where, board, channel); },
        [&](uni::log::TraceScopeBase* scope) {
            return storeListed(row, scope != nullptr ? AiCall(board, channel, *scope) : AiCall(board, channel),
                               requested);
        });
}

// The whole text an optional sign and decimal digits, at most 4294967295; a minus sign gives
// the number negated modulo 2^32 ("-1" is 4294967295).
std::optional<uint32_t> wholeUnsigned(const std::string& text)
{
    const bool negative = !text.empty() && text.front() == '-';
    const size_t start = !text.empty() && (text.front() == '+' || negative) ? 1 : 0;
    if (start == text.size())
        return std::nullopt;
    uint64_t number = 0;
    for (size_t i = start; i < text.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i])) == 0)
            return std::nullopt;
        number = number * 10 + static_cast<uint64_t>(text[i] - '0');
        if (number > UINT32_MAX)
            return std::nullopt;
    }
    return negative ? 0U - static_cast<uint32_t>(number) : static_cast<uint32_t>(number);
}

// "%d": blanks, a sign and digits; the rest is not looked at.
std::optional<uint32_t> leadingInteger(const std::string& text)
{
    int number = 0;
    if (std::sscanf(text.c_str(), "%d", &number) != 1)
        return std::nullopt;
    return static_cast<uint32_t>(number);
}

uint32_t wordValue(const std::string& text, int32_t kind)
{
    return static_cast<uint32_t>(GetAIEnumValue(text.c_str(), kind));
}

// "Auto" and "Off" as plain numbers of their codes; a text that is no word as a number with a
// real unit (nullopt without one); another word as a value without a unit.
std::optional<Scalar> quantityText(const std::string& text)
{
    const uint32_t word = wordValue(text, kAiKindAny);
    if (word == SYMBOL_AUTO || word == SYMBOL_OFF)
        return Scalar {static_cast<float>(word), UNIT_PLAIN};
    if (word != SYMBOL_PARAM_NOT_KNOWN)
        return Scalar {0.0F, UNIT_INVALID};
    const Scalar parsed = parseScalar(text.c_str(), nullptr);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

int32_t setListed(const AiRow& row, int32_t board, int32_t channel, const std::string& text)
{
    switch (row.kind) {
    case prop::Kind::Word:
        return listed(row, board, channel, wordValue(text, row.words));
    case prop::Kind::Integer: {
        const std::optional<uint32_t> number = row.flags.wholeText ? wholeUnsigned(text) : leadingInteger(text);
        if (!number)
            return row.codes.notValid;
        return listed(row, board, channel, *number);
    }
    case prop::Kind::Quantity: {
        // The address and the not-used marker are looked at before the text.
        if (const int32_t refused = checkAddress(board, channel); refused != 0)
            return refused;
        if (isNotUsed(memberOf<Scalar>(row, ai_channel_access::storedChannel(board, channel))))
            return row.codes.notUsed;
        const std::optional<Scalar> power = quantityText(text);
        if (!power)
            return row.codes.notValid;
        return listed(row, board, channel, *power);
    }
    default:
        return ERR_INTERNAL_ERROR;
    }
}

// -- Engine ------------------------------------------------------------------------------

template <class T>
int32_t callEngine(const AiRow& row, const AiCall& call, const T& value)
{
    T* destination = &memberOf<T>(row, call.stored());
    const int32_t result =
        row.store == Store::EngineDependent
            ? setChannelPropGenericDependentNode(call.boardNo(), call.itemNo(), row.nodeName(), &value, destination,
                                                 row.codes.base)
            : setChannelPropGeneric(call.boardNo(), call.itemNo(), row.nodeName(), &value, destination, row.codes.base);
    return row.onSet != nullptr ? row.onSet(call, row, result) : result;
}

// A word of any kind, else "%d".
std::optional<uint32_t> wordOrInteger(const std::string& text)
{
    const uint32_t word = wordValue(text, kAiKindAny);
    if (word != SYMBOL_PARAM_NOT_KNOWN)
        return word;
    return leadingInteger(text);
}

// A word of any kind as its number; else "%f", or a number in the row's unit.
std::optional<float> wordOrNumber(const AiRow& row, const std::string& text)
{
    float value = 0.0F;
    if (row.unit != 0)
        return readAiFilterValue(text, row.unit, &value) ? std::optional<float>(value) : std::nullopt;
    const uint32_t word = wordValue(text, kAiKindAny);
    value = static_cast<float>(word);
    if (word == SYMBOL_PARAM_NOT_KNOWN && std::sscanf(text.c_str(), "%f", &value) != 1)
        return std::nullopt;
    return value;
}

int32_t setEngine(const AiRow& row, int32_t board, int32_t channel, const std::string& text)
{
    const AiCall call(board, channel);
    switch (row.kind) {
    case prop::Kind::Word:
        return callEngine(row, call, wordValue(text, row.words));
    case prop::Kind::Integer: {
        const std::optional<uint32_t> number = wordOrInteger(text);
        return number ? callEngine(row, call, *number) : row.codes.notValid;
    }
    case prop::Kind::Number: {
        const std::optional<float> number = wordOrNumber(row, text);
        return number ? callEngine(row, call, *number) : row.codes.notValid;
    }
    case prop::Kind::Quantity: {
        if (isNotUsed(memberOf<Scalar>(row, call.stored())))
            return -row.codes.base;
        const std::optional<Scalar> value = quantityText(text);
        return value ? callEngine(row, call, *value) : row.codes.notValid;
    }
    default:
        return ERR_INTERNAL_ERROR;
    }
}

// -- Record ------------------------------------------------------------------------------

bool isNotUsed(float value)
{
    return value == ai_channel_access::kNotUsedFloat;
}

// The record of a text form: floats NaN, units invalid; only the row's member is read.
Record emptyRecord()
{
    Record record;
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    record.lpfilter_val = nan;
    record.hpfilter_val = nan;
    record.iirfilter_val = nan;
    record.delaycompensation = {0.0F, UNIT_INVALID};
    return record;
}

bool holdsNotUsed(const AiRow& row, Record& stored)
{
    if (const auto* number = std::get_if<prop::Access<Record, float>>(&row.member))
        return isNotUsed((*number)(stored));
    return isNotUsed(memberOf<Scalar>(row, stored));
}

bool readQuantity(AiQuantityText form, const std::string& text, Scalar& value)
{
    switch (form) {
    case AiQuantityText::OrOffAuto:
        return readScalarText(text, true, &value);
    case AiQuantityText::OrAnyWord:
        return readScalarOrWord(text, &value);
    default:
        return parseScalarText(&value, text.c_str(), nullptr) != nullptr && value.isValid();
    }
}

bool readInto(const AiRow& row, Record& requested, const std::string& text)
{
    switch (row.kind) {
    case prop::Kind::Word:
        memberOf<uint32_t>(row, requested) = wordValue(text, row.words);
        return true;
    case prop::Kind::Number:
        return readAiFilterValue(text, row.unit, &memberOf<float>(row, requested));
    default:
        return readQuantity(static_cast<AiQuantityText>(row.selector), text, memberOf<Scalar>(row, requested));
    }
}

int32_t setRecord(const AiRow& row, int32_t board, int32_t channel, const std::string& text)
{
    const bool fromStored = row.store == Store::StoredRecord;
    if (fromStored || row.codes.notUsed != 0) {
        if (const int32_t refused = checkAddress(board, channel); refused != 0)
            return refused;
        if (holdsNotUsed(row, ai_channel_access::storedChannel(board, channel)))
            return row.codes.notUsed;
    }
    Record requested = fromStored ? ai_channel_access::storedChannel(board, channel) : emptyRecord();
    if (!readInto(row, requested, text))
        return row.codes.notValid;
    const int32_t result = row.apply(board, channel, requested);
    return row.onSet != nullptr ? row.onSet(AiCall(board, channel), row, result) : result;
}

// -- ReferenceNode -----------------------------------------------------------------------

int32_t setReferenceNode(const AiRow& row, int32_t board, int32_t channel, const std::string& text)
{
    uint32_t& stored = memberOf<uint32_t>(row, ai_channel_access::storedChannel(board, channel));
    if (row.codes.notUsed != 0 && isNotUsed(stored))
        return row.codes.notUsed;
    const uint32_t value = wordValue(text, row.words);
    const int32_t result = setChannelPropGenericReferenceNode(board, channel, row.nodeName(), &value, &stored,
                                                              row.codes.base, row.codes.notValid, row.selector);
    if (row.flags.refreshDelay)
        RefreshEffectiveDelayCompensation(board, channel);
    return result;
}

// -- Check results -----------------------------------------------------------------------

bool isCheckResult(Show show)
{
    return show == Show::BalanceResult || show == Show::SelfTest || show == Show::SelfTestIfPresent ||
           show == Show::HardwareCheck;
}

int32_t checkResult(const AiRow& row, int32_t board, int32_t channel, const std::string& target, std::string& out)
{
    switch (row.show) {
    case Show::BalanceResult:
        return AiBalanceCheckResult(static_cast<BalanceCheckKind>(row.selector), board, channel, out);
    case Show::SelfTestIfPresent:
        if (aiSelfTests() == nullptr)
            return ERR_INTERNAL_ERROR;
        return AiSelfTestResult(static_cast<AiSelfTest>(row.selector), board, channel, target, out);
    case Show::SelfTest:
        return AiSelfTestResult(static_cast<AiSelfTest>(row.selector), board, channel, target, out);
    default:
        return AiHardwareCheckResult(static_cast<AiHardwareCheck>(row.selector), board, channel, target, out);
    }
}

// -- Shows -------------------------------------------------------------------------------

int32_t numberOrNotUsed(uint32_t value, std::string& out)
{
    out = value == ai_channel_access::kNotUsedCode ? GetAIEnumText(static_cast<int32_t>(value), 0)
                                                   : std::to_string(value);
    return 0;
}

int32_t numberText(const AiRow& row, Record& stored, std::string& out)
{
    if (const auto* number = std::get_if<prop::Access<Record, float>>(&row.member))
        out = ai_getter_rules::numberText((*number)(stored));
    else
        out = ai_getter_rules::numberText(memberOf<uint32_t>(row, stored));
    return 0;
}

int32_t stageText(const AiRow& row, Record& stored, const std::string& name, std::string& out)
{
    if (const auto* number = std::get_if<prop::Access<Record, float>>(&row.member))
        return getChannelPropGeneric(name.c_str(), out, row.name, &(*number)(stored));
    return getChannelPropGeneric(name.c_str(), out, row.name, &memberOf<uint32_t>(row, stored));
}

int32_t limitText(const AiRow& row, const AiCall& call, Record& stored, const std::string& item, std::string& out)
{
    const Scalar value {memberOf<float>(row, stored), static_cast<int32_t>(stored.rangeunit)};
    if (value.unit == UNIT_PLAIN) {
        out = ai_getter_rules::numberText(value.value);
        return 0;
    }
    if (ai_getter_rules::isPropertyItself(item.c_str(), row.name)) {
        out = formatScalar(value);
        return 0;
    }
    if (call.trace() == nullptr)
        return ERR_INTERNAL_ERROR;
    return ai_getter_rules::unitRequest(*call.trace(), row.name, item.c_str(), value, out);
}

int32_t show(const AiRow& row, const AiCall& call, const std::string& name, std::string& out)
{
    if (row.show == Show::Hook)
        return row.text(call, row, name, out);
    if (const int32_t refused = checkAddress(call.boardNo(), call.itemNo()); refused != 0)
        return refused;
    Record& stored = call.stored();
    switch (row.show) {
    case Show::Word:
        out = GetAIEnumText(static_cast<int32_t>(memberOf<uint32_t>(row, stored)) | row.words, 0);
        return 0;
    case Show::Unit:
        out = unitName(static_cast<int32_t>(memberOf<uint32_t>(row, stored)));
        return 0;
    case Show::Number:
        return numberText(row, stored, out);
    case Show::Integer:
        return numberOrNotUsed(memberOf<uint32_t>(row, stored), out);
    case Show::Quantity:
        out = ai_getter_rules::scalarText(memberOf<Scalar>(row, stored));
        return 0;
    case Show::Stage:
        return stageText(row, stored, name, out);
    case Show::Limit:
        return limitText(row, call, stored, name, out);
    default:
        return ERR_INTERNAL_ERROR;
    }
}

} // namespace

} // namespace ai_frame

int32_t AiFamily::set(const AiRow& row, int32_t board, int32_t channel, const std::string& text)
{
    using namespace ai_frame;
    switch (row.store) {
    case Store::Listed:
        return setListed(row, board, channel, text);
    case Store::Engine:
    case Store::EngineDependent:
        return setEngine(row, board, channel, text);
    case Store::SelfTest:
        return RequestAiSelfTest(static_cast<AiSelfTest>(row.selector), board, channel);
    case Store::OffsetTest:
        return traced(
            row, row.set, 3,
            [&](int level, const uni::log::SourceLocation& where) { return ai_trace::listJ(level, where, board, channel); },
            [&](uni::log::TraceScopeBase*) {
                return RequestOffsetTest(static_cast<BalanceCheckKind>(row.selector), board, channel, text);
            });
    case Store::HardwareCheck:
        return RequestAiHardwareCheck(static_cast<AiHardwareCheck>(row.selector), board, channel, text);
    case Store::Record:
    case Store::StoredRecord:
        return setRecord(row, board, channel, text);
    case Store::ReferenceNode:
        return setReferenceNode(row, board, channel, text);
    default:
        return ERR_INTERNAL_ERROR;
    }
}

int32_t AiFamily::get(const AiRow& row, int32_t board, int32_t channel, const std::string& name, std::string& out)
{
    using namespace ai_frame;
    if (isCheckResult(row.show))
        return traced(
            row, row.get, 3,
            [&](int level, const uni::log::SourceLocation& where) {
                return ai_trace::listK(level, where, board, channel, out);
            },
            [&](uni::log::TraceScopeBase*) { return checkResult(row, board, channel, std::string(), out); });
    return traced(
        row, row.get, 4,
        [&](int level, const uni::log::SourceLocation& where) { return ai_trace::listB(level, where, board, channel, out); },
        [&](uni::log::TraceScopeBase* scope) {
            return show(row, scope != nullptr ? AiCall(board, channel, *scope) : AiCall(board, channel), name, out);
        });
}

int32_t AiFamily::getParts(const AiRow& row, const TargetPart& board, const TargetPart& channel,
                           const std::string& name, std::string& out)
{
    using namespace ai_frame;
    return traced(
        row, row.get, 4,
        [&](int level, const uni::log::SourceLocation& where) {
            return ai_trace::listL(level, where, board.nNo, channel.nNo, name.c_str(), out);
        },
        [&](uni::log::TraceScopeBase* scope) {
            if (isCheckResult(row.show))
                return checkResult(row, board.nNo, channel.nNo, channel.written, out);
            if (row.show == Show::ScanDescription)
                return channelScanDescription(kScanAiType, board, channel, out, row.selector);
            return show(row,
                        scope != nullptr ? AiCall(board.nNo, channel.nNo, *scope) : AiCall(board.nNo, channel.nNo),
                        name, out);
        });
}
