// What loading a configuration costs on a simulated 7324 dLV through the exported interface:
// the costliest documents a load takes cost a small multiple of loading the board's own
// configuration, in CPU time and in the load result they leave; the longest documents that
// would cost more are refused at a small multiple too, the board's settings as they were and
// its load result saying why; and the configuration of a related board is applied setting by
// setting, what the board lacks answered in the load result.

#include "driver_environment.h"
#include "exported_text.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/param_text/setter_value_check.h"
#include "qorin_api/top_level_api/services/board_config/config_load_cost.h"
#include "qorin_api/top_level_api/src/xml_support.h"
#include "testing/cpu_scaling.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace board_config_load_cost_test {

constexpr int kCmdOpenBoard = 1;

using driver_test::getText;
using driver_test::setText;
using driver_test::text;

// A configuration document of `count` repetitions of something.
using Shape = std::function<std::string(size_t count)>;

Shape repeated(const std::string& open, const std::string& leaf, const std::string& close)
{
    return [=](size_t count) {
        std::string document = open;
        document.reserve(open.size() + count * leaf.size() + close.size());
        for (size_t i = 0; i < count; ++i)
            document += leaf;
        return document + close;
    };
}

// The board's own configuration with every value one the board refuses, its channels repeated
// `count` times: each refused setting is tried again in every sweep of the second pass.
Shape refusedConfiguration(const std::string& own)
{
    return [own](size_t count) {
        pugi::xml_document document;
        document.load_string(own.c_str());
        const pugi::xml_node root = document.document_element();
        for (pugi::xml_node node = root; node;
             node = node.first_child() ? node.first_child() : nextAfterSubtree(node, root)) {
            if (node.type() == pugi::node_pcdata)
                node.set_value("refused");
        }
        pugi::xml_node channel = document.child("Configuration").child("Channel");
        pugi::xml_document channels;
        channels.append_copy(channel);
        for (size_t i = 1; i < count; ++i) {
            for (const pugi::xml_node child : channels.first_child().children())
                channel.append_copy(child);
        }
        std::ostringstream out;
        document.save(out, "", pugi::format_raw | pugi::format_no_declaration);
        return out.str();
    };
}

class BoardConfigLoadCost : public ::testing::Test {
protected:
    void SetUp() override
    {
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        ASSERT_LT(boards, 0) << "simulated boards";
        ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoard, 0), ERR_NONE);
        own = text("BoardId0", "config");
    }
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    static bool admitted(const std::string& document)
    {
        pugi::xml_document parsed;
        return parsed.load_string(document.c_str()) && configLoadRefusal(0, parsed).empty();
    }
    // The most repetitions a load takes: one more is refused.
    static size_t mostAdmitted(const Shape& shape)
    {
        size_t low = 0;
        size_t high = 1;
        while (admitted(shape(high)))
            high *= 2;
        while (high - low > 1) {
            const size_t middle = (low + high) / 2;
            (admitted(shape(middle)) ? low : high) = middle;
        }
        return low;
    }
    static std::string configResult()
    {
        std::string result;
        EXPECT_EQ(getText("BoardId0", "configresult", result), ERR_NONE);
        return result;
    }
    // What loading the document costs beside loading the board's own configuration.
    double costRatio(const std::string& document, bool refused) const
    {
        const qn_testing::ScalingCost cost = qn_testing::scalingCost(
            [&] { EXPECT_NE(setText("BoardId0", "config", own), ERR_INTERNAL_ERROR); },
            [&] { EXPECT_EQ(setText("BoardId0", "config", document) == ERR_INTERNAL_ERROR, refused); });
        return cost.largeCpu / cost.smallCpu;
    }

    driver_test::DriverEnvironment env;
    std::string own;
};

