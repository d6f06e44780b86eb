/*
 * Checks how DI settings are read back: as text from the record, as lists of channel indexes, and
 * as scan descriptor documents. Some tests call a row's getter directly with board and channel
 * numbers, others go through the text interface, which needs the table registered first. The scan
 * descriptor tests add a descriptor with known nodes to the shared board and compare whole
 * documents.
 */
#include "qorin_api/top_level_api/channels/di_props/di_getters.h"

#include "qorin_api/top_level_api/channels/di_props/di_channel_index_list.h"
#include "qorin_api/top_level_api/channels/di_props/di_prop_table.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/model/scandescriptor/scan_description_xml.h"
#include "qorin_api/top_level_api/scandescriptor/scan_descriptor_base.h"

#include "di_board_fixture.h"
#include "di_row_test_support.h"

#include <string>
#include <vector>

namespace di_getters_test {

using DiGetters = di_test::DiBoard;
using di_test::kNotUsedFloat;
using Getter = int32_t (*)(int32_t, int32_t, std::string&);

// Each case writes a full channel record and reads one setting as text. The threshold depends on a
// second field: when it lies below the retrigger level, the getter answers twice that level, so 1
// with retrigger 2 reads "4", while 5 with retrigger 2 stays "5".
TEST_F(DiGetters, StoredSettingsAsText)
{
    const struct {
        const char* what;
        Getter getter;
        BOARD_DI_CHANNEL_PROP stored;
        const char* text;
    } cases[] = {
        {"mode", di_rows::getter("mode"), {.Mode = 3}, "DIO"},
        {"mode 0", di_rows::getter("mode"), {.Mode = 0}, ""},
        {"used", di_rows::getter("Used"), {.used = 1}, "True"},
        {"unused", di_rows::getter("Used"), {.used = 0}, "False"},
        {"direction", di_rows::getter("direction"), {.Direction = 3}, "inputoutput"},
        {"direction not used", di_rows::getter("direction"), {.Direction = 0x7ffffc00}, "PARAM_NOT_USED"},
        {"threshold below retrigger", di_rows::getter("threshold"), {.Threshold = 1.0F, .ReTrigger = 2.0F}, "4"},
        {"threshold above retrigger", di_rows::getter("threshold"), {.Threshold = 5.0F, .ReTrigger = 2.0F}, "5"},
        {"threshold not used", di_rows::getter("threshold"), {.Threshold = kNotUsedFloat, .ReTrigger = 2.0F},
         "PARAM_NOT_USED"},
        {"retrigger", di_rows::getter("retrigger"), {.ReTrigger = 2.5F}, "2.5"},
        {"retrigger Auto", di_rows::getter("retrigger"), {.ReTrigger = 2147480576.0F}, "Auto"},
        {"filter", di_rows::getter("filter"), {.Filter = 0.000125F}, "0.000125"},
        {"small filter", di_rows::getter("filter"), {.Filter = 1e-5F}, "1E-05"},
        {"divider", di_rows::getter("sampleratedivider"), {.sampleRateDivider = 16}, "16"},
        {"divider 1 is no word", di_rows::getter("sampleratedivider"), {.sampleRateDivider = 1}, "1"},
    };
    for (const auto& c : cases) {
        // The whole record is replaced, so nothing of the fixture's defaults or of the previous
        // case remains in fields the case does not name.
        channelAt(2) = c.stored;
        std::string text = "old";
        EXPECT_EQ(c.getter(0, 2, text), 0) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
        // A failed address must leave the caller's string alone, hence the fresh "old" before the
        // calls that fail.
        text = "old";
        EXPECT_EQ(c.getter(129, 2, text), ERR_BOARD_NOT_FOUND) << c.what;
        EXPECT_EQ(c.getter(0, 64, text), ERR_DI_CHANNEL_NOT_VALID) << c.what;
        EXPECT_EQ(text, "old") << c.what;
    }
}

TEST_F(DiGetters, ChannelLists)
{
    // The 9 is a leftover that must vanish: the list is replaced on success and emptied on
    // failure, unlike the text getters, which keep the old content when they fail.
    std::vector<int32_t> list {9};
    EXPECT_EQ(GetDIChannelIndexList(&list, 0, 100000), 0);
    EXPECT_EQ(list, (std::vector<int32_t> {0, 1, 2, 3, 4, 5, 6, 7}));
    // Valid indexes are 0 to 7, so 8 is the first one rejected.
    EXPECT_EQ(GetDIChannelIndexList(&list, 0, 8), ERR_DI_CHANNEL_NOT_VALID);
    EXPECT_TRUE(list.empty());
    list = {9};
    EXPECT_EQ(GetDIChannelIndexList(&list, 129, 0), ERR_BOARD_NOT_FOUND);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(GetDIChannelIndexList(&list, 0, -1), ERR_DI_CHANNEL_NOT_VALID);
    // The group answers in its stored order, 5 before 1, without sorting.
    record().m_di_group = {5, 1};
    EXPECT_EQ(GetDIChannelIndexList(&list, 0, 100001), 0);
    EXPECT_EQ(list, (std::vector<int32_t> {5, 1}));
    EXPECT_EQ(GetDIChannelIndexList(&list, 0, 7), 0);
    EXPECT_EQ(list, (std::vector<int32_t> {7}));
}

TEST_F(DiGetters, TableRowsThroughTheTextInterface)
{
    // Ten named rows and a closing row with a null name; index 9 is therefore the last real
    // property.
    ASSERT_EQ(DiPropTable.size(), 11u);
    EXPECT_EQ(DiPropTable.back().name, nullptr);
    EXPECT_STREQ(DiPropTable[1].name, "Used");
    EXPECT_STREQ(DiPropTable[9].name, "scandescriptor_v3");
    const ScopedPropHandlerTable rows(8, DiPropTable);

    // The error code does not mean that nothing was stored: 7.5 is above the limit of 5, so 5 is
    // stored and read back below. This store also sets the flag of channel 3, which the loop
    // further down counts on.
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/Discret3", "THRESHOLD", "7.5"), ERROR_DI_THRESHOLD_TO_HIGH);
    std::string text;
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/Discret3", "threshold", text), 0);
    EXPECT_EQ(text, "5");
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/discretall", "sampleratedivider", "8"), 0);
    // The first channel changed the shared divider; the others found it set already.
    for (int channel = 0; channel < 8; ++channel) {
        EXPECT_EQ(channelAt(channel).sampleRateDivider, 8) << channel;
        EXPECT_EQ(flag(channel), channel == 0 || channel == 3 ? 1 : 0) << channel;
    }
    // A name must match in full apart from case; "thresholds" does not fall back to "threshold".
    // The scan descriptor is a known name but cannot be set, which gives a different error.
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/Discret3", "thresholds", "1"), ERR_DI_ITEM_NOT_VALID);
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/Discret3", "scandescriptor", "1"), ERR_INTERNAL_ERROR);
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/Discret3", "Mode", text), 0);
    EXPECT_EQ(text, "DI");
}

// Scan descriptor 0 of board 0 with the nodes the test gives.
class FixedScanDescriptor : public ScanDescriptorBase {
public:
    explicit FixedScanDescriptor(ScanEntryMap entries) : ScanDescriptorBase(0), preset_(std::move(entries))
    {
        // A scan size of 16 appears as scan_size="128" in the expected document, whose unit is
        // bit: 16 * 8.
        setScanSize(16);
    }
    int getDescriptorType() const override { return 0; }
    int updateScanDescriptor(const QorinBoard&, ScanEntryMap& entries) override
    {
        // A copy, so preset_ stays intact and the update can be repeated.
        entries = preset_;
        return 0;
    }

private:
    ScanEntryMap preset_;
};

// Gives channel 3 one node, channel 5 two nodes and the other channels none. The tests rely on
// these three situations, because the versions differ in how they treat them.
class DiScanDescriptor : public DiGetters {
protected:
    DiScanDescriptor()
    {
        QorinBoard& qorinBoard = *QorinBoardMgr::instance()->getBoard(0);
        auto descriptor = std::make_shared<FixedScanDescriptor>(ScanEntryMap {
            {"Discret3", {one}},
            {"Discret5", {one, two}},
        });
        descriptor->update(qorinBoard);
        qorinBoard.setScanDescriptor(0, descriptor);
    }

