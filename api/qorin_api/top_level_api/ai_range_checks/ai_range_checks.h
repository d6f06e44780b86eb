#pragma once

// What the AI setters need of the AI range checks, range conversions and linearisation: this
// module's checks and conversions behind one interface, so that a setter's own tests can
// install a fake.

#include "qorin_api/low_level_api/ai_channel_prop.h"
#include "qorin_api/top_level_api/PropertyXML/prop_tree.h"
#include "qorin_api/top_level_api/channel_prop_support/offset_limits.h"

namespace ai_range_checks {

// All answers are API result codes: 0, an error (positive) or a warning (negative). Where a
// check takes two records, AiChnProp is the requested settings and AiChnSettings the channel's
// stored ones; a caller may pass one record in both roles.
class IfAiRangeChecks {
public:
    virtual ~IfAiRangeChecks() = default;
    // The amplifier range members (HWRangeMin, HWRangeMax, HWInputOffset, AmplRange) of the
    // channel's record from its logical range.
    virtual int LogicalRangeToAmplifierRange(int nBoardNo, int nChannelNo, tagBOARD_AI_CHANNEL_PROP& channel) = 0;
    // The logical range (RangeMin, RangeMax, where needed rangeunit, inputoffset, HWInputOffset)
    // from the amplifier range of the record.
    virtual int AmplifierRangeToLogicalRange(int nBoardNo, int nChannelNo, tagBOARD_AI_CHANNEL_PROP& channel) = 0;
    // Accepts a range listed by the range property or clamps RangeMin and RangeMax of AiChnProp to
    // its programmable limits.
    virtual int TestLogicalRange(const Prop::Property& p, tagBOARD_AI_CHANNEL_PROP& AiChnProp) = 0;
    // The output, input and total offset checks; writes back RangeMax and RangeMin of AiChnSettings.
    virtual int TestOffsetLimits(const Prop::Property& p, tagBOARD_AI_CHANNEL_PROP& AiChnProp,
                                 tagBOARD_AI_CHANNEL_PROP& AiChnSettings) = 0;
    // Clamps the larger-magnitude amplifier bound of AiChnSettings to the range's amplifier limits.
    virtual int TestAmplifierLimits(const Prop::Property& p, const tagBOARD_AI_CHANNEL_PROP& AiChnProp,
                                    tagBOARD_AI_CHANNEL_PROP& AiChnSettings) = 0;
    // Clamps inputoffset of AiChnSettings into the limits' input offset band.
    virtual int InputOffsetCheck(const OffsetLimits& limits, const tagBOARD_AI_CHANNEL_PROP& AiChnProp,
                                 tagBOARD_AI_CHANNEL_PROP& AiChnSettings) = 0;
    // Narrows the range of AiChnProp when its asymmetry exceeds the limits' output offset.
    virtual int OutputOffsetCheck(const OffsetLimits& limits, tagBOARD_AI_CHANNEL_PROP& AiChnProp) = 0;
};

// The installed checks: this module's own unless a test installed another.
IfAiRangeChecks& aiRangeChecks();
// Install (nullptr: this module's own) and answer the previous one (null when none was installed).
IfAiRangeChecks* setAiRangeChecks(IfAiRangeChecks* checks);

} // namespace ai_range_checks
