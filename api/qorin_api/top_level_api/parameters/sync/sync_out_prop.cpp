/*
 * Reads and writes the settings of a sync-out connector as text, driven by the rows of the handler
 * table. A plain setting goes from setParts through setRow to setPtpSetting, which picks the store
 * pattern named by the row; getParts turns the stored field back into text. Frequency and
 * ContinuousOutput have setters of their own because they also program the backend. All of them
 * locate the record through findSyncOutConnector and check its refusal before they use the record.
 */
#include "qorin_api/top_level_api/parameters/sync/sync_out_prop.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/defaults_only.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/parameters/channel_prop_support/channel_prop_support.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/sync/sync_fields.h"
#include "qorin_api/top_level_api/parameters/sync/sync_out_connector.h"
#include "qorin_api/top_level_api/parameters/sync/sync_out_frame.h"
#include "qorin_api/top_level_api/parameters/sync/sync_setting_patterns.h"
#include "qorin_api/top_level_api/parameters/sync/sync_tree.h"
#include "qorin_api/top_level_api/parameters/sync_props/sync_name_table.h"
#include "qorin_api/top_level_api/parameters/sync_props/sync_values.h"
#include "qorin_api/top_level_api/PropertyXML/sync_property_names.h"

#include <strings.h>

#include <array>
#include <limits>
#include <sstream>

namespace sync_out_detail {
namespace {

using Out = BOARD_ACQUISITION_SYNC_OUT_PROP;
namespace category = sync_out_category;

using Store = SyncOutFamily::Store;

// The row's selector picks its set of result codes, so two rows with the same number could not be
// told apart by their errors.
SyncSettingCodes codesOf(const SyncOutRow& row)
{
    return syncSettingCodes(kSyncOutArea, row.selector);
}

// T must be the type the row's member really holds: std::get throws std::bad_variant_access
// otherwise. The row's store therefore has to fit its field, for example Store::Float with a float
// member.
template <class T>
T Out::*memberOf(const SyncOutRow& row)
{
    return std::get<T Out::*>(row.member);
}

// A setting against the connector's current mode node.
int32_t setPtpSetting(const SyncOutRow& row, const SyncOutConnector& connector, const std::string& text)
{
    const Prop::Property* modeNode = findConnectorModeNode(connector);
    // Without a mode node there are no values to check against, so the setting is refused as not
    // valid. A mode node that merely lacks this setting is answered with notUsed by the patterns
    // instead.
    if (modeNode == nullptr)
        return codesOf(row).notValid;
    Out& rec = *connector.record;
    // Bundles what the patterns need: the allowed values, the record, the node's name, the result
    // codes, and the functions that read a controlling field and write a dependent one.
    const SyncSetting<Out> setting {modeNode->getChildren(),  rec, row.nodeName(), codesOf(row), &readSyncOutField,
                                    &applySyncOutFieldDefault};
    // Each store goes with one member type: Named with uint32_t, Float with float, Quantized with
    // an optional QuantizedValue and Timeout with an optional QuantizedFloat.
    switch (row.store) {
    case Store::Named:
        return setNamedSyncValue(setting, memberOf<uint32_t>(row), &syncOutCodeFromName,
                                 static_cast<uint32_t>(row.words), text);
    case Store::Float: {
        // NaN marks text that is no number. The parse result is not checked here, because
        // setFloatSyncProperty refuses a NaN that is not a listed value, after it has first
        // answered notUsed for a missing setting.
        float value = std::numeric_limits<float>::quiet_NaN();
        parseFloatText(text, &value, value);
        return setFloatSyncProperty(setting, value, rec.*memberOf<float>(row));
    }
    case Store::Quantized:
        return setQuantizedSyncProperty(setting, requestedExactValue(text),
                                        rec.*memberOf<std::optional<QuantizedValue>>(row));
    case Store::Timeout:
        return setQuantizedFloatSyncProperty(setting, text, rec.*memberOf<std::optional<QuantizedFloat>>(row));
    // A row with its own setter names no store and must not come this way.
    default:
        return ERR_INTERNAL_ERROR;
    }
}

// A refusal ends the call before the record is touched, since the record pointer is only used once
// refusal is 0.
int32_t setRow(const SyncOutRow& row, const TargetPart& Target, const TargetPart& SubTarget, const std::string& text)
{
    const SyncOutConnector connector = findSyncOutConnector(Target, SubTarget);
    return connector.refusal != 0 ? connector.refusal : setPtpSetting(row, connector, text);
}

// An empty frequency is shown as the text of the not-used value, whichever form was asked for.
// Otherwise the manipulator must go into the stream before the value, or the fraction form would
// have no effect.
std::string frequencyText(const std::optional<RationalScalar>& frequency, bool asRational)
{
    if (!frequency)
        return formatSyncValue(kSyncAnyCategory, kSyncNotUsedFloat);
    std::ostringstream text;
    if (asRational)
        text << rationalAsFraction;
    text << *frequency;
    return text.str();
}

int32_t getFrequency(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name, std::string& text)
{
    // The row matches by prefix, so longer names arrive here too. Only the two exact spellings, in
    // any letter case, are served; "FrequencyX" is refused.
    const bool asRational = ::strcasecmp(name.c_str(), "Frequency[asRational()]") == 0;
    if (!asRational && ::strcasecmp(name.c_str(), syncprop::Frequency) != 0)
        return ERR_COMMAND_INVALID;
    const SyncOutConnector connector = findSyncOutConnector(Target, SubTarget);
    // Only a bad board is an error when reading. For other refusals without a record, such as an
    // unknown connector, the text becomes the not-used value and the call succeeds.
    if (connector.refusal == ERR_BOARD_NO_NOT_VALID)
        return connector.refusal;
    text = frequencyText(connector.record != nullptr ? connector.record->Frequency : std::nullopt, asRational);
    return ERR_NONE;
}

} // namespace
} // namespace sync_out_detail

