/*
 * Switches a sync-out connector to another mode and gives the connectors of a board their default
 * modes. A switch first proves that the connector offers the mode, then resets the record and
 * refills it in layers: field defaults, the sync-in DefaultSettings, the mode's own
 * DefaultSettings, and last the backend's implied settings. Later layers write over earlier ones,
 * so their order decides the final values. The defaults routine sends each mode through the text
 * interface and then checks the record to see whether the switch took hold.
 */
#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/defaults_only.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/sync/sync_default_settings.h"
#include "qorin_api/top_level_api/parameters/sync/sync_fields.h"
#include "qorin_api/top_level_api/parameters/sync/sync_in_prop.h"
#include "qorin_api/top_level_api/parameters/sync/sync_out_connector.h"
#include "qorin_api/top_level_api/parameters/sync/sync_out_prop.h"
#include "qorin_api/top_level_api/parameters/sync/sync_tree.h"
#include "qorin_api/top_level_api/parameters/sync_props/sync_name_table.h"
#include "qorin_api/top_level_api/parameters/sync_props/sync_values.h"
#include "qorin_api/units/result_merge.h"
#include "qorin_api/top_level_api/PropertyXML/sync_property_names.h"

#include <exception>

namespace sync_out_mode_detail {
namespace {

// Protocol and DelayRequestInterval are not among them: they follow the reference lists
// (Profile comes first) and the DefaultSettings.
constexpr const char* kDefaultOrder[] = {
    syncprop::Profile,
    syncprop::Frequency,
    syncprop::ContinuousOutput,
    syncprop::DelayMechanism,
    syncprop::IPMode,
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
    syncprop::AnnounceReceiptTimeout,
    syncprop::TwoStepEnable,
    syncprop::FollowUpInfo,
    syncprop::PTPDestinationMac,
};

// Board 0 and "AUX" give "BoardID0/AcqProp/SyncSettings/SyncIn/SyncOut/AUX"; the connector must
// stay the last segment, because resolveSyncOutTarget takes it from there.
std::string connectorTarget(int board, const char* connector)
{
    return "BoardID" + std::to_string(board) + "/AcqProp/SyncSettings/SyncIn/SyncOut/" + connector;
}

} // namespace
} // namespace sync_out_mode_detail

