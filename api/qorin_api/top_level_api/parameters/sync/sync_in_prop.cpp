#include "qorin_api/top_level_api/parameters/sync/sync_in_prop.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/sync/sync_default_settings.h"
#include "qorin_api/top_level_api/parameters/sync/sync_fields.h"
#include "qorin_api/top_level_api/parameters/sync/sync_in_frame.h"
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

using Store = SyncInFamily::Store;

template <class T>
T In::*memberOf(const SyncInRow& row)
{
    return std::get<T In::*>(row.member);
}

int32_t setSetting(const SyncInRow& row, In& rec, const PropertyMap& mode, const std::string& text)
{
    const auto category = static_cast<uint32_t>(row.words);
    const SyncSetting<In> setting {
        mode, rec, row.nodeName(), syncSettingCodes(kSyncInArea, row.selector), &readSyncInField,
        &applySyncInFieldDefault};
    switch (row.store) {
    case Store::Named:
        return setNamedSyncValue(setting, memberOf<uint32_t>(row), &syncInCodeFromName, category, text);
    case Store::Listed:
        return setListedSyncValue(setting, memberOf<uint32_t>(row), &syncInCodeFromName, category, text);
    case Store::Exact:
        return setExactSyncValue(setting, rec.*memberOf<std::optional<QuantizedValue>>(row), text);
    case Store::Quantized:
        return setQuantizedSyncProperty(setting, requestedExactValue(text),
                                        rec.*memberOf<std::optional<QuantizedValue>>(row));
    case Store::Float: {
        float value = std::numeric_limits<float>::quiet_NaN();
        parseFloatText(text, &value, value);
        return setFloatSyncProperty(setting, value, rec.*memberOf<float>(row));
    }
    case Store::PlainFloat:
        return setPlainFloatSyncValue(setting, rec.*memberOf<float>(row), text);
    case Store::Timeout:
        return setQuantizedFloatSyncProperty(setting, text, rec.*memberOf<std::optional<QuantizedFloat>>(row));
    case Store::None:
        break;
    }
    return ERR_INTERNAL_ERROR;
}

} // namespace
} // namespace sync_in_detail

int32_t SyncInFamily::set(const SyncInRow& row, int32_t board, int32_t, const std::string& text)
{
    using namespace sync_in_detail;
    In* rec = GetBoardSyncSettings(board);
    if (rec == nullptr)
        return ERR_BOARD_NO_NOT_VALID;
    return setSetting(row, *rec, acqPropertyAttributes(board, rec->mode), text);
}

int32_t SyncInFamily::get(const SyncInRow& row, int32_t board, int32_t, const std::string&, std::string& out)
{
    using namespace sync_in_detail;
    const In* rec = GetBoardSyncSettings(board);
    if (rec == nullptr)
        return ERR_BOARD_NO_NOT_VALID;
    out = syncFieldText(*rec, row.member, &syncInNameFromCode, static_cast<uint32_t>(row.words));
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
