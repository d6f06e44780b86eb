#include "qorin_api/top_level_api/parameters/sync/sync_out_connector.h"

#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/sync/sync_tree.h"
#include "qorin_api/top_level_api/parameters/sync_props/sync_name_table.h"

#include <strings.h>

SyncOutConnector findSyncOutConnector(const TargetPart& Target, const TargetPart& SubTarget)
{
    SyncOutConnector connector;
    connector.target = resolveSyncOutTarget(Target, SubTarget);
    if (connector.target.record == nullptr) {
        connector.refusal = ERR_BOARD_NO_NOT_VALID;
        return connector;
    }
    connector.record = GetSyncOutConnectorByName(connector.target.board, connector.target.connector);
    if (connector.record == nullptr) {
        connector.refusal = ERR_TARGET_UNKNOWN;
        return connector;
    }
    connector.syncInMode = connector.target.record->m_sync_settings.SyncIn.mode;
    return connector;
}

const Prop::Property* findConnectorModeNode(const SyncOutConnector& connector)
{
    return findSyncOutModeNode(acqPropertyAttributes(connector.target.board, connector.syncInMode),
                               connector.target.connector,
                               syncOutNameFromCode(connector.record->mode, sync_out_category::Mode));
}

std::string canonicalConnectorName(const std::string& connector)
{
    for (const char* name : {"BNC", "AUX", "RJ45"})
        if (::strcasecmp(connector.c_str(), name) == 0)
            return name;
    return {};
}
