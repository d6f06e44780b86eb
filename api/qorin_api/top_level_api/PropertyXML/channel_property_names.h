#pragma once

// Names of the properties that channels of every kind have (an analog input's "Used" is a
// counter's, a CAN channel's ... too), for code that sets or reads them on any channel. A
// kind's own names header names them through these.

namespace channelprop {

inline constexpr char used[] = "Used";
inline constexpr char mode[] = "Mode";
// The same two as the handler tables of the counters, digital inputs, bus and reference
// channels spell them.
inline constexpr char usedLowerCase[] = "used";
inline constexpr char modeLowerCase[] = "mode";

} // namespace channelprop
