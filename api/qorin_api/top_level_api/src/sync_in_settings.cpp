#include "qorin_api/top_level_api/src/sync_in_settings.h"

#include "qorin_api/units/unit_registry.h"

void resetSyncInSettings(SyncInSettings& settings)
{
    constexpr uint32_t notUsed = SYMBOL_PARAM_NOT_USED;
    settings.CorrectionLimit.reset();
    settings.CableLengthCompensation.reset();
    settings.FixedOffset.reset();
    settings.UTCOffset.reset();
    settings.AnnounceReceiptTimeout.reset();
    for (uint32_t* field : {&settings.Protocol, &settings.DelayMechanism, &settings.IPMode, &settings.IRIGFormat,
                            &settings.InvertedInput, &settings.TimeScale, &settings.UTCOffsetValid,
                            &settings.AnnounceInterval, &settings.SyncInterval, &settings.DelayRequestInterval,
                            &settings.TwoStepEnable, &settings.Profile, &settings.FollowUpInfo,
                            &settings.PTPDestinationMac})
        *field = notUsed;
    for (float* field : {&settings.PropCoeff, &settings.IntCoeff, &settings.ControlValue, &settings.majorSdoId,
                         &settings.minorSdoId, &settings.DomainNumber, &settings.Priority1, &settings.Priority2})
        *field = static_cast<float>(notUsed);
}
