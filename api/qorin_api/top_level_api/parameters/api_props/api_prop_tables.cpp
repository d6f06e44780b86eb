#include "qorin_api/top_level_api/parameters/api_props/api_prop_tables.h"

#include "qorin_api/top_level_api/parameters/api_props/api_config_props.h"
#include "qorin_api/top_level_api/parameters/api_props/api_info_props.h"
#include "qorin_api/top_level_api/parameters/acq/acq_prop_tables.h"
#include "qorin_api/top_level_api/parameters/sync/sync_prop_tables.h"

void registerApiPropTables()
{
    setPropHandlerTable(23, apiInfoPropTable());
    setPropHandlerTable(24, driverSysPropTable());
    setPropHandlerTable(25, systemCountPropTable());
    setPropHandlerTable(27, apiConfigPropTable());
    registerSyncPropTables();
    registerAcqPropTables();
}
