#pragma once

// Names of the properties that channels of every kind have (an analog input's "Used" is a
// counter's, a CAN channel's ... too), for code that sets or reads them on any channel. A
// kind's own names header names them through these.

namespace channelprop {

inline constexpr char used[] = "Used";
inline constexpr char mode[] = "Mode";
// As the handler tables of the counter, digital, reference and bus channels spell them; the
// lookup ignores case.
inline constexpr char usedItem[] = "used";
inline constexpr char modeItem[] = "mode";
// Shared by the counters' and the digital inputs' tables.
inline constexpr char thresholdItem[] = "threshold";
inline constexpr char retriggerItem[] = "retrigger";
inline constexpr char sampleRateDividerItem[] = "sampleratedivider";

} // namespace channelprop
