#pragma once

#include "qorin_api/units/rational_scalar.h"

#include <cstdint>
#include <optional>

// The sync-in part of a board's synchronisation settings block, in the block's order; the
// fields carry the names of their properties in the board document.
struct SyncInSettings {
    std::optional<QuantizedValue> CorrectionLimit;
    uint32_t Protocol = 0;
    uint32_t DelayMechanism = 0;
    uint32_t IPMode = 0;
    uint32_t IRIGFormat = 0;
    uint32_t InvertedInput = 0;
    std::optional<QuantizedValue> CableLengthCompensation;
    float PropCoeff = 0.0f;
    float IntCoeff = 0.0f;
    float ControlValue = 0.0f;
    float majorSdoId = 0.0f;
    float minorSdoId = 0.0f;
    float DomainNumber = 0.0f;
    float Priority1 = 0.0f;
    float Priority2 = 0.0f;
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

// Every field to its not-set value: optionals emptied, integers PARAM_NOT_USED (0x7FFFFC00),
// floats the same code as a float.
void resetSyncInSettings(SyncInSettings& settings);
