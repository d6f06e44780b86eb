#include "qorin_api/top_level_api/PropertyXML/board_cnt_enum_table.h"
#include "qorin_api/top_level_api/channels/cnt_props/bd_cnt_getters.h"
#include "qorin_api/top_level_api/channels/cnt_props/bd_cnt_prop_table.h"
#include "qorin_api/top_level_api/channels/cnt_props/bd_cnt_setters.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/model/scandescriptor/scan_description_xml.h"
#include "qorin_api/top_level_api/scandescriptor/scan_descriptor_base.h"

#include "cnt_board_fixture.h"
#include "cnt_row_test_support.h"

#include <cstring>
#include <string>
#include <vector>

namespace bd_cnt_props_test {

using cnt_test::addElements;
using cnt_test::kNotUsed;
using cnt_test::kNotUsedFloat;
using cnt_test::limits;

// Board 0 with two board counters, both described by the document. Modes:
//   "Events": Source_A TRIG1/High (default TRIG1), Inverted_A, Filter_A elements 100 1000
//             10000 (default 1000), HPFilter_Val_A, Threshold and ReTrigger 0..10 (default
//             0.5 and 0.25), no Retrigger_A;
//   "Period": Threshold and ReTrigger -100..100;
//   "Encoder": Threshold and ReTrigger -10..10, EncoderMode X1 X4.
// Channel 0 starts in "Events" with Threshold 1 and ReTrigger 0.5.
class BdCntBoard : public ::testing::Test {
protected:
    BdCntBoard()
    {
        QorinBoardMgr::CreateInstance();
        QorinEnclosureMgr::CreateInstance()->setEnclosureCount(1);
        deviceTable().count = 1;
        record().m_acq_prop_used = 1;
        record().m_channel_counts.boardCnt = 2;
        QorinBoardMgr::instance()->getBoard(0)->setProperties(std::make_shared<Prop::Board>(0));
        addChannel(0);
        addChannel(1);
        BOARD_CNT_CHANNEL_PROP& c = counter();
        c = BOARD_CNT_CHANNEL_PROP {};
        c.Mode = 1;
        c.Source_A = 12;
        c.Threshold = 1.0F;
        c.ReTrigger = 0.5F;
        c.Filter_A = 100.0F;
    }
    ~BdCntBoard() override
    {
        QorinEnclosureMgr::DestroyInstance();
        QorinBoardMgr::DestroyInstance();
    }

    QorinDeviceRecord& record() { return table.record(0); }
    BOARD_CNT_CHANNEL_PROP& counter(size_t channel = 0) { return record().m_board_counters.at(channel); }
    uint8_t& flag(size_t channel = 0) { return record().boardCntChanged.at(channel); }
    Prop::Board* board() { return QorinBoardMgr::instance()->getBoard(0)->getProperties(); }
    PropertyMap* mode(int channel, const char* name)
    {
        return prop_util::getChannelModeProperties(board(), channel, PropChannelBoardCNT, name);
    }