TEST_F(BoardConfigLoadCost, TheCostliestDocumentsALoadTakesCostASmallMultipleOfTheBoardsOwn)
{
    ASSERT_NE(setText("BoardId0", "config", own), ERR_INTERNAL_ERROR);
    const size_t ownResult = configResult().size();
    struct Case {
        const char* what;
        Shape shape;
    };
    const Case cases[] = {
        {"a setting of every channel, repeated",
         repeated("<Configuration><Acquisition/><Channel><channelall>", "<Range Unit=\"V\">10 V</Range>",
                  "</channelall></Channel></Configuration>")},
        {"an item the channel does not have, repeated",
         repeated("<Configuration><Acquisition/><Channel><AI0>", "<z/>", "</AI0></Channel></Configuration>")},
        {"every setting of the board refused in both passes", refusedConfiguration(own)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t most = mostAdmitted(c.shape);
        ASSERT_GT(most, 0U);
        const std::string document = c.shape(most);
        EXPECT_LT(costRatio(document, false), qn_testing::kScalingBound);
        // The largest document's load results: each setting leaves at most one element of a few
        // dozen bytes.
        EXPECT_NE(setText("BoardId0", "config", document), ERR_INTERNAL_ERROR);
        EXPECT_LT(configResult().size(), ownResult + kConfigLoadMultiple * own.size() * 8) << c.what;
        EXPECT_EQ(setText("BoardId0", "config", c.shape(most + 1)), ERR_INTERNAL_ERROR);
    }
}

TEST_F(BoardConfigLoadCost, TheLongestDocumentsThatCostMoreAreRefusedAtOnce)
{
    const std::string channelall = "<Range Unit=\"V\">10 V</Range>";
    const std::string opening = "<Configuration><Acquisition/><Channel>";
    const std::string closing = "</Channel></Configuration>";
    struct Case {
        const char* what;
        Shape shape;
        size_t leaf;
    };
    const Case cases[] = {
        {"a setting of every channel", repeated(opening + "<channelall>", channelall, "</channelall>" + closing),
         channelall.size()},
        {"board items that do not exist", repeated(opening, "<z/>", closing), 4},
        {"items of a channel that do not exist", repeated(opening + "<AI0>", "<z/>", "</AI0>" + closing), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string document = c.shape((kMaxSetterValueBytes - opening.size() - closing.size() - 16) / c.leaf);
        ASSERT_LE(document.size(), kMaxSetterValueBytes);
        ASSERT_NE(setText("BoardId0", "config", own), ERR_INTERNAL_ERROR);
        // A range the refused documents would set again.
        ASSERT_EQ(setText("BoardId0/AI0", "Range", "5 V"), ERR_NONE);
        const std::string settings = text("BoardId0", "config");
        EXPECT_EQ(setText("BoardId0", "config", document), ERR_INTERNAL_ERROR);
        EXPECT_EQ(configResult().rfind("<?xml version=\"1.0\"?><Results Refused=\"it costs more to load than 4", 0), 0U)
            << "the load result says why";
        EXPECT_TRUE(text("BoardId0", "config") == settings) << "AI0 keeps its range of 5 V";
        EXPECT_LT(costRatio(document, true), qn_testing::kScalingBound);
    }
}

TEST_F(BoardConfigLoadCost, ARelatedBoardsConfigurationIsAppliedSettingBySetting)
{
    struct Setting {
        const char* target;
        const char* item;
        const char* value;
    };
    struct Pair {
        int from;
        const char* fromName;
        int to;
        const char* toName;
        std::vector<Setting> made;    // on the first board before its configuration is read
        int answer;                   // the fold of every setting's answer
        std::vector<Setting> applied; // read on the second board afterwards
        const char* reported;         // what the second board lacks, in its load result
    };
    const Pair pairs[] = {
        {0, "QORIN-7324-dLV", 3, "QORIN-7324-dLV-32", {{"BoardId0/aiall", "Range", "5 V"}},
         ERR_UART_CHANNEL_NOT_VALID,
         {{"BoardId3/AI0", "Range", "5 V"}, {"BoardId3/AI15", "Range", "5 V"}, {"BoardId3/AI16", "Range", "10 V"}},
         "<Timing><Enable>Warning -191710, WARNING_TIMINGENABLE_NOT_USED (-191710)</Enable>"},
        {14, "QORIN-86XX-LV-ACC", 7, "QORIN-73XX-ACC",
         {{"BoardId14/AI0", "Range", "5 V"}, {"BoardId14/AI1", "Range", "1 V"}}, ERR_DI_CHANNEL_NOT_VALID, {{"BoardId7/AI0", "Range", "5 V"}, {"BoardId7/AI1", "Range", "1 V"}},
         "<CounterSignalSources><Input_AI1><Threshold>Error 100008, ERR_TARGET_UNKNOWN (100008)</Threshold>"},
        {6, "QORIN-CAN-FD", 5, "QORIN-CAN", {{"BoardId6/AcqProp", "SampleRate", "2000"}}, ERR_DI_CHANNEL_NOT_VALID,
         {{"BoardId5/AcqProp", "SampleRate", "2000"}},
         "<CANFD0><Mode>Error 310012, ERR_CANFD_CHANNEL_NOT_VALID (310012)</Mode></CANFD0>"},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(std::string(pair.fromName) + " on " + pair.toName);
        const std::string from = "BoardId" + std::to_string(pair.from);
        const std::string to = "BoardId" + std::to_string(pair.to);
        ASSERT_EQ(text(from, "BoardName"), pair.fromName);
        ASSERT_EQ(text(to, "BoardName"), pair.toName);
        for (const Setting& setting : pair.made)
            ASSERT_EQ(setText(setting.target, setting.item, setting.value), ERR_NONE) << setting.target;
        EXPECT_EQ(setText(to, "config", text(from, "config")), pair.answer);
        for (const Setting& setting : pair.applied)
            EXPECT_EQ(text(setting.target, setting.item), setting.value) << setting.target;
        const std::string result = text(to, "configresult");
        EXPECT_NE(result.find(pair.reported), std::string::npos) << result;
        EXPECT_EQ(result.find("Refused"), std::string::npos) << result;
    }
}

} // namespace board_config_load_cost_test