int32_t SetTimingSyncOutMode_Str(const TargetPart& Target, const TargetPart& SubTarget, const std::string&,
                                 const std::string& value)
{
    using namespace sync_out_mode_detail;
    QORIN_TRACE_SCOPE(3, " std::string value = '{}',", value);
    const SyncOutConnector connector = findSyncOutConnector(Target, SubTarget);
    if (connector.refusal != 0)
        return connector.refusal;
    const int board = connector.target.board;
    // What a connector offers depends on the sync-in mode, so the lookup starts from the node of
    // that mode and then goes down to the connector.
    const Prop::Property* offered =
        findSyncOutConnectorNode(acqPropertyAttributes(board, connector.syncInMode), connector.target.connector);
    // The text is turned into a code and back into a name, so the node is searched by the table's
    // spelling and not by the caller's.
    const uint32_t code = syncOutCodeFromName(value.c_str(), sync_out_category::Mode);
    const Prop::Property* modeNode = findChildProperty(offered, syncOutNameFromCode(code, sync_out_category::Mode));
    if (modeNode == nullptr)
        return ERROR_SYNC_OUT_MODE_NOT_VALID;

    BOARD_ACQUISITION_SYNC_OUT_PROP& rec = *connector.record;
    // Nothing has been written up to here, so a refusal above leaves the old mode and its settings
    // whole. From here on there is no way back: later failures are reported but the new mode
    // stays.
    rec.mode = code;
    const std::shared_ptr<sync_out::IfSyncOutBackend> backend = connector.target.boardObject->getSyncOutBackend();
    resetSyncOutConnector(rec);
    bool passCutShort = false;
    try {
        // The names are applied one by one in the order of kDefaultOrder, on a record that has
        // just been reset, so no value of the previous mode mixes with the new defaults.
        const ApplySyncOutModeFieldDefault applyDefault(backend);
        for (const char* name : kDefaultOrder)
            applyDefault(modeNode->getChildren(), rec, name);
    } catch (const std::exception& failure) {
        // An exception ends only this pass. The names after the failing one get no default here,
        // while the DefaultSettings and the backend step below still run.
        QORIN_LOG_ERROR("the defaults of the mode stopped: {}", failure.what());
        passCutShort = true;
    }

    // This must run before the path is built, since the path names both the sync-in mode and the
    // sync-out mode as they stand after these settings.
    const int32_t syncInSettings = applyCurrentSyncInDefaultSettings(board);
    logNonZero(qorinTraceScope, syncInSettings);
    // The lists may have moved either mode: the paths take what is stored now.
    const std::string path = std::string("//AcquisitionProperties/AcqProp/SyncSettings/SyncIn/Mode[@Mode='") +
                             timeSourceName(connector.target.record->m_sync_settings.SyncIn.mode) + "']/SyncOut/" +
                             canonicalConnectorName(connector.target.connector) + "/Mode[@Mode='" +
                             SyncOutModeName(rec.mode) + "']/DefaultSettings/Setting";
    // Applied after the sync-in list, so where both lists set the same field the connector's own
    // mode has the last word.
    const int32_t syncOutSettings = applySyncDefaultSettings(board, path);
    logNonZero(qorinTraceScope, syncOutSettings);

    // Both list results are merged so that a problem in the first list does not keep the second
    // from being applied.
    int32_t result = combineResult(syncInSettings, syncOutSettings);
    // A missing backend replaces the merged result instead of joining it. With defaults only, the
    // record is complete at this point and the backend is left alone.
    if (!backend)
        result = ERR_INTERNAL_ERROR;
    else if (!isDefaultsOnly(board))
        result = combineResult(result, backend->updateImplicitSettings(
                                           rec, static_cast<int>(connector.target.record->m_sync_settings.SyncIn.mode),
                                           connector.target.connector));
    // The cut-short pass is merged in last, so it is reported even when every later step
    // succeeded.
    return passCutShort ? combineResult(result, ERR_INTERNAL_ERROR) : result;
}

void SetSyncOutDefaults(int nBoardNo)
{
    using namespace sync_out_mode_detail;
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {},", nBoardNo);
    const BOARD_ACQUISITION_SYNC_IN_PROP* syncIn = GetBoardSyncSettings(nBoardNo);
    const Prop::Property* syncOut =
        syncIn != nullptr ? acqPropertyAttribute(nBoardNo, syncIn->mode, "SyncOut") : nullptr;
    // Covers a board without a device record as well as a sync-in mode without the attribute. Past
    // this point the record exists, which is why the connector lookup below can be dereferenced
    // for these three names.
    if (syncOut == nullptr)
        return;
    for (const char* name : {"AUX", "RJ45", "BNC"}) {
        BOARD_ACQUISITION_SYNC_OUT_PROP& rec = *GetSyncOutConnectorByName(nBoardNo, name);
        if (const Prop::Property* offered = findChildProperty(syncOut, name)) {
            const ValueVariant* mode = prop_util::getAttribute(offered, "Default");
            const std::string wanted = mode != nullptr ? mode->toString() : std::string();
            // Going through the text interface runs the full mode switch, including its resets and
            // DefaultSettings, instead of just storing a code.
            const int32_t result = InternalSetParamStruct_str(connectorTarget(nBoardNo, name), syncprop::Mode, wanted);
            // Both tests are needed: the result tells a refused mode, the stored code tells
            // whether the switch arrived at all. Another nonzero result, such as a missing
            // backend, does not undo a mode that is already in the record.
            if (result != ERROR_SYNC_OUT_MODE_NOT_VALID &&
                rec.mode == syncOutCodeFromName(wanted.c_str(), sync_out_category::Mode))
                continue;
            // Refused: the connector must not keep the previous mode's settings.
            QORIN_LOG_ERROR("{}: default mode '{}' refused ({})", name, wanted, LookupErrorConstantText(result));
        }
        // Reached for a connector that is not offered and for one whose default was refused; both
        // end in the same unused state.
        rec.mode = kSyncNotUsed;
        resetSyncOutConnector(rec);
    }
}
