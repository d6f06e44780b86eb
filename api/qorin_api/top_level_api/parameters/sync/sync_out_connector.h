#pragma once

// The first step of every sync-out text handler: the connector record and what stands around
// it.

#include "qorin_api/low_level_api/sync_settings.h"
#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/top_level_api/parameters/sync/sync_records.h"

#include <cstdint>
#include <string>

struct SyncOutConnector {
    int32_t refusal = 0; // ERR_BOARD_NO_NOT_VALID or ERR_TARGET_UNKNOWN; then nothing else is set
    SyncOutTarget target;
    BOARD_ACQUISITION_SYNC_OUT_PROP* record = nullptr;
    uint32_t syncInMode = 0;
};

SyncOutConnector findSyncOutConnector(const TargetPart& Target, const TargetPart& SubTarget);

// The node of the connector's current sync-out mode below the board's current sync-in mode,
// the connector as the target spells it; null when a level is missing. A sync-in mode that
// "SyncIn" does not hold raises std::out_of_range.
const Prop::Property* findConnectorModeNode(const SyncOutConnector& connector);

// "BNC", "AUX" or "RJ45" for those names in any letter case; "" for any other text.
std::string canonicalConnectorName(const std::string& connector);