    static std::string document(const std::string& body, int version)
    {
        return "<?xml version=\"1.0\" ?><ScanDescriptor><BoardId0><ScanDescription version=\"" +
               std::to_string(version) + "\" scan_size=\"128\" byte_order=\"little_endian\" unit=\"bit\">" + body +
               "</ScanDescription></BoardId0></ScanDescriptor>";
    }

    // Initialized before the constructor body runs, which copies both into the descriptor's map.
    ScanDescriptorData one {"Discret3", Discret, 3, 32, 1};
    ScanDescriptorData two {"Discret5", Discret, 5, 33, 1};
};

TEST_F(DiScanDescriptor, OneChannelAllAndGroups)
{
    const PropGetter4 version1 = di_rows::partsGetter("scandescriptor");
    const PropGetter4 version2 = di_rows::partsGetter("scandescriptor_v2");
    const PropGetter4 version3 = di_rows::partsGetter("scandescriptor_v3");
    const TargetPart board {0, 0, {}, {}};
    std::string text = "old";
    EXPECT_EQ(version1(board, {8, 3, {}, {}}, "scandescriptor", text), 0);
    EXPECT_EQ(text, document(ScanDescriptorData::toXMLString(one, 1), 1));

    text = "old";
    // Channel 4 exists but has no nodes, and channel 9 does not exist; both succeed with an empty
    // text instead of a document without entries.
    EXPECT_EQ(version1(board, {8, 4, {}, {}}, "scandescriptor", text), 0);
    EXPECT_EQ(text, "") << "a channel without nodes";
    text = "old";
    EXPECT_EQ(version1(board, {8, 9, {}, {}}, "scandescriptor", text), 0);
    EXPECT_EQ(text, "") << "an invalid channel lists none";

    text = "old";
    // Version 2 cannot answer for a channel with two nodes and leaves the text as it was; version
    // 3 lists both nodes.
    EXPECT_EQ(version2(board, {8, 5, {}, {}}, "scandescriptor_v2", text), ERR_INTERNAL_ERROR);
    EXPECT_EQ(text, "old");
    EXPECT_EQ(version3(board, {8, 5, {}, {}}, "scandescriptor_v3", text), 0);
    EXPECT_EQ(text, document(ScanDescriptorDataListToXML({one, two}), 3));

    // Group addresses are refused here, for the channel as well as for the board, though
    // GetDIChannelIndexList accepts the channel group 100001.
    EXPECT_EQ(version1(board, {8, 100001, {}, {}}, "scandescriptor", text), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(version1({0, 100010, {}, {}}, {8, 3, {}, {}}, "scandescriptor", text),
              ERR_TARGET_UNKNOWN);

    // Every channel: the v2 answer stops at channel 5.
    text = "old";
    EXPECT_EQ(version2(board, {8, 100000, {}, {}}, "scandescriptor_v2", text),
              ERR_INTERNAL_ERROR);
    EXPECT_EQ(version3(board, {8, 100000, {}, {}}, "scandescriptor_v3", text), 0);
    // The nodes are converted channel by channel and then joined, so node one appears twice: once
    // for channel 3 and once as the first node of channel 5.
    EXPECT_EQ(text, document(ScanDescriptorDataListToXML({one}) + ScanDescriptorDataListToXML({one, two}), 3));
}

TEST_F(DiScanDescriptor, ThroughTheTable)
{
    const ScopedPropHandlerTable rows(8, DiPropTable);
    std::string text;
    // The property name is matched without regard to case, and the answer equals that of the
    // direct call.
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/Discret3", "ScanDescriptor", text), 0);
    EXPECT_EQ(text, document(ScanDescriptorData::toXMLString(one, 1), 1));
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/digrp", "scandescriptor", text), ERR_TARGET_UNKNOWN);
}

} // namespace di_getters_test
