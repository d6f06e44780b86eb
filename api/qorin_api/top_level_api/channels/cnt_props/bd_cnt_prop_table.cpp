/*
 * Binds the board-counter property names to the functions that read and write them, and hands that
 * table to the handler registry under the board-counter target type. A value property has a setter
 * slot and a getter slot, both of which expand the board and channel parts of a target into index
 * lists, so a handler works on one board number and one channel number. The scan description rows
 * can only be read and take the parsed target unexpanded. The channel lists are built from the
 * board's board-counter count and its stored group.
 */
#include "qorin_api/top_level_api/channels/cnt_props/bd_cnt_prop_table.h"

#include "qorin_api/top_level_api/channels/cnt_props/bd_cnt_getters.h"
#include "qorin_api/top_level_api/channels/cnt_props/bd_cnt_setters.h"
#include "qorin_api/top_level_api/parameters/param_text/channel_index_list.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/scandescriptor/channel_scan_description.h"

namespace bd_cnt_prop_table {

// Handler is deduced as the setter or the getter type, so both directions of a property share one
// addressing: their keywords go through the same two list functions.
template <class Handler>
constexpr PropHandlerSlot boardCounterSlot(Handler handler)
{
    return {1, kListExpanded, &GetBoardIndexList, kListExpanded, &GetBdCntChannelIndexList, handler};
}

// The setter takes its text as const and the getter fills it, so the two pointer types differ and
// swapped arguments do not compile.
constexpr PropHandlerEntry boardCounterRow(const char* name, PropSetter1 setter, PropGetter1 getter)
{
    return {boardCounterSlot(setter), boardCounterSlot(getter), name, false, false};
}

// The version is a template argument because the handler's parameters have no place for it: the
// instances for 2 and 3 are separate functions with their own addresses, which pass 2 and 3 on.
// The unnamed string is not used.
template <int Version>
int32_t boardCounterScanDescription(const TargetPart& board, const TargetPart& item, const std::string&, std::string& sval)
{
    return GetChannelBdCntScanDescriptorGeneric_Str(board, item, sval, Version);
}

// The parsed target handed through, keywords included.
template <int Version>
constexpr PropHandlerEntry boardCounterScanRow(const char* name)
{
    // The empty first slot leaves the row without a setter. The list functions are null because
    // kListPassed hands the board and channel parts over as they were parsed.
    return {{}, {4, kListPassed, nullptr, kListPassed, nullptr, &boardCounterScanDescription<Version>}, name, false, false};
}

} // namespace bd_cnt_prop_table

using namespace bd_cnt_prop_table;

