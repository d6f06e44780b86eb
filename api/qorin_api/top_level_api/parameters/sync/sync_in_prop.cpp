#include "qorin_api/top_level_api/parameters/sync/sync_in_prop.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/sync/sync_default_settings.h"
#include "qorin_api/top_level_api/parameters/sync/sync_fields.h"
#include "qorin_api/top_level_api/parameters/sync/sync_out_prop.h"
#include "qorin_api/top_level_api/parameters/sync/sync_records.h"
#include "qorin_api/top_level_api/parameters/sync/sync_setting_patterns.h"
#include "qorin_api/top_level_api/parameters/sync/sync_tree.h"
#include "qorin_api/top_level_api/parameters/sync_props/sync_name_table.h"
#include "qorin_api/top_level_api/parameters/sync_props/sync_values.h"
#include "qorin_api/units/result_merge.h"
#include "qorin_api/top_level_api/PropertyXML/sync_property_names.h"

#include <array>
#include <cmath>
#include <exception>
#include <limits>

namespace sync_in_detail {
namespace {

using In = BOARD_ACQUISITION_SYNC_IN_PROP;
namespace category = sync_in_category;

// The setting patterns: Named with reference, Listed without, Exact without reference,
// Quantized exact with reference, Float with reference, PlainFloat without, Timeout.
enum class Pattern { Mode, Named, Listed, Exact, Quantized, Float, PlainFloat, Timeout };

struct Row {
    const char* name; // the setting in the property document and the record
    Pattern pattern;
    uint32_t category; // of a code field
    int32_t number;    // in the result codes
    SyncFieldMember<In> member;
};

const std::array<Row, kSyncInItems> kRows {{
    {syncitem::mode, Pattern::Mode, category::Mode, 12, &In::mode},
    {syncprop::CorrectionLimit, Pattern::Exact, 0, 13, &In::CorrectionLimit},
    {syncprop::Protocol, Pattern::Named, category::Protocol, 14, &In::Protocol},
    {syncprop::DelayMechanism, Pattern::Named, category::DelayMechanism, 15, &In::DelayMechanism},
    {syncprop::IPMode, Pattern::Named, category::IPMode, 16, &In::IPMode},
    {syncprop::IRIGFormat, Pattern::Listed, category::IRIGFormat, 17, &In::IRIGFormat},
    {syncprop::InvertedInput, Pattern::Listed, category::InvertedInput, 18, &In::InvertedInput},
    {syncprop::CableLengthCompensation, Pattern::Exact, 0, 19, &In::CableLengthCompensation},
    {syncprop::PropCoeff, Pattern::PlainFloat, 0, 20, &In::PropCoeff},
    {syncprop::IntCoeff, Pattern::PlainFloat, 0, 21, &In::IntCoeff},
    {syncprop::ControlValue, Pattern::PlainFloat, 0, 22, &In::ControlValue},
    {syncprop::majorSdoId, Pattern::Float, 0, 23, &In::majorSdoId},
    {syncprop::minorSdoId, Pattern::Float, 0, 24, &In::minorSdoId},
    {syncprop::DomainNumber, Pattern::Float, 0, 25, &In::DomainNumber},
    {syncprop::Priority1, Pattern::Float, 0, 26, &In::Priority1},
    {syncprop::Priority2, Pattern::Float, 0, 27, &In::Priority2},
    {syncprop::FixedOffset, Pattern::Quantized, 0, 28, &In::FixedOffset},
    {syncprop::TimeScale, Pattern::Named, category::TimeScale, 29, &In::TimeScale},
    {syncprop::UTCOffsetValid, Pattern::Named, category::UTCOffsetValid, 30, &In::UTCOffsetValid},
    {syncprop::UTCOffset, Pattern::Quantized, 0, 31, &In::UTCOffset},
    {syncprop::AnnounceInterval, Pattern::Named, category::AnnounceInterval, 32, &In::AnnounceInterval},
    {syncprop::SyncInterval, Pattern::Named, category::SyncInterval, 33, &In::SyncInterval},
    {syncprop::DelayRequestInterval, Pattern::Named, category::DelayRequestInterval, 34, &In::DelayRequestInterval},
    {syncprop::AnnounceReceiptTimeout, Pattern::Timeout, 0, 35, &In::AnnounceReceiptTimeout},
    {syncprop::TwoStepEnable, Pattern::Named, category::TwoStepEnable, 36, &In::TwoStepEnable},
    {syncprop::Profile, Pattern::Named, category::Profile, 37, &In::Profile},
    {syncprop::FollowUpInfo, Pattern::Named, category::FollowUpInfo, 38, &In::FollowUpInfo},
    {syncprop::PTPDestinationMac, Pattern::Named, category::PTPDestinationMac, 39, &In::PTPDestinationMac},
}};

// The order in which a mode switch takes the mode's defaults: Profile first, so that the
// variants it selects are in place before the others.
constexpr const char* kDefaultOrder[] = {
    syncprop::Profile,
    syncprop::CorrectionLimit,
    syncprop::Protocol,
    syncprop::DelayMechanism,
    syncprop::IPMode,
    syncprop::IRIGFormat,
    syncprop::InvertedInput,
    syncprop::CableLengthCompensation,
    syncprop::PropCoeff,
    syncprop::IntCoeff,
    syncprop::ControlValue,
    syncprop::majorSdoId,
    syncprop::minorSdoId,
    syncprop::DomainNumber,
    syncprop::Priority1,
    syncprop::Priority2,
    syncprop::FixedOffset,
    syncprop::TimeScale,
    syncprop::UTCOffsetValid,
    syncprop::UTCOffset,
    syncprop::AnnounceInterval,
    syncprop::SyncInterval,
    syncprop::DelayRequestInterval,
    syncprop::AnnounceReceiptTimeout,
    syncprop::TwoStepEnable,
    syncprop::FollowUpInfo,
    syncprop::PTPDestinationMac,
};

template <class T>
T In::*memberOf(const Row& row)
{
    return std::get<T In::*>(row.member);
}

int32_t setSetting(const Row& row, In& rec, const PropertyMap& mode, const std::string& text)
{
    const SyncSetting<In> setting {
        mode, rec, row.name, syncSettingCodes(kSyncInArea, row.number), &readSyncInField, &applySyncInFieldDefault};
    switch (row.pattern) {
    case Pattern::Named:
        return setNamedSyncValue(setting, memberOf<uint32_t>(row), &syncInCodeFromName, row.category, text);
    case Pattern::Listed:
        return setListedSyncValue(setting, memberOf<uint32_t>(row), &syncInCodeFromName, row.category, text);
    case Pattern::Exact:
        return setExactSyncValue(setting, rec.*memberOf<std::optional<QuantizedValue>>(row), text);
    case Pattern::Quantized:
        return setQuantizedSyncProperty(setting, requestedExactValue(text),
                                        rec.*memberOf<std::optional<QuantizedValue>>(row));
    case Pattern::Float: {
        float value = std::numeric_limits<float>::quiet_NaN();
        parseFloatText(text, &value, value);
        return setFloatSyncProperty(setting, value, rec.*memberOf<float>(row));
    }
    case Pattern::PlainFloat:
        return setPlainFloatSyncValue(setting, rec.*memberOf<float>(row), text);
    case Pattern::Timeout:
        return setQuantizedFloatSyncProperty(setting, text, rec.*memberOf<std::optional<QuantizedFloat>>(row));
    case Pattern::Mode:
        break;
    }
    return ERR_INTERNAL_ERROR;
}

} // namespace
} // namespace sync_in_detail

