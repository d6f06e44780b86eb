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

// Named: code with reference; Float: float with reference; Quantized: exact with reference.
enum class Setting { Mode, Frequency, ContinuousOutput, Named, Float, Quantized, Timeout };

struct Row {
    const char* name; // the setting in the property document and the record
    Setting setting;
    uint32_t category;                          // of a code field
    int32_t number;                             // in the result codes
    std::optional<SyncFieldMember<Out>> member; // none for Frequency
};

const std::array<Row, kSyncOutItems> kRows {{
    {syncitem::mode, Setting::Mode, category::Mode, 12, &Out::mode},
    {syncprop::Frequency, Setting::Frequency, 0, 13, std::nullopt},
    {syncprop::ContinuousOutput, Setting::ContinuousOutput, category::ContinuousOutput, 14, &Out::ContinuousOutput},
    {syncprop::Protocol, Setting::Named, category::Protocol, 15, &Out::Protocol},
    {syncprop::DelayMechanism, Setting::Named, category::DelayMechanism, 16, &Out::DelayMechanism},
    {syncprop::Profile, Setting::Named, category::Profile, 17, &Out::Profile},
    {syncprop::IPMode, Setting::Named, category::IPMode, 18, &Out::IPMode},
    {syncprop::majorSdoId, Setting::Float, 0, 19, &Out::majorSdoId},
    {syncprop::minorSdoId, Setting::Float, 0, 20, &Out::minorSdoId},
    {syncprop::DomainNumber, Setting::Float, 0, 21, &Out::DomainNumber},
    {syncprop::Priority1, Setting::Float, 0, 22, &Out::Priority1},
    {syncprop::Priority2, Setting::Float, 0, 23, &Out::Priority2},
    {syncprop::FixedOffset, Setting::Quantized, 0, 24, &Out::FixedOffset},
    {syncprop::TimeScale, Setting::Named, category::TimeScale, 26, &Out::TimeScale},
    {syncprop::UTCOffsetValid, Setting::Named, category::UTCOffsetValid, 27, &Out::UTCOffsetValid},
    {syncprop::UTCOffset, Setting::Quantized, 0, 28, &Out::UTCOffset},
    {syncprop::AnnounceInterval, Setting::Named, category::AnnounceInterval, 29, &Out::AnnounceInterval},
    {syncprop::SyncInterval, Setting::Named, category::SyncInterval, 30, &Out::SyncInterval},
    {syncprop::DelayRequestInterval, Setting::Named, category::DelayRequestInterval, 31, &Out::DelayRequestInterval},
    {syncprop::AnnounceReceiptTimeout, Setting::Timeout, 0, 25, &Out::AnnounceReceiptTimeout},
    {syncprop::TwoStepEnable, Setting::Named, category::TwoStepEnable, 32, &Out::TwoStepEnable},
    {syncprop::FollowUpInfo, Setting::Named, category::FollowUpInfo, 33, &Out::FollowUpInfo},
    {syncprop::PTPDestinationMac, Setting::Named, category::PTPDestinationMac, 34, &Out::PTPDestinationMac},
}};

constexpr size_t kProtocolRow = 3;
constexpr size_t kDelayMechanismRow = 4;

SyncSettingCodes codesOf(const Row& row)
{
    return syncSettingCodes(kSyncOutArea, row.number);
}

template <class T>
T Out::*memberOf(const Row& row)
{
    return std::get<T Out::*>(*row.member);
}

// Rows 3 to 22 against the connector's current mode node.
int32_t setPtpSetting(const Row& row, const SyncOutConnector& connector, const std::string& text)
{
    const Prop::Property* modeNode = findConnectorModeNode(connector);
    if (modeNode == nullptr)
        return codesOf(row).notValid;
    Out& rec = *connector.record;
    const SyncSetting<Out> setting {modeNode->getChildren(),  rec, row.name, codesOf(row), &readSyncOutField,
                                    &applySyncOutFieldDefault};
    switch (row.setting) {
    case Setting::Named:
        return setNamedSyncValue(setting, memberOf<uint32_t>(row), &syncOutCodeFromName, row.category, text);
    case Setting::Float: {
        float value = std::numeric_limits<float>::quiet_NaN();
        parseFloatText(text, &value, value);
        return setFloatSyncProperty(setting, value, rec.*memberOf<float>(row));
    }
    case Setting::Quantized:
        return setQuantizedSyncProperty(setting, requestedExactValue(text),
                                        rec.*memberOf<std::optional<QuantizedValue>>(row));
    case Setting::Timeout:
        return setQuantizedFloatSyncProperty(setting, text, rec.*memberOf<std::optional<QuantizedFloat>>(row));
    default:
        return ERR_INTERNAL_ERROR;
    }
}

