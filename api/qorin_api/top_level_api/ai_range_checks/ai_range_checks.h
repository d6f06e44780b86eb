#pragma once

// What the AI setters need of the AI range checks, range conversions and linearisation: this
// module's checks and conversions behind one interface, so that a setter's own tests can
// install a fake.

#include "qorin_api/low_level_api/ai_channel_prop.h"

namespace ai_range_checks {

class IfAiRangeChecks {
public:
    virtual ~IfAiRangeChecks() = default;
    // The amplifier range members (HWRangeMin, HWRangeMax, HWInputOffset, AmplRange) of the
    // channel's record from its logical range; an API result code.
    virtual int LogicalRangeToAmplifierRange(int nBoardNo, int nChannelNo, tagBOARD_AI_CHANNEL_PROP& channel) = 0;
};

// The installed checks: this module's own unless a test installed another.
IfAiRangeChecks& aiRangeChecks();
// Install (nullptr: this module's own) and answer the previous one (null when none was installed).
IfAiRangeChecks* setAiRangeChecks(IfAiRangeChecks* checks);

} // namespace ai_range_checks