// Rows without a trace name store silently; the others open a trace scope that carries the row's
// handler name instead of this function's.
int32_t SyncOutFamily::setParts(const SyncOutRow& row, const TargetPart& Target, const TargetPart& SubTarget,
                                const std::string&, const std::string& value)
{
    using namespace sync_out_detail;
    if (row.set.trace == nullptr)
        return setRow(row, Target, SubTarget, value);
    // The scope is a named local so that it lives until setRow has returned; a temporary would end
    // before the work starts.
    auto qorinTraceScope = ::uni::log::makeTraceScope(3, 0, ::uni::log::SourceLocation {__FILE__, __LINE__, row.set.trace},
                                                      " std::string value = '{}',", value);
    return setRow(row, Target, SubTarget, value);
}

// Frequency is split off before the connector lookup because it treats refusals differently and
// has two text forms. For the remaining rows, member selects the field and words the category in
// which a code is turned into its name.
int32_t SyncOutFamily::getParts(const SyncOutRow& row, const TargetPart& Target, const TargetPart& SubTarget,
                                const std::string& name, std::string& text)
{
    using namespace sync_out_detail;
    if (row.show == Show::Frequency)
        return getFrequency(Target, SubTarget, name, text);
    const SyncOutConnector connector = findSyncOutConnector(Target, SubTarget);
    if (connector.refusal != 0)
        return connector.refusal;
    text = syncFieldText(*connector.record, row.member, &syncOutNameFromCode, static_cast<uint32_t>(row.words));
    return ERR_NONE;
}

