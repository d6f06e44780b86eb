#include "qorin_api/top_level_api/channels/cnt_props/cnt_setters.h"

#include "qorin_api/top_level_api/PropertyXML/cnt_enum_table.h"
#include "qorin_api/top_level_api/channels/cnt_props/counter_setter_frame.h"

using namespace counter_setter_frame;

// Not rows: each level's setter moves the other level when the re-arm level is no longer below.
QN_COUNTER_LEVEL_SETTER(Cnt, kCounter, CntChnProp, Threshold, kThreshold, true)
QN_COUNTER_LEVEL_SETTER(Cnt, kCounter, CntChnProp, ReTrigger, kReTrigger, false)
