#pragma once

// Names of the two trigger levels of a counter input: the elements of a counter's mode and the
// level nodes of a counter signal source in a board's property tree. The board's record keeps a
// signal source's levels under them (board_property_doc.cpp), the lowest floor that reads them;
// the property level names them through PropertyXML/cnt_property_names.h. A digital input's mode
// and the counters' and digital inputs' handler tables spell them in lower case (the tables'
// lookup ignores case).

namespace triggerlevelprop {

inline constexpr char Threshold[] = "Threshold";
inline constexpr char ReTrigger[] = "ReTrigger";
inline constexpr char threshold[] = "threshold";
inline constexpr char retrigger[] = "retrigger";

} // namespace triggerlevelprop
