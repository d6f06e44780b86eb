/*
 * Checks how stored counter settings come back as text, first through the getters called directly
 * and then through the property table and its path-based text interface. Most tests write the
 * record by hand and read it back, so a wrong text points at the getter and not at a setter. The
 * table test also sends values to all counters at once to pin down how the results of several
 * channels become one code. The last test covers the scan description, whose answer depends on how
 * many nodes a counter has.
 */
#include "qorin_api/top_level_api/channels/cnt_props/cnt_getters.h"

#include "qorin_api/top_level_api/channels/cnt_props/cnt_channel_index_list.h"
#include "qorin_api/top_level_api/channels/cnt_props/cnt_prop_table.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/model/scandescriptor/scan_description_xml.h"
#include "qorin_api/top_level_api/scandescriptor/scan_descriptor_base.h"

#include "cnt_board_fixture.h"
#include "cnt_row_test_support.h"

#include <string>
#include <vector>

namespace cnt_getters_test {

using CntGetters = cnt_test::CntBoard;
using cnt_test::kNotUsed;
using cnt_test::kNotUsedFloat;
using Getter = int32_t (*)(int32_t, int32_t, std::string&);

TEST_F(CntGetters, StoredSettingsAsText)
{
    // Each row gives a complete channel block in which the fields not named are zero. Two number
    // rows show the limit of seven significant digits: 16777217 reads as 1.677722E+07. A threshold
    // of 1 under a re-arm level of 2 reads as 4, twice the re-arm level, while 3 is already above
    // 2 and reads as stored.
    const struct {
        const char* what;
        Getter getter;
        BOARD_CNT_CHANNEL_PROP stored;
        const char* text;
    } cases[] = {
        {"mode never set", cnt_rows::getter("mode"), {.Mode = 0}, ""},
        {"mode", cnt_rows::getter("mode"), {.Mode = 7}, "Up/Down"},
        {"used", cnt_rows::getter("used"), {.used = 1}, "True"},
        {"source", cnt_rows::getter("source_a"), {.Source_A = 4}, "Trig3"},
        {"source not used", cnt_rows::getter("source_z"), {.Source_Z = kNotUsed}, "PARAM_NOT_USED"},
        {"source without a name", cnt_rows::getter("source_b"), {.Source_B = 23}, ""},
        {"encoder reset", cnt_rows::getter("encoderreset"), {.EncoderReset = 0x11}, "A_High and B_High"},
        {"encoder reset 1", cnt_rows::getter("encoderreset"), {.EncoderReset = 1}, "A_Low and B_High"},
        {"input sub", cnt_rows::getter("inputsub"), {.Source_Sub = 3}, "Auto"},
        {"filter", cnt_rows::getter("filter_a"), {.Filter_A = 0.1F}, "0.1"},
        {"large filter", cnt_rows::getter("filter_z"), {.Filter_Z = 12345678.0F}, "1.234568E+07"},
        {"filter Off", cnt_rows::getter("filter_b"), {.Filter_B = 2147480064.0F}, "Off"},
        {"hp filter not used", cnt_rows::getter("hpfilter_val_z"), {.HPFilter_Val_Z = kNotUsedFloat}, "PARAM_NOT_USED"},
        {"divider", cnt_rows::getter("sampleratedivider"), {.sampleRateDivider = 16777217}, "1.677722E+07"},
        {"threshold below the re-arm level", &GetChannelPropCntThreshold_Str, {.Threshold = 1.0F, .ReTrigger = 2.0F},
         "4"},
        {"threshold", &GetChannelPropCntThreshold_Str, {.Threshold = 3.0F, .ReTrigger = 2.0F}, "3"},
        {"retrigger", &GetChannelPropCntReTrigger_Str, {.Threshold = 30.0F, .ReTrigger = 20.0F}, "20"},
    };
    for (const auto& c : cases) {
        // Replaces the whole block, so nothing from the previous row remains. Counter 2 has no
        // "SignalSource" element, unlike counter 1, and so its levels of 30 and 20 are not held to
        // an analog range.
        channelAt(2) = c.stored;
        std::string text = "old";
        EXPECT_EQ(c.getter(0, 2, text), 0) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
        text = "old";
        // A refused address must leave the caller's text alone, hence the reset to "old" above and
        // the check after all three calls. Channel 16 is the first index beyond the record's 16
        // blocks.
        EXPECT_EQ(c.getter(129, 2, text), ERR_BOARD_NOT_FOUND) << c.what;
        EXPECT_EQ(c.getter(0, 16, text), ERR_CNT_CHANNEL_NOT_VALID) << c.what;
        EXPECT_EQ(c.getter(0, -1, text), ERR_CNT_CHANNEL_NOT_VALID) << c.what;
        EXPECT_EQ(text, "old") << c.what;
    }
}

// Counter 1 is fed by an analog input of range -10..10.
TEST_F(CntGetters, LevelsOfAnAnalogSourceFollowItsRange)
{
    // The stored 30 lies above the range and reads as its top, 10. The stored 15 reads as 5, half
    // of that threshold, so the two levels stay apart in the text as well.
    channelAt(1).Threshold = 30.0F;
    channelAt(1).ReTrigger = 15.0F;
    std::string text;
    EXPECT_EQ(GetChannelPropCntThreshold_Str(0, 1, text), 0);
    EXPECT_EQ(text, "10");
    EXPECT_EQ(GetChannelPropCntReTrigger_Str(0, 1, text), 0);
    EXPECT_EQ(text, "5");
}

TEST_F(CntGetters, ChannelLists)
{
    // The list starts with a stray 9 to show that the call replaces the content and does not
    // append. Index 100000 yields every declared counter and 100001 the stored group, in its own
    // order 3, 1 and not sorted. Index 4 is just past the last declared counter, and that error
    // empties the list.
    std::vector<int32_t> list {9};
    EXPECT_EQ(GetCntChannelIndexList(&list, 0, 100000), 0);
    EXPECT_EQ(list, (std::vector<int32_t> {0, 1, 2, 3}));
    EXPECT_EQ(GetCntChannelIndexList(&list, 0, 4), ERR_CNT_CHANNEL_NOT_VALID);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(GetCntChannelIndexList(&list, 129, 0), ERR_BOARD_NOT_FOUND);
    record().m_cnt_group = {3, 1};
    EXPECT_EQ(GetCntChannelIndexList(&list, 0, 100001), 0);
    EXPECT_EQ(list, (std::vector<int32_t> {3, 1}));
}

TEST_F(CntGetters, TableRowsThroughTheTextInterface)
{
    // The size includes the nameless entry that ends the table. ASSERT stops the test here if the
    // size differs, so the fixed indexes below stay within the table.
    ASSERT_EQ(CntPropTable.size(), 38u);
    EXPECT_EQ(CntPropTable.back().name, nullptr);
    EXPECT_STREQ(CntPropTable[0].name, "used");
    EXPECT_STREQ(CntPropTable[8].name, "retrigger_a");
    EXPECT_STREQ(CntPropTable[30].name, "mode_sub");
    EXPECT_STREQ(CntPropTable[35].name, "scandescriptor_v3");
    EXPECT_STREQ(CntPropTable[36].name, "SampleRateDivider");
    // Makes the counter rows reachable under index 3 for the path-based calls below.
    const ScopedPropHandlerTable rows(3, CntPropTable);

    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/CNT2", "SOURCE_A", "DI1"), 0);
    std::string text;
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/CNT2", "Source_A", text), 0);
    EXPECT_EQ(text, "DI1");
    // Neither a shortened nor a lengthened name finds the "used" row: these names must match in
    // full, letter case aside.
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/CNT2", "use", "True"), ERR_CNT_ITEM_NOT_VALID);
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/CNT2", "usedx", "True"), ERR_CNT_ITEM_NOT_VALID);
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/CNT2", "scandescriptor", "1"), ERR_INTERNAL_ERROR);
    // "countermode" and "mode" reach the same setting. This also leaves counter 2 in "Period",
    // which the Trig0 check further down depends on.
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/CNT2", "countermode", "Period"), 0);
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/CNT2", "mode", text), 0);
    EXPECT_EQ(text, "Period");

    // One refused channel does not stop the others; the first error, else the last warning.
    channelAt(1).Inverted_A = 0x7FFFFC00;
    // Counter 1 holds the marker and only warns, while its neighbours on both sides store the
    // value. With no error among the channels, the warning is the result.
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/cntall", "inverted_a", "True"), -131510);
    EXPECT_EQ(channelAt(0).Inverted_A, 1);
    EXPECT_EQ(channelAt(3).Inverted_A, 1);
    // "1" is not one of the names the property takes, so other counters report an error, and that
    // outranks the warning from counter 1.
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/cntall", "inverted_a", "1"), ERROR_CNT_INVERTEDA_NOT_VALID);
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/cntall", "source_a", "Trig0"), ERROR_CNT_SOURCEA_NOT_VALID)
        << "counter 2's mode offers no Trig0";
    // Counter 3 comes after the refused counter 2 and still receives Trig0, whose value is 1.
    EXPECT_EQ(channelAt(3).Source_A, 1);

    // More counters declared than the record holds: the extra ones are refused, not indexed.
    record().m_channel_counts.cnt = 20;
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/cntall", "used", "True"), ERR_INTERNAL_ERROR)
        << "counters 4.. have no node";
    EXPECT_EQ(channelAt(0).used, 1);
}

using cnt_test::FixedCntScanDescriptor;

TEST_F(CntGetters, ScanDescriptionOfTwoNodes)
{
    // The two nodes differ only in their fourth value and share the map key "CNT1", so one counter
    // ends up with two entries.
    const ScanDescriptorData first {"CNT1", Counter, 1, 32, 1};
    const ScanDescriptorData second {"CNT1", Counter, 1, 64, 1};
    QorinBoard& qorinBoard = *QorinBoardMgr::instance()->getBoard(0);
    auto descriptor = std::make_shared<FixedCntScanDescriptor>(ScanEntryMap {{"CNT1", {first, second}}});
    // The descriptor is filled from its preset before the board gets it, so the reads below find
    // the nodes.
    descriptor->update(qorinBoard);
    qorinBoard.setScanDescriptor(0, descriptor);
    const ScopedPropHandlerTable rows(3, CntPropTable);

    std::string text = "old";
    // The two older forms refuse a counter with two nodes; only the third form returns the list.
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/CNT1", "scandescriptor", text), ERR_INTERNAL_ERROR);
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/CNT1", "scandescriptor_v2", text), ERR_INTERNAL_ERROR);
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/CNT1", "scandescriptor_v3", text), 0);
    // Searches for the list inside the answer, so the test does not depend on the text around it.
    EXPECT_NE(text.find(ScanDescriptorDataListToXML({first, second})), std::string::npos) << text;
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/cntgrp", "scandescriptor_v3", text), ERR_TARGET_UNKNOWN);
    text = "old";
    // Having no nodes is not an error: the call succeeds and replaces "old" with an empty text.
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/CNT0", "scandescriptor", text), 0);
    EXPECT_EQ(text, "") << "a counter without nodes";
}

} // namespace cnt_getters_test