int32_t setRow(size_t row, const TargetPart& Target, const TargetPart& SubTarget, const std::string& text)
{
    const SyncOutConnector connector = findSyncOutConnector(Target, SubTarget);
    return connector.refusal != 0 ? connector.refusal : setPtpSetting(kRows.at(row), connector, text);
}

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
    const bool asRational = ::strcasecmp(name.c_str(), "Frequency[asRational()]") == 0;
    if (!asRational && ::strcasecmp(name.c_str(), syncprop::Frequency) != 0)
        return ERR_COMMAND_INVALID;
    const SyncOutConnector connector = findSyncOutConnector(Target, SubTarget);
    if (connector.refusal == ERR_BOARD_NO_NOT_VALID)
        return connector.refusal;
    text = frequencyText(connector.record != nullptr ? connector.record->Frequency : std::nullopt, asRational);
    return ERR_NONE;
}

} // namespace
} // namespace sync_out_detail

int32_t setSyncOutItem(size_t row, const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                       const std::string& value)
{
    using namespace sync_out_detail;
    switch (kRows.at(row).setting) {
    case Setting::Mode:
        return SetTimingSyncOutMode_Str(Target, SubTarget, name, value);
    case Setting::Frequency:
        return SetTimingSyncOutFrequency_Str(Target, SubTarget, name, value);
    case Setting::ContinuousOutput:
        return SetContinuousOutput_Str(Target, SubTarget, name, value);
    default:
        return setRow(row, Target, SubTarget, value);
    }
}

int32_t getSyncOutItem(size_t row, const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                       std::string& text)
{
    using namespace sync_out_detail;
    const Row& entry = kRows.at(row);
    if (!entry.member)
        return getFrequency(Target, SubTarget, name, text);
    const SyncOutConnector connector = findSyncOutConnector(Target, SubTarget);
    if (connector.refusal != 0)
        return connector.refusal;
    text = syncFieldText(*connector.record, *entry.member, &syncOutNameFromCode, entry.category);
    return ERR_NONE;
}

int32_t SetTimingSyncOutFrequency_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string& name,
                                      const std::string& value)
{
    QORIN_TRACE_SCOPE(3, " std::string name = '{}', std::string value = '{}',", name, value);
    constexpr SyncSettingCodes codes = syncSettingCodes(kSyncOutArea, 13);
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
    if (!requested.isValid() || !requested.hasKind(unit))
        return codes.notValid;
    const RationalScalar converted = requested.convertTo(unit);
    if (prop_util::findElementIndex(property->elements, ValueVariant(converted)) < 0) {
        switch (CheckProgLimits(converted, *property)) {
        case kLimitTooHigh:
            return codes.tooHigh;
        case kLimitTooLow:
            return codes.tooLow;
        case kLimitNoRange:
            return ERR_INTERNAL_ERROR;
        default:
            break;
        }
    }
    const std::shared_ptr<sync_out::IfSyncOutBackend> backend = connector.target.boardObject->getSyncOutBackend();
    if (!backend)
        return ERR_INTERNAL_ERROR;
    const RationalScalar actual = backend->calculateActualFrequency(property, converted);
    connector.record->Frequency = actual;
    if (!isDefaultsOnly(connector.target.board)) {
        const int32_t programmed = backend->setupFrequency(*connector.record, static_cast<int>(connector.syncInMode),
                                                           connector.target.connector, actual, property);
        logNonZero(qorinTraceScope, programmed);
        if (programmed > 0)
            return ERR_INTERNAL_ERROR;
    }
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
    static const PropertyMap noProperties;
    const Prop::Property* modeNode = findConnectorModeNode(connector);
    const Row& row = kRows[2];
    const SyncSetting<Out> setting {modeNode != nullptr ? modeNode->getChildren() : noProperties,
                                    *connector.record,
                                    row.name,
                                    codesOf(row),
                                    &readSyncOutField,
                                    &applySyncOutFieldDefault};
    const int32_t stored =
        setListedSyncValue(setting, &Out::ContinuousOutput, &syncOutCodeFromName, row.category, value);
    if (stored != ERR_NONE || isDefaultsOnly(connector.target.board))
        return stored;
    const std::shared_ptr<sync_out::IfSyncOutBackend> backend = connector.target.boardObject->getSyncOutBackend();
    if (!backend)
        return ERR_INTERNAL_ERROR;
    return backend->setupContinuousOut(*connector.record, static_cast<int>(connector.syncInMode),
                                       connector.target.connector);
}

int32_t SetProtocol_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string&,
                        const std::string& value)
{
    using namespace sync_out_detail;
    QORIN_TRACE_SCOPE(3, " std::string value = '{}',", value);
    return setRow(kProtocolRow, Target, SubTarget, value);
}

int32_t SetDelayMechanism_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string&,
                              const std::string& value)
{
    using namespace sync_out_detail;
    QORIN_TRACE_SCOPE(3, " std::string value = '{}',", value);
    return setRow(kDelayMechanismRow, Target, SubTarget, value);
}