int32_t setSyncInItem(size_t row, int32_t nBoardNo, const std::string& value)
{
    using namespace sync_in_detail;
    const Row& entry = kRows.at(row);
    if (entry.pattern == Pattern::Mode)
        return SetTimingSyncInMode_Str(nBoardNo, 0, value);
    In* rec = GetBoardSyncSettings(nBoardNo);
    if (rec == nullptr)
        return ERR_BOARD_NO_NOT_VALID;
    return setSetting(entry, *rec, acqPropertyAttributes(nBoardNo, rec->mode), value);
}

int32_t getSyncInItem(size_t row, int32_t nBoardNo, std::string& text)
{
    using namespace sync_in_detail;
    const Row& entry = kRows.at(row);
    const In* rec = GetBoardSyncSettings(nBoardNo);
    if (rec == nullptr)
        return ERR_BOARD_NO_NOT_VALID;
    text = syncFieldText(*rec, entry.member, &syncInNameFromCode, entry.category);
    return ERR_NONE;
}

int32_t SetTimingSyncInMode_Str(int32_t nBoardNo, int32_t, const std::string& value)
{
    using namespace sync_in_detail;
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, const char* pcVal = '{}',", nBoardNo, value);
    Prop::Property* syncIn = findAcqPropNode(nBoardNo);
    if (syncIn == nullptr)
        return WARNING_SYNC_IN_MODE_NOT_USED;
    const uint32_t code = syncInCodeFromName(value.c_str(), category::Mode);
    const auto node = syncIn->getChildren().find(syncInNameFromCode(code, category::Mode));
    In* rec = GetBoardSyncSettings(nBoardNo);
    if (node == syncIn->getChildren().end())
        return ERROR_SYNC_IN_MODE_NOT_VALID;
    if (rec == nullptr)
        return ERR_BOARD_NO_NOT_VALID;

    const uint32_t previous = rec->mode;
    rec->mode = code;
    const PropertyMap& mode = node->second.getChildren();
    resetSyncInSettings(*rec);
    bool passCutShort = false;
    try {
        for (const char* name : kDefaultOrder)
            applyModeFieldDefault(mode, *rec, name);
    } catch (const std::exception& failure) {
        QORIN_LOG_ERROR("the defaults of the mode stopped: {}", failure.what());
        passCutShort = true;
    }
    const int32_t result = applySyncInDefaultSettings(nBoardNo, code);
    logNonZero(qorinTraceScope, result);
    if (code != previous)
        SetSyncOutDefaults(nBoardNo);
    return passCutShort ? combineResult(result, ERR_INTERNAL_ERROR) : result;
}

