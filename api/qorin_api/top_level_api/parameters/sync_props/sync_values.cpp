/*
 * Puts sync records into their not-used state and converts single values to and from text. The
 * resets write the same marker in two forms, an integer code and its float equivalent, and
 * formatSyncValue turns either form back into the marker's name through the sync-in table.
 */
#include "qorin_api/top_level_api/parameters/sync_props/sync_values.h"

#include "qorin_api/top_level_api/parameters/sync_props/sync_name_table.h"

#include <boost/lexical_cast.hpp>

#include <cmath>
#include <cstdio>

void resetSyncInSettings(BOARD_ACQUISITION_SYNC_IN_PROP& settings)
{
    settings.CorrectionLimit.reset();
    settings.CableLengthCompensation.reset();
    settings.FixedOffset.reset();
    settings.UTCOffset.reset();
    settings.AnnounceReceiptTimeout.reset();
    // The list is written out by hand, so a code field added to the record has to be added here
    // too, or it keeps its old value.
    for (uint32_t* field :
         {&settings.Protocol, &settings.DelayMechanism, &settings.IPMode, &settings.IRIGFormat, &settings.InvertedInput,
          &settings.TimeScale, &settings.UTCOffsetValid, &settings.AnnounceInterval, &settings.SyncInterval,
          &settings.DelayRequestInterval, &settings.TwoStepEnable, &settings.Profile, &settings.FollowUpInfo,
          &settings.PTPDestinationMac})
        *field = kSyncNotUsed;
    // The marker 2147482624 is exact as a float, so truncating it later gives 0x7FFFFC00 again and
    // the name is found.
    for (float* field : {&settings.PropCoeff, &settings.IntCoeff, &settings.ControlValue, &settings.majorSdoId,
                         &settings.minorSdoId, &settings.DomainNumber, &settings.Priority1, &settings.Priority2})
        *field = kSyncNotUsedFloat;
}

void resetSyncOutConnector(BOARD_ACQUISITION_SYNC_OUT_PROP& rec)
{
    rec.Frequency.reset();
    rec.FixedOffset.reset();
    rec.UTCOffset.reset();
    rec.AnnounceReceiptTimeout.reset();
    for (uint32_t* field : {&rec.ContinuousOutput, &rec.Protocol, &rec.DelayMechanism, &rec.Profile, &rec.IPMode,
                            &rec.TimeScale, &rec.UTCOffsetValid, &rec.AnnounceInterval, &rec.SyncInterval,
                            &rec.DelayRequestInterval, &rec.TwoStepEnable, &rec.FollowUpInfo, &rec.PTPDestinationMac})
        *field = kSyncNotUsed;
    for (float* field : {&rec.majorSdoId, &rec.minorSdoId, &rec.DomainNumber, &rec.Priority1, &rec.Priority2})
        *field = kSyncNotUsedFloat;
}

std::string formatSyncValue(uint32_t category, float value)
{
    // Truncated toward zero; what no 64-bit integer holds (NaN included) names nothing.
    const double truncated = std::trunc(static_cast<double>(value));
    // The limit lies just below 2^63, about 9.223e18, and a NaN fails the comparison, so the cast
    // below stays defined.
    if (std::fabs(truncated) < 9.2e18) {
        // The step through a signed 64-bit integer keeps negative values defined: -1.0 becomes
        // 0xFFFFFFFF, whereas a direct cast to unsigned would be undefined.
        const char* name = syncInNameFromCode(static_cast<uint32_t>(static_cast<int64_t>(truncated)), category);
        if (*name != '\0')
            return name;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%0.7G", static_cast<double>(value));
    return text;
}

bool parseFloatText(const std::string& text, float* out, float fallback)
{
    try {
        *out = boost::lexical_cast<float>(text);
        return true;
    } catch (const boost::bad_lexical_cast&) {
        *out = fallback;
        return false;
    }
}
