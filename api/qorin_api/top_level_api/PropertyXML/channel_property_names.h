#pragma once

// Names of the properties that channels of every kind have (an analog input's "Used" is a
// counter's, a CAN channel's ... too), for code that sets or reads them on any channel. A
// kind's own names header names them through these.

#include "qorin_api/low_level_api/board/trigger_level_property_names.h"

namespace channelprop {

inline constexpr char used[] = "Used";
inline constexpr char mode[] = "Mode";
// As the handler tables of the counter, digital, reference and bus channels spell them; the
// lookup ignores case.
inline constexpr char usedItem[] = "used";
inline constexpr char modeItem[] = "mode";
// Shared by the counters' and the digital inputs' tables.
inline constexpr const auto& thresholdItem = triggerlevelprop::threshold;
inline constexpr const auto& retriggerItem = triggerlevelprop::retrigger;
// An analog channel's mode element; a digital input's mode and table spell it in lower case.
inline constexpr char direction[] = "Direction";
inline constexpr char directionItem[] = "direction";

} // namespace channelprop