void SetSyncInDefault(int nBoardNo)
{
    using namespace sync_in_detail;
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {},", nBoardNo);
    if (const Prop::Property* syncIn = findAcqPropNode(nBoardNo)) {
        const ValueVariant* mode = prop_util::getAttribute(syncIn, "Default");
        logNonZero(qorinTraceScope,
                   InternalSetParamStruct_str("BoardID" + std::to_string(nBoardNo) + "/AcqProp/SyncSettings/SyncIn",
                                              syncprop::Mode, mode != nullptr ? mode->toString() : std::string()));
        return;
    }
    if (In* rec = GetBoardSyncSettings(nBoardNo)) {
        rec->mode = kSyncNotUsed;
        resetSyncInSettings(*rec);
    }
}

int32_t applySyncInDefaultSettings(int nBoardNo, uint32_t mode)
{
    return applySyncDefaultSettings(nBoardNo,
                                    std::string("//AcquisitionProperties/AcqProp/SyncSettings/SyncIn/Mode[@Mode='") +
                                        timeSourceName(mode) + "']/DefaultSettings/Setting");
}

int32_t applyCurrentSyncInDefaultSettings(int nBoardNo)
{
    using namespace sync_in_detail;
    const In* rec = GetBoardSyncSettings(nBoardNo);
    return rec != nullptr ? applySyncInDefaultSettings(nBoardNo, rec->mode) : ERR_BOARD_NO_NOT_VALID;
}