// Holds 37 named rows and a closing row without a name. Three properties answer to two names with
// the same handlers: "countermode" and "mode", "modesub" and "mode_sub", "inputsub" and
// "source_sub". The size is also part of the header's declaration, so a new row changes both; too
// large a size would add further nameless rows at the end, too small a one does not compile.
constexpr std::array<PropHandlerEntry, 38> BdCntPropTable {{
    boardCounterRow("used", &SetChannelPropBdCntUsed_Str, &GetChannelPropBdCntUsed_Str),
    boardCounterRow("countermode", &SetChannelPropBdCntMode_Str, &GetChannelPropBdCntMode_Str),
    boardCounterRow("mode", &SetChannelPropBdCntMode_Str, &GetChannelPropBdCntMode_Str),
    boardCounterRow("threshold", &SetChannelPropBdCntThreshold_Str, &GetChannelPropBdCntThreshold_Str),
    boardCounterRow("retrigger", &SetChannelPropBdCntReTrigger_Str, &GetChannelPropBdCntReTrigger_Str),
    boardCounterRow("source_a", &SetChannelPropBdCntSourceA_Str, &GetChannelPropBdCntSourceA_Str),
    boardCounterRow("inverted_a", &SetChannelPropBdCntInvertedA_Str, &GetChannelPropBdCntInvertedA_Str),
    boardCounterRow("filter_a", &SetChannelPropBdCntFilterA_Str, &GetChannelPropBdCntFilterA_Str),
    boardCounterRow("retrigger_a", &SetChannelPropBdCntReTriggerA_Str, &GetChannelPropBdCntReTriggerA_Str),
    boardCounterRow("threshold_a", &SetChannelPropBdCntThresholdA_Str, &GetChannelPropBdCntThresholdA_Str),
    boardCounterRow("hpfilterval_a", &SetChannelPropBdCntHPFilterA_Str, &GetChannelPropBdCntHPFilterA_Str),
    boardCounterRow("retrigger_b", &SetChannelPropBdCntReTriggerB_Str, &GetChannelPropBdCntReTriggerB_Str),
    boardCounterRow("threshold_b", &SetChannelPropBdCntThresholdB_Str, &GetChannelPropBdCntThresholdB_Str),
    boardCounterRow("hpfilterval_b", &SetChannelPropBdCntHPFilterB_Str, &GetChannelPropBdCntHPFilterB_Str),
    boardCounterRow("retrigger_z", &SetChannelPropBdCntReTriggerZ_Str, &GetChannelPropBdCntReTriggerZ_Str),
    boardCounterRow("threshold_z", &SetChannelPropBdCntThresholdZ_Str, &GetChannelPropBdCntThresholdZ_Str),
    boardCounterRow("hpfilterval_z", &SetChannelPropBdCntHPFilterZ_Str, &GetChannelPropBdCntHPFilterZ_Str),
    boardCounterRow("encodermode", &SetChannelPropBdCntEncoderMode_Str, &GetChannelPropBdCntEncoderMode_Str),
    boardCounterRow("encoderreset", &SetChannelPropBdCntEncoderReset_Str, &GetChannelPropBdCntEncoderReset_Str),
    boardCounterRow("supportteds", &SetChannelPropBdCntSupportTEDS_Str, &GetChannelPropBdCntSupportTEDS_Str),
    boardCounterRow("source_z", &SetChannelPropBdCntSourceZ_Str, &GetChannelPropBdCntSourceZ_Str),
    boardCounterRow("inverted_z", &SetChannelPropBdCntInvertedZ_Str, &GetChannelPropBdCntInvertedZ_Str),
    boardCounterRow("filter_z", &SetChannelPropBdCntFilterZ_Str, &GetChannelPropBdCntFilterZ_Str),
    boardCounterRow("countdown", &SetChannelPropBdCntCountDown_Str, &GetChannelPropBdCntCountDown_Str),
    boardCounterRow("reset", &SetChannelPropBdCntReset_Str, &GetChannelPropBdCntReset_Str),
    boardCounterRow("source_b", &SetChannelPropBdCntSourceB_Str, &GetChannelPropBdCntSourceB_Str),
    boardCounterRow("inverted_b", &SetChannelPropBdCntInvertedB_Str, &GetChannelPropBdCntInvertedB_Str),
    boardCounterRow("filter_b", &SetChannelPropBdCntFilterB_Str, &GetChannelPropBdCntFilterB_Str),
    boardCounterRow("repeatlastvalue", &SetChannelPropBdCntRepeatLastVal_Str, &GetChannelPropBdCntRepeatLastVal_Str),
    boardCounterRow("usedsub", &SetChannelPropBdCntUsedSub_Str, &GetChannelPropBdCntUsedSub_Str),
    boardCounterRow("modesub", &SetChannelPropBdCntModeSub_Str, &GetChannelPropBdCntModeSub_Str),
    boardCounterRow("mode_sub", &SetChannelPropBdCntModeSub_Str, &GetChannelPropBdCntModeSub_Str),
    boardCounterRow("inputsub", &SetChannelPropBdCntInputSub_Str, &GetChannelPropBdCntInputSub_Str),
    boardCounterRow("source_sub", &SetChannelPropBdCntInputSub_Str, &GetChannelPropBdCntInputSub_Str),
    boardCounterScanRow<1>("scandescriptor"),
    boardCounterScanRow<2>("scandescriptor_v2"),
    boardCounterScanRow<3>("scandescriptor_v3"),
    {},
}};

// The member pointers pick the board-counter count and group out of the shared expansion. On a
// board with two board counters, TARGET_INDEX_ALL gives 0 and 1, and channel 2 is refused; channel
// 1 is listed here although the handlers then refuse it.
int32_t GetBdCntChannelIndexList(std::vector<int32_t>* out, int32_t nBoardNo, int32_t nChannelNo)
{
    return expandChannelIndexList(out, nBoardNo, nChannelNo, &QorinChannelCounts::boardCnt,
                                  &QorinDeviceRecord::m_board_cnt_group, ERR_BOARDCNT_CHANNEL_NOT_VALID);
}

// The table has static storage, so a reference to it stays valid for the whole run of the program.
void registerBdCntPropTables()
{
    setPropHandlerTable(kScanBoardCntType, BdCntPropTable);
}
