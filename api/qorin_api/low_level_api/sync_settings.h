#pragma once

#include "qorin_api/units/rational_scalar.h"

#include <cstdint>
#include <optional>

// The synchronisation settings a board keeps in its device record: where it takes its time
// from (sync in) and what its three sync-out connectors emit. The sync connector properties
// (top_level_api/parameters/sync/) write them; the sync-out backends, the timing updaters and the timing
// simulation read them. Code fields hold the value's index within its category of the sync
// name tables, or PARAM_NOT_USED (0x7FFFFC00) whole; float fields use 2147482624.0 (the same
// code as a float) for not used; optional fields are empty when not used. A new record is all
// zero: mode 0 ("Disable"), code fields 0, optionals empty.

// The sync-in modes, the values of `BOARD_ACQUISITION_SYNC_IN_PROP::mode`.
enum class TimeSourceName : int32_t { Disable = 0, GPS = 1, PTP = 2, IRIG = 3, PPS = 4, VCXO = 5 };

// Where the board takes its time from, with the PTP, IRIG and control-loop options.
struct BOARD_ACQUISITION_SYNC_IN_PROP {
    uint32_t mode = 0;
    std::optional<QuantizedValue> CorrectionLimit;
    uint32_t Protocol = 0;
    uint32_t DelayMechanism = 0;
    uint32_t IPMode = 0;
    uint32_t IRIGFormat = 0;
    uint32_t InvertedInput = 0;
    std::optional<QuantizedValue> CableLengthCompensation;
    float PropCoeff = 0.0F;
    float IntCoeff = 0.0F;
    float ControlValue = 0.0F;
    float majorSdoId = 0.0F;
    float minorSdoId = 0.0F;
    float DomainNumber = 0.0F;
    float Priority1 = 0.0F;
    float Priority2 = 0.0F;
    std::optional<QuantizedValue> FixedOffset;
    uint32_t TimeScale = 0;
    uint32_t UTCOffsetValid = 0;
    std::optional<QuantizedValue> UTCOffset;
    uint32_t AnnounceInterval = 0;
    uint32_t SyncInterval = 0;
    uint32_t DelayRequestInterval = 0;
    std::optional<QuantizedFloat> AnnounceReceiptTimeout;
    uint32_t TwoStepEnable = 0;
    uint32_t Profile = 0;
    uint32_t FollowUpInfo = 0;
    uint32_t PTPDestinationMac = 0;
};

// One sync-out connector: its output mode, frequency, continuous-output switch and the
// parameters it uses as a PTP master.
struct BOARD_ACQUISITION_SYNC_OUT_PROP {
    uint32_t mode = 0; // 0 "Disable" .. 6 "PTP"
    std::optional<RationalScalar> Frequency;
    uint32_t ContinuousOutput = 0;
    uint32_t Protocol = 0;
    uint32_t DelayMechanism = 0;
    uint32_t Profile = 0;
    uint32_t IPMode = 0;
    float majorSdoId = 0.0F;
    float minorSdoId = 0.0F;
    float DomainNumber = 0.0F;
    float Priority1 = 0.0F;
    float Priority2 = 0.0F;
    std::optional<QuantizedValue> FixedOffset;
    uint32_t TimeScale = 0;
    uint32_t UTCOffsetValid = 0;
    std::optional<QuantizedValue> UTCOffset;
    uint32_t AnnounceInterval = 0;
    uint32_t SyncInterval = 0;
    uint32_t DelayRequestInterval = 0;
    std::optional<QuantizedFloat> AnnounceReceiptTimeout;
    uint32_t TwoStepEnable = 0;
    uint32_t FollowUpInfo = 0;
    uint32_t PTPDestinationMac = 0;
};

// A board's sync settings block: sync in, then the connectors in the order AUX, BNC, RJ45.
struct QorinSyncSettingsBlock {
    BOARD_ACQUISITION_SYNC_IN_PROP SyncIn;
    BOARD_ACQUISITION_SYNC_OUT_PROP Aux;
    BOARD_ACQUISITION_SYNC_OUT_PROP Bnc;
    BOARD_ACQUISITION_SYNC_OUT_PROP Rj45;
};