    qn_testing::ScopedDeviceTable table;

private:
    void addChannel(int channel)
    {
        board()->addChannel(channel, PropChannelBoardCNT);
        PropertyMap& own = *prop_util::getChannelProperties(board(), channel, PropChannelBoardCNT);
        addElements(*own["Used"], {0u, 1u});
        addElements(*own["Mode_Sub"], {0u, 2u}, 1);

        board()->addChannelMode(channel, PropChannelBoardCNT, "Events");
        PropertyMap& events = *mode(channel, "Events");
        addElements(*events["Source_A"], {256u, 12u}, 0);
        addElements(*events["Inverted_A"], {0u, 1u}, 0);
        addElements(*events["Filter_A"], {100.0F, 1000.0F, 10000.0F}, 1);
        addElements(*events["HPFilter_Val_A"], {0.5F, 1.0F});
        addElements(limits(*events["Threshold"], "0", "10"), {0.5F}, 0);
        addElements(limits(*events["ReTrigger"], "0", "10"), {0.25F}, 0);

        board()->addChannelMode(channel, PropChannelBoardCNT, "Period");
        PropertyMap& period = *mode(channel, "Period");
        addElements(limits(*period["Threshold"], "-100", "100"), {1.0F}, 0);
        addElements(limits(*period["ReTrigger"], "-100", "100"), {0.5F}, 0);

        board()->addChannelMode(channel, PropChannelBoardCNT, "Encoder");
        PropertyMap& encoder = *mode(channel, "Encoder");
        addElements(limits(*encoder["Threshold"], "-10", "10"), {1.0F}, 0);
        addElements(limits(*encoder["ReTrigger"], "-10", "10"), {0.5F}, 0);
        addElements(*encoder["EncoderMode"], {0u, 2u}, 1);
    }
};

using BdCntSetters = BdCntBoard;
using BdCntGetters = BdCntBoard;

TEST(BdCntDictionary, TableAndLookups)
{
    ASSERT_EQ(BoardCntEnumTable.size(), 83u);
    EXPECT_EQ(GetBdCntEnumDictionary(), BoardCntEnumTable.data());
    int sources = 0;
    for (const SymbolTableRow& row : BoardCntEnumTable) {
        if ((static_cast<uint32_t>(row.code) >> 16) != 2)
            continue;
        ++sources;
        const uint32_t value = static_cast<uint32_t>(row.code) & 0xFFFF;
        if (value > 0xFF) {
            EXPECT_EQ(value % 256, 0u) << row.name;
        }
    }
    EXPECT_EQ(sources, 40);

    const struct {
        const char* text;
        uint32_t category;
        uint32_t value;
    } toCode[] = {
        {"trig0", 0x20000, 255},        {"TRIG1", 0x20000, 256},         {"12.8MHz", 0x20000, 0x1400},
        {"High", 0x20000, 12},          {"low", 0x20000, 240},           {"DI8", 0x20000, 10240},
        {"X4", 0x110000, 2},            {"A_High and B_Low", 0x120000, 0x10}, {"Auto", 0x140000, 3},
        {"Auto", 0x20000, 0x7FFFF400},  {"True", 0xFFFF0000, 1},         {"nothing", 0x20000, 0x7FFFF800},
        {"Events", 0x20000, 0x7FFFF800}, {"Events", 0x10000, 1},
    };
    for (const auto& c : toCode)
        EXPECT_EQ(StrToEnum_BdCnt(c.text, c.category), c.value) << c.text;

    const struct {
        int32_t code;
        int32_t category;
        const char* name;
    } toWord[] = {
        {5, 0x10000, "TwoPulseEdgeSep"}, {0x10005, 0x10000, "TwoPulseEdgeSep"},
        {0x7FFFFC00, 0x20000, "PARAM_NOT_USED"}, {0x0C00, 0x20000, ""}, {255, 0x20000, "TRIG0"},
        {0, 0x20000, ""},
    };
    for (const auto& c : toWord)
        EXPECT_STREQ(EnumToStr_BdCnt(c.code, c.category), c.name) << c.code;
}

TEST_F(BdCntSetters, EnumeratedProperties)
{
    EXPECT_EQ(cnt_rows::boardSetter("source_a")(0, 0, "TRIG1"), 0);
    EXPECT_EQ(counter().Source_A, 256);
    EXPECT_EQ(flag(), 1);
    flag() = 0;
    EXPECT_EQ(cnt_rows::boardSetter("source_a")(0, 0, "trig1"), 0);
    EXPECT_EQ(flag(), 0) << "a repeated value writes nothing";
    EXPECT_EQ(cnt_rows::boardSetter("source_a")(0, 0, "Events"), 161412) << "a mode name is no source";
    EXPECT_EQ(cnt_rows::boardSetter("source_a")(0, 0, "TRIG2"), ERROR_BOARDCNT_SOURCEA_NOT_VALID);
    EXPECT_EQ(counter().Source_A, 256);

    counter().Inverted_A = kNotUsed;
    EXPECT_EQ(cnt_rows::boardSetter("inverted_a")(0, 0, "True"), -161510);
    EXPECT_EQ(cnt_rows::boardSetter("encodermode")(0, 0, "X4"), ERR_INTERNAL_ERROR) << "Events has no EncoderMode";

    record().m_acq_running = 1;
    EXPECT_EQ(cnt_rows::boardSetter("used")(0, 0, "True"), ERR_DAQ_ALREADY_STARTED);
    EXPECT_EQ(cnt_rows::boardSetter("used")(0, 0, "False"), 0);
    record().m_acq_running = 0;
    EXPECT_EQ(cnt_rows::boardSetter("used")(0, 0, "True"), 0);
    EXPECT_EQ(counter().used, 1);
    EXPECT_EQ(cnt_rows::boardSetter("supportteds")(0, 0, "whatever"), 0);
    EXPECT_EQ(counter().SupportTEDS, 0);
}

TEST_F(BdCntSetters, OnlyChannelZeroOfAKnownBoard)
{
    using TextSetter = int32_t (*)(int32_t, int32_t, const std::string&);
    const TextSetter setters[] = {
        cnt_rows::boardSetter("used"),    &SetChannelPropBdCntThreshold_Str,  cnt_rows::boardSetter("source_a"),
        cnt_rows::boardSetter("filter_a"), cnt_rows::boardSetter("countdown"),  cnt_rows::boardSetter("threshold_a"),
        cnt_rows::boardSetter("modesub"), cnt_rows::boardSetter("supportteds"),
    };
    for (const TextSetter setter : setters) {
        EXPECT_EQ(setter(0, 1, "1"), ERR_BOARDCNT_CHANNEL_NOT_VALID);
        EXPECT_EQ(setter(0, -1, "1"), ERR_BOARDCNT_CHANNEL_NOT_VALID);
        EXPECT_EQ(setter(129, 0, "1"), ERR_BOARD_NOT_FOUND);
        EXPECT_EQ(setter(-1, 0, "1"), ERR_BOARD_NOT_FOUND);
    }
    // The document describes channel 1, but only channel 0 is kept.
    EXPECT_EQ(SetChannelPropBdCntMode_Str(0, 1, "Events"), ERR_BOARDCNT_CHANNEL_NOT_VALID);
    EXPECT_EQ(SetChannelPropBdCntMode_Str(0, 4, "Events"), ERROR_CNT_MODE_NOT_VALID);
    EXPECT_EQ(flag(0), 0);
    EXPECT_EQ(flag(1), 0);
    EXPECT_EQ(counter(1).Mode, 0);
}

TEST_F(BdCntSetters, NumbersAndDefaultsOnlyLevels)
{
    counter().Mode = 3; // Period, -100..100
    EXPECT_EQ(SetChannelPropBdCntThreshold_Str(0, 0, "High"), 0);
    EXPECT_FLOAT_EQ(counter().Threshold, 12.0F);
    EXPECT_EQ(SetChannelPropBdCntThreshold_Str(0, 0, "1e1"), 0);
    EXPECT_FLOAT_EQ(counter().Threshold, 10.0F);
    EXPECT_EQ(SetChannelPropBdCntThreshold_Str(0, 0, "abc"), 161212);
    EXPECT_EQ(SetChannelPropBdCntThreshold_Str(0, 0, ""), 161212);

    EXPECT_EQ(cnt_rows::boardSetter("threshold_a")(0, 0, "1.5"), ERR_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(cnt_rows::boardSetter("threshold_a")(0, 0, "abc"), 162712);
    counter().ReTrigger_Z = kNotUsedFloat;
    EXPECT_EQ(cnt_rows::boardSetter("retrigger_z")(0, 0, "1"), -163010);
    EXPECT_EQ(cnt_rows::boardSetter("retrigger_a")(0, 0, "1"), ERR_FUNCTION_NOT_IMPLEMENTED);
    counter().Threshold = kNotUsedFloat;
    EXPECT_EQ(SetChannelPropBdCntThreshold_Str(0, 0, "1"), -161210);

    counter().Mode = 1;
    EXPECT_EQ(cnt_rows::boardSetter("filter_a")(0, 0, "500"), -161611);
    EXPECT_FLOAT_EQ(counter().Filter_A, 1000.0F);
    EXPECT_EQ(cnt_rows::boardSetter("filter_a")(0, 0, "10000"), 0);
    EXPECT_EQ(cnt_rows::boardSetter("hpfilterval_a")(0, 0, "0.7"), -162611) << "rounded down";
    EXPECT_FLOAT_EQ(counter().HPFilter_Val_A, 0.5F);
}

TEST_F(BdCntSetters, TriggerAndRearmLevelsStayApart)
{
    const struct {
        const char* what;
        int32_t mode;
        float threshold;
        float retrigger;
        bool setThreshold;
        const char* text;
        int32_t result;
        float thresholdAfter;
        float retriggerAfter;
    } cases[] = {
        {"threshold below the re-arm level", 1, 1.0F, 0.5F, true, "0.2", -161311, 0.2F, 0.1F},
        {"re-arm level above the threshold", 1, 1.0F, 0.5F, false, "2", -161211, 4.0F, 2.0F},
        {"threshold clamped, no coupling", 1, 1.0F, 0.5F, true, "20", 161210, 10.0F, 0.5F},
        {"equal levels stay", 1, 1.0F, 0.5F, true, "0.5", 0, 0.5F, 0.5F},
        {"negative threshold", 6, 5.0F, 1.0F, true, "-2", -161311, -2.0F, -4.0F},
        {"negative re-arm level", 6, -4.0F, -5.0F, false, "-1", -161211, -0.5F, -1.0F},
    };
    for (const auto& c : cases) {
        counter().Mode = c.mode;
        counter().Threshold = c.threshold;
        counter().ReTrigger = c.retrigger;
        const int32_t result = c.setThreshold ? SetChannelPropBdCntThreshold_Str(0, 0, c.text)
                                              : SetChannelPropBdCntReTrigger_Str(0, 0, c.text);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_FLOAT_EQ(counter().Threshold, c.thresholdAfter) << c.what;
        EXPECT_FLOAT_EQ(counter().ReTrigger, c.retriggerAfter) << c.what;
    }
}

TEST_F(BdCntSetters, ModeLoadsItsDefaults)
{
    counter().Mode = 3;
    counter().Mode_Sub = 0;
    EXPECT_EQ(SetChannelPropBdCntMode_Str(0, 0, "events"), 0);
    EXPECT_EQ(counter().Mode, 1);
    EXPECT_EQ(counter().Source_A, 256);
    EXPECT_FLOAT_EQ(counter().Filter_A, 1000.0F);
    EXPECT_FLOAT_EQ(counter().Threshold, 0.5F);
    EXPECT_FLOAT_EQ(counter().ReTrigger, 0.25F);
    EXPECT_EQ(counter().ReTrigger_A, kNotUsedFloat);
    EXPECT_EQ(counter().EncoderMode, kNotUsed);
    EXPECT_EQ(counter().Mode_Sub, 2) << "the channel's own default";
    EXPECT_EQ(flag(), 1);

    counter().Source_A = 12;
    EXPECT_EQ(SetChannelPropBdCntMode_Str(0, 0, "Events"), 0);
    EXPECT_EQ(counter().Source_A, 256) << "the current mode reloads its defaults";
    EXPECT_EQ(SetChannelPropBdCntMode_Str(0, 0, "Gated"), ERROR_CNT_MODE_NOT_VALID);
    EXPECT_EQ(SetChannelPropBdCntMode_Str(0, 0, "PulseWidth"), ERROR_CNT_MODE_NOT_VALID) << "not in the document";
    EXPECT_EQ(SetChannelPropBdCntMode_Str(129, 0, "Events"), ERROR_CNT_MODE_NOT_VALID) << "no document";
    EXPECT_EQ(counter().Mode, 1);
}

TEST_F(BdCntGetters, StoredSettingsAsText)
{
    using Getter = int32_t (*)(int32_t, int32_t, std::string&);
    const BOARD_CNT_CHANNEL_PROP zero = [] {
        BOARD_CNT_CHANNEL_PROP z;
        std::memset(static_cast<void*>(&z), 0, sizeof z);
        return z;
    }();
    const struct {
        const char* what;
        Getter getter;
        float BOARD_CNT_CHANNEL_PROP::*floatField;
        int32_t BOARD_CNT_CHANNEL_PROP::*intField;
        float value;
        const char* text;
    } cases[] = {
        {"used", cnt_rows::boardGetter("used"), nullptr, nullptr, 0, "False"},
        {"mode", cnt_rows::boardGetter("mode"), nullptr, nullptr, 0, ""},
        {"source", cnt_rows::boardGetter("source_a"), nullptr, nullptr, 0, ""},
        {"encoder mode", cnt_rows::boardGetter("encodermode"), nullptr, nullptr, 0, "X1"},
        {"encoder reset", cnt_rows::boardGetter("encoderreset"), nullptr, nullptr, 0, "A_Low and B_Low"},
        {"sub mode", cnt_rows::boardGetter("modesub"), nullptr, nullptr, 0, "Period"},
        {"sub input", cnt_rows::boardGetter("inputsub"), nullptr, nullptr, 0, "Event_Main"},
        {"supportteds", cnt_rows::boardGetter("supportteds"), nullptr, nullptr, 0, "False"},
        {"filter", cnt_rows::boardGetter("filter_a"), nullptr, nullptr, 0, "0"},
        {"threshold", &GetChannelPropBdCntThreshold_Str, nullptr, nullptr, 0, "0"},
        {"TRIG0", cnt_rows::boardGetter("source_b"), nullptr, &BOARD_CNT_CHANNEL_PROP::Source_B, 255, "TRIG0"},
        {"TRIG1", cnt_rows::boardGetter("source_z"), nullptr, &BOARD_CNT_CHANNEL_PROP::Source_Z, 256, "TRIG1"},
        {"Low", cnt_rows::boardGetter("source_a"), nullptr, &BOARD_CNT_CHANNEL_PROP::Source_A, 240, "Low"},
        {"used not used", cnt_rows::boardGetter("used"), nullptr, &BOARD_CNT_CHANNEL_PROP::used,
         static_cast<float>(kNotUsed), "PARAM_NOT_USED"},
        {"filter not used", cnt_rows::boardGetter("filter_a"), &BOARD_CNT_CHANNEL_PROP::Filter_A, nullptr,
         kNotUsedFloat, "PARAM_NOT_USED"},
        {"large filter", cnt_rows::boardGetter("filter_b"), &BOARD_CNT_CHANNEL_PROP::Filter_B, nullptr, 1.0E7F, "1E+07"},
        {"negative", cnt_rows::boardGetter("hpfilterval_z"), &BOARD_CNT_CHANNEL_PROP::HPFilter_Val_Z, nullptr, -0.25F,
         "-0.25"},
        {"retrigger", cnt_rows::boardGetter("retrigger"), &BOARD_CNT_CHANNEL_PROP::ReTrigger, nullptr, 1.5F, "1.5"},
    };
    for (const auto& c : cases) {
        counter() = zero;
        if (c.floatField != nullptr)
            counter().*c.floatField = c.value;
        if (c.intField != nullptr)
            counter().*c.intField = static_cast<int32_t>(c.value == static_cast<float>(kNotUsed) ? kNotUsed : c.value);
        std::string text = "old";
        EXPECT_EQ(c.getter(0, 0, text), 0) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
        text = "old";
        EXPECT_EQ(c.getter(0, 1, text), ERR_BOARDCNT_CHANNEL_NOT_VALID) << c.what;
        EXPECT_EQ(c.getter(129, 0, text), ERR_BOARD_NOT_FOUND) << c.what;
        EXPECT_EQ(c.getter(-1, 0, text), ERR_BOARD_NOT_FOUND) << c.what;
        EXPECT_EQ(text, "old") << c.what;
    }
}

TEST_F(BdCntGetters, EffectiveThreshold)
{
    const struct {
        float threshold;
        float retrigger;
        const char* text;
    } cases[] = {
        {2.0F, 0.5F, "2"}, {0.5F, 0.5F, "1"}, {0.2F, 0.4F, "0.8"}, {3.0F, 0.0F, "3"},
        {1.0F, kNotUsedFloat, "1"}, {kNotUsedFloat, kNotUsedFloat, "PARAM_NOT_USED"},
    };
    for (const auto& c : cases) {
        counter().Threshold = c.threshold;
        counter().ReTrigger = c.retrigger;
        std::string text;
        EXPECT_EQ(GetChannelPropBdCntThreshold_Str(0, 0, text), 0);
        EXPECT_EQ(text, c.text) << c.threshold << " " << c.retrigger;
    }
}

TEST_F(BdCntGetters, TableAndChannelListThroughTheTextInterface)
{
    ASSERT_EQ(BdCntPropTable.size(), 38u);
    EXPECT_EQ(BdCntPropTable.back().name, nullptr);
    EXPECT_STREQ(BdCntPropTable[10].name, "hpfilterval_a");
    EXPECT_STREQ(BdCntPropTable[19].name, "supportteds");
    EXPECT_STREQ(BdCntPropTable[33].name, "source_sub");
    EXPECT_STREQ(BdCntPropTable[36].name, "scandescriptor_v3");
    const ScopedPropHandlerTable rows(9, BdCntPropTable);

    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/BoardCNT0", "SOURCE_A", "TRIG1"), 0);
    std::string text;
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/BoardCNT0", "source_a", text), 0);
    EXPECT_EQ(text, "TRIG1");
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/BoardCNT0", "countermode", "Period"), 0);
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/BoardCNT0", "mode", text), 0);
    EXPECT_EQ(text, "Period");
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/BoardCNT0", "use", "True"), ERR_BOARDCNT_ITEM_NOT_VALID);
    EXPECT_EQ(InternalSetParamStruct_str("BoardId0/BoardCNT0", "scandescriptor", "1"), ERR_INTERNAL_ERROR);
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/BoardCNT1", "used", text), ERR_BOARDCNT_CHANNEL_NOT_VALID);

    std::vector<int32_t> list {7};
    EXPECT_EQ(GetBdCntChannelIndexList(&list, 0, TARGET_INDEX_ALL), 0);
    EXPECT_EQ(list, (std::vector<int32_t> {0, 1}));
    EXPECT_EQ(GetBdCntChannelIndexList(&list, 0, 2), ERR_BOARDCNT_CHANNEL_NOT_VALID);
    EXPECT_TRUE(list.empty());
    record().m_board_cnt_group = {1};
    EXPECT_EQ(GetBdCntChannelIndexList(&list, 0, TARGET_INDEX_GROUP), 0);
    EXPECT_EQ(list, (std::vector<int32_t> {1}));
    EXPECT_EQ(GetBdCntChannelIndexList(&list, 129, 0), ERR_BOARD_NOT_FOUND);
    EXPECT_TRUE(list.empty());
}

class BdCntScanDescription : public BdCntBoard {
protected:
    void useNodes(std::vector<ScanDescriptorData> nodes)
    {
        QorinBoard& qorinBoard = *QorinBoardMgr::instance()->getBoard(0);
        auto descriptor =
            std::make_shared<cnt_test::FixedCntScanDescriptor>(ScanEntryMap {{"BoardCNT0", std::move(nodes)}}, 96);
        descriptor->update(qorinBoard);
        qorinBoard.setScanDescriptor(0, descriptor);
    }
    std::string read(const char* target, const char* item, int32_t expected = 0)
    {
        std::string text = "old";
        EXPECT_EQ(InternalGetParamStruct_str(target, item, text), expected) << target << " " << item;
        return text;
    }

    ScopedPropHandlerTable rows {9, BdCntPropTable};
};

TEST_F(BdCntScanDescription, VersionsOfOneNode)
{
    record().m_channel_counts.boardCnt = 1;
    // A 24-bit sample of kind 0: version 1 writes its offset 8 lower.
    useNodes({ScanDescriptorData {"BoardCNT0", Analog, 0, 40, 24}});
    const std::string v1 = read("BoardId0/BoardCNT0", "scandescriptor");
    const std::string v2 = read("BoardId0/BoardCNT0", "scandescriptor_v2");
    ASSERT_NE(v1.find("version=\"1\""), std::string::npos) << v1;
    std::string expected = v1;
    expected.replace(expected.find("version=\"1\""), 11, "version=\"2\"");
    const size_t offset = expected.find("offset=\"32\"");
    ASSERT_NE(offset, std::string::npos) << v1;
    expected.replace(offset, 11, "offset=\"40\"");
    EXPECT_EQ(v2, expected);
    EXPECT_EQ(read("BoardId0/boardcntall", "scandescriptor"), v1) << "one board counter: as channel 0";
    EXPECT_NE(read("BoardId0/BoardCNT0", "scandescriptor_v3").find("version=\"3\""), std::string::npos);
}

TEST_F(BdCntScanDescription, RefusedSelections)
{
    const ScanDescriptorData first {"BoardCNT0", BoardCounter, 0, 32, 32};
    const ScanDescriptorData second {"BoardCNT0", BoardCounter, 0, 64, 32};
    useNodes({first, second});
    read("BoardId0/BoardCNT0", "scandescriptor", ERR_INTERNAL_ERROR);
    read("BoardId0/BoardCNT0", "scandescriptor_v2", ERR_INTERNAL_ERROR);
    EXPECT_NE(read("BoardId0/BoardCNT0", "scandescriptor_v3").find(ScanDescriptorDataListToXML({first, second})),
              std::string::npos);
    read("BoardId0/boardcntgrp", "scandescriptor_v3", ERR_TARGET_UNKNOWN);
    read("BoardId0/BoardCNT1", "scandescriptor_v3", ERR_BOARDCNT_CHANNEL_NOT_VALID);
    read("BoardId0/boardcntall", "scandescriptor_v3", ERR_BOARDCNT_CHANNEL_NOT_VALID);
    // The getter itself leaves the caller's text on a refusal.
    const PropGetter4 version3 = cnt_rows::boardPartsGetter("scandescriptor_v3");
    std::string text = "old";
    EXPECT_EQ(version3(TargetPart {0, 0, {}, {}}, TargetPart {9, 1, {}, {}}, "scandescriptor_v3", text),
              ERR_BOARDCNT_CHANNEL_NOT_VALID);
    EXPECT_EQ(version3(TargetPart {0, TARGET_BOARD_ALL, {}, {}}, TargetPart {9, 0, {}, {}}, "scandescriptor_v3", text),
              ERR_TARGET_UNKNOWN);
    EXPECT_EQ(text, "old");
    record().m_channel_counts.boardCnt = 0;
    EXPECT_EQ(read("BoardId0/boardcntall", "scandescriptor_v3"), "") << "a board without board counters";
}

} // namespace bd_cnt_props_test
