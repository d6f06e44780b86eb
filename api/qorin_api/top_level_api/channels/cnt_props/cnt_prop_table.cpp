/*
 * Binds each counter property name to a setter and a getter in a table built at compile time, and
 * installs it under the counter target type. Ordinary rows have board and channel lists expanded
 * before the handler runs, while the scan description rows receive the target unexpanded and have
 * no setter. Names are served from this table once registerCntPropTables has run.
 */
#include "qorin_api/top_level_api/channels/cnt_props/cnt_prop_table.h"

#include "qorin_api/top_level_api/channels/cnt_props/cnt_channel_index_list.h"
#include "qorin_api/top_level_api/channels/cnt_props/cnt_getters.h"
#include "qorin_api/top_level_api/channels/cnt_props/cnt_setters.h"
#include "qorin_api/top_level_api/scandescriptor/channel_scan_description.h"

namespace cnt_prop_table {

// Every board and every channel of a group number expanded: the handler sees one board and one
// counter at a time.
template <class Handler>
constexpr PropHandlerSlot standard(Handler handler)
{
    // Both list positions carry an expander function here, because kListExpanded needs one to turn
    // a list into single numbers. The board comes first, then the counter.
    return {1, kListExpanded, &GetBoardIndexList, kListExpanded, &GetCntChannelIndexList, handler};
}

// Setter and getter have different types, so standard is instantiated once for each and both
// directions expand their lists alike.
constexpr PropHandlerEntry row(const char* name, PropSetter1 setter, PropGetter1 getter)
{
    return {standard(setter), standard(getter), name, false, false};
}

// The parsed target handed through, keywords included.
template <int Version>
constexpr PropHandlerEntry scanRow(const char* name)
{
    // The empty first slot is the setter's, which makes the row read-only. The list functions are
    // null because the lists are passed on as parsed. Version is a template argument, so each of
    // the three rows gets its own handler function.
    return {{}, {4, kListPassed, nullptr, kListPassed, nullptr, &GetChannelScanDescriptor_Str<kScanCntType, Version>},
            name, false, false};
}

} // namespace cnt_prop_table

using namespace cnt_prop_table;

// The size counts the 37 named rows and the empty last one, and it is repeated in the header's
// extern declaration, so a new row means changing both. That declaration also gives this constexpr
// array external linkage. Some names are aliases that share their handlers: "countermode" and
// "mode", "modesub" and "mode_sub", "inputsub" and "source_sub". A change to one handler therefore
// shows under both names.
constexpr std::array<PropHandlerEntry, 38> CntPropTable {{
    row("used", &SetChannelPropCntUsed_Str, &GetChannelPropCntUsed_Str),
    row("countermode", &SetChannelPropCntMode_Str, &GetChannelPropCntMode_Str),
    row("mode", &SetChannelPropCntMode_Str, &GetChannelPropCntMode_Str),
    row("threshold", &SetChannelPropCntThreshold_Str, &GetChannelPropCntThreshold_Str),
    row("retrigger", &SetChannelPropCntReTrigger_Str, &GetChannelPropCntReTrigger_Str),
    row("source_a", &SetChannelPropCntSourceA_Str, &GetChannelPropCntSourceA_Str),
    row("inverted_a", &SetChannelPropCntInvertedA_Str, &GetChannelPropCntInvertedA_Str),
    row("filter_a", &SetChannelPropCntFilterA_Str, &GetChannelPropCntFilterA_Str),
    row("retrigger_a", &SetChannelPropCntReTriggerA_Str, &GetChannelPropCntReTriggerA_Str),
    row("threshold_a", &SetChannelPropCntThresholdA_Str, &GetChannelPropCntThresholdA_Str),
    row("hpfilter_val_a", &SetChannelPropCntHPFilterA_Str, &GetChannelPropCntHPFilterA_Str),
    row("retrigger_b", &SetChannelPropCntReTriggerB_Str, &GetChannelPropCntReTriggerB_Str),
    row("threshold_b", &SetChannelPropCntThresholdB_Str, &GetChannelPropCntThresholdB_Str),
    row("hpfilter_val_b", &SetChannelPropCntHPFilterB_Str, &GetChannelPropCntHPFilterB_Str),
    row("retrigger_z", &SetChannelPropCntReTriggerZ_Str, &GetChannelPropCntReTriggerZ_Str),
    row("threshold_z", &SetChannelPropCntThresholdZ_Str, &GetChannelPropCntThresholdZ_Str),
    row("hpfilter_val_z", &SetChannelPropCntHPFilterZ_Str, &GetChannelPropCntHPFilterZ_Str),
    row("encodermode", &SetChannelPropCntEncoderMode_Str, &GetChannelPropCntEncoderMode_Str),
    row("encoderreset", &SetChannelPropCntEncoderReset_Str, &GetChannelPropCntEncoderReset_Str),
    row("source_z", &SetChannelPropCntSourceZ_Str, &GetChannelPropCntSourceZ_Str),
    row("inverted_z", &SetChannelPropCntInvertedZ_Str, &GetChannelPropCntInvertedZ_Str),
    row("filter_z", &SetChannelPropCntFilterZ_Str, &GetChannelPropCntFilterZ_Str),
    row("countdown", &SetChannelPropCntCountDown_Str, &GetChannelPropCntCountDown_Str),
    row("reset", &SetChannelPropCntReset_Str, &GetChannelPropCntReset_Str),
    row("source_b", &SetChannelPropCntSourceB_Str, &GetChannelPropCntSourceB_Str),
    row("inverted_b", &SetChannelPropCntInvertedB_Str, &GetChannelPropCntInvertedB_Str),
    row("filter_b", &SetChannelPropCntFilterB_Str, &GetChannelPropCntFilterB_Str),
    row("repeatlastvalue", &SetChannelPropCntRepeatLastVal_Str, &GetChannelPropCntRepeatLastVal_Str),
    row("usedsub", &SetChannelPropCntUsedSub_Str, &GetChannelPropCntUsedSub_Str),
    row("modesub", &SetChannelPropCntModeSub_Str, &GetChannelPropCntModeSub_Str),
    row("mode_sub", &SetChannelPropCntModeSub_Str, &GetChannelPropCntModeSub_Str),
    row("inputsub", &SetChannelPropCntInputSub_Str, &GetChannelPropCntInputSub_Str),
    row("source_sub", &SetChannelPropCntInputSub_Str, &GetChannelPropCntInputSub_Str),
    scanRow<1>("scandescriptor"),
    scanRow<2>("scandescriptor_v2"),
    scanRow<3>("scandescriptor_v3"),
    row("sampleratedivider", &SetChannelPropCntSampleRateDivider_Str, &GetChannelPropCntSampleRateDivider_Str),
    {},
}};

void registerCntPropTables()
{
    // The same kScanCntType is the template argument of the scan rows, so the table's target type
    // and the type those rows describe stay equal.
    setPropHandlerTable(kScanCntType, CntPropTable);
}