int32_t SetTimingSyncOutFrequency_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                                      const std::string& value)
{
    QORIN_TRACE_SCOPE(3, " std::string name = '{}', std::string value = '{}',", name, value);
    // 13 is also the selector of the Frequency row in sync_out_rows.h; the two must stay equal so
    // that the result codes belong to this setting.
    constexpr SyncSettingCodes codes = syncSettingCodes(kSyncOutArea, 13);
    // The row matches by prefix for the sake of its getter, so the setter has to refuse the longer
    // names itself.
    if (::strcasecmp(name.c_str(), syncprop::Frequency) != 0)
        return ERR_COMMAND_INVALID;
    const SyncOutConnector connector = findSyncOutConnector(Target, SubTarget);
    if (connector.refusal != 0)
        return connector.refusal;
    const Prop::Property* property = findChildProperty(findConnectorModeNode(connector), syncprop::Frequency);
    if (property == nullptr)
        return codes.notUsed;
    const ValueVariant* unitText = prop_util::getAttribute(property, "Unit");
    if (unitText == nullptr)
        return ERR_INTERNAL_ERROR;
    const RationalScalar requested = RationalScalar::parse(value);
    const int32_t unit = unitCodeFromName(unitText->toString());
    // The kind is checked before the conversion: a value that is no frequency cannot be converted
    // to the property's unit.
    if (!requested.isValid() || !requested.hasKind(unit))
        return codes.notValid;
    const RationalScalar converted = requested.convertTo(unit);
    // A listed value is accepted at once; the limits count only for values outside the list. Both
    // compare in the property's unit, so a request in another unit of the same kind is judged by
    // its size and not its number.
    if (prop_util::findElementIndex(property->elements, ValueVariant(converted)) < 0) {
        switch (CheckProgLimits(converted, *property)) {
        case kLimitTooHigh:
            return codes.tooHigh;
        case kLimitTooLow:
            return codes.tooLow;
        case kLimitNoRange:
            // Neither listed nor covered by a range means the property cannot judge the value,
            // which is reported as an internal error and not as a bad request.
            return ERR_INTERNAL_ERROR;
        default:
            break;
        }
    }
    const std::shared_ptr<sync_out::IfSyncOutBackend> backend = connector.target.boardObject->getSyncOutBackend();
    if (!backend)
        return ERR_INTERNAL_ERROR;
    const RationalScalar actual = backend->calculateActualFrequency(property, converted);
    // The record takes the producible frequency before the hardware is programmed, so it keeps
    // that value even when setupFrequency fails.
    connector.record->Frequency = actual;
    if (!isDefaultsOnly(connector.target.board)) {
        const int32_t programmed = backend->setupFrequency(*connector.record, static_cast<int>(connector.syncInMode),
                                                           connector.target.connector, actual, property);
        logNonZero(qorinTraceScope, programmed);
        // Only results above zero count as failure; negative ones are logged and do not change the
        // answer.
        if (programmed > 0)
            return ERR_INTERNAL_ERROR;
    }
    // If 10 is requested and the backend can produce only 9, then 9 is stored and programmed and
    // the caller gets the adjusted code. That code thus means done, with another value.
    return actual != converted ? codes.adjusted : ERR_NONE;
}

int32_t SetContinuousOutput_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string&,
                                const std::string& value)
{
    using namespace sync_out_detail;
    QORIN_TRACE_SCOPE(3, " std::string value = '{}',", value);
    const SyncOutConnector connector = findSyncOutConnector(Target, SubTarget);
    if (connector.refusal != 0)
        return connector.refusal;
    // Takes the place of the mode's children when there is no mode node. The search then finds
    // nothing and the answer is notUsed, unlike setPtpSetting, which says notValid in that case.
    static const PropertyMap noProperties;
    const Prop::Property* modeNode = findConnectorModeNode(connector);
    const SyncSetting<Out> setting {modeNode != nullptr ? modeNode->getChildren() : noProperties,
                                    *connector.record,
                                    syncprop::ContinuousOutput,
                                    syncSettingCodes(kSyncOutArea, 14),
                                    &readSyncOutField,
                                    &applySyncOutFieldDefault};
    // The record changes only when this gives ERR_NONE, so a refused value never reaches the
    // backend below.
    const int32_t stored =
        setListedSyncValue(setting, &Out::ContinuousOutput, &syncOutCodeFromName, category::ContinuousOutput, value);
    if (stored != ERR_NONE || isDefaultsOnly(connector.target.board))
        return stored;
    const std::shared_ptr<sync_out::IfSyncOutBackend> backend = connector.target.boardObject->getSyncOutBackend();
    if (!backend)
        return ERR_INTERNAL_ERROR;
    // The value is already stored at this point, so a backend error is returned while the record
    // keeps the new setting.
    return backend->setupContinuousOut(*connector.record, static_cast<int>(connector.syncInMode),
                                       connector.target.connector);
}
