#include "config_fixture.h"

#include "qorin_api/top_level_api/parameters/param_text/channel_index_list.h"
#include "qorin_api/top_level_api/services/board_config/config_load.h"
#include "qorin_api/top_level_api/services/board_config/config_load_cost.h"
#include "qorin_api/top_level_api/services/board_info/config_targets.h"
#include "qorin_api/top_level_api/src/xml_support.h"
#include "xml_wrapper/xpugi_document.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace board_config_test::config_load_cost_test {

int32_t aiChannels(std::vector<int32_t>* list, int32_t board, int32_t item)
{
    return expandChannelIndexList(list, board, item, &QorinChannelCounts::ai, &QorinDeviceRecord::m_ai_group,
                                  ERR_AI_CHANNEL_NOT_VALID);
}

// The analog inputs served by the store channel by channel, as the channel targets expand them.
constexpr PropHandlerEntry kExpandedAiRows[] {
    {{4, kListRefused, nullptr, kListExpanded, &aiChannels, PropHandler {&storeSet}},
     {4, kListRefused, nullptr, kListPassed, nullptr, PropHandler {&storeGet}}, "", false, true},
    {},
};

// A document of `count` copies of a leaf between an opening and a closing text.
struct Shape {
    std::string open;
    std::string leaf;
    std::string close;

    std::string text(size_t count) const
    {
        std::string document = open;
        for (size_t i = 0; i < count; ++i)
            document += leaf;
        return document + close;
    }
};

Shape below(const std::string& element, const std::string& leaf)
{
    return {"<Configuration><Acquisition/><Channel><" + element + ">", leaf,
            "</" + element + "></Channel></Configuration>"};
}

std::shared_ptr<pugi::xml_document> parsed(const std::string& text)
{
    auto document = std::make_shared<pugi::xml_document>();
    EXPECT_TRUE(document->load_string(text.c_str())) << text.substr(0, 200);
    return document;
}

class ConfigLoadCost : public ConfigFixture {
protected:
    ConfigLoadCost()
    {
        setProperties(0, kProperties);
        storeDefaults(settings);
    }

    static bool admitted(const std::string& text) { return checkConfigLoadCost(0, *parsed(text)) == ERR_NONE; }
    // The most copies of the shape's leaf a load takes: one more is refused.
    static size_t mostAdmitted(const Shape& shape)
    {
        size_t low = 0;
        size_t high = 1;
        while (admitted(shape.text(high)))
            high *= 2;
        while (high - low > 1) {
            const size_t middle = (low + high) / 2;
            (admitted(shape.text(middle)) ? low : high) = middle;
        }
        return low;
    }
    static int64_t bound() { return kConfigLoadMultiple * boardConfigCost(0).charge; }

    ScopedPropHandlerTable expandedAi {2, kExpandedAiRows};
};

TEST_F(ConfigLoadCost, TheLargestDocumentMakesNoMoreSettingsThanTheBoundWhateverItsTarget)
{
    table.record(0).m_ai_group = {0, 1, 1, 0, 1, 0};
    struct Case {
        const char* element;
        const char* reaches;
    };
    for (const Case& c : {Case {"AI0", "one channel"}, Case {"aiall", "both channels"},
                          Case {"aigrp", "the six channels of the group"}, Case {"channelall", "every kind"}}) {
        SCOPED_TRACE(c.reaches);
        const Shape shape = below(c.element, "<Range>10 V</Range>");
        const size_t most = mostAdmitted(shape);
        ASSERT_GT(most, 0U);
        settings.writes.clear();
        EXPECT_NE(::BoardLoadParameters(0, parsed(shape.text(most))), ERR_INTERNAL_ERROR);
        EXPECT_GT(settings.writes.size(), most) << "the leaves were set";
        EXPECT_LE(static_cast<int64_t>(settings.writes.size()), bound());
    }
}

TEST_F(ConfigLoadCost, ADocumentPastTheBoundIsRefusedWithBothSlotsAsTheyWere)
{
    ASSERT_EQ(RefreshBoardConfigXML(0), 0);
    const std::string own = xpugi::toString(*board(0).getConfigDoc(), false);
    ASSERT_EQ(SetBoardConfigXML_Str(0, 0, own), ERR_NONE) << "the board's own configuration loads";
    const pugi::xml_document* slot = board(0).getConfigDoc();
    const auto results = board(0).getConfigResultDoc();

    const Shape shape = below("AI0", "<Range>10 V</Range>");
    const size_t most = mostAdmitted(shape);
    settings.writes.clear();
    EXPECT_EQ(SetBoardConfigXML_Str(0, 0, shape.text(most + 1)), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(settings.writes.empty()) << settings.writes.front();
    EXPECT_EQ(board(0).getConfigDoc(), slot);
    EXPECT_EQ(board(0).getConfigResultDoc(), results);

    EXPECT_EQ(SetBoardConfigXML_Str(0, 0, shape.text(most)), ERR_NONE);
    EXPECT_NE(board(0).getConfigDoc(), slot);
    EXPECT_NE(board(0).getConfigResultDoc(), results);
}

TEST_F(ConfigLoadCost, TheResultHoldsAtMostOneElementPerSetting)
{
    settings.refusals["AI0/Range"] = ERR_PARAM_INVALID;
    const Shape shape = below("AI0", "<Range>10 V</Range>");
    const size_t most = mostAdmitted(shape);
    ASSERT_EQ(::BoardLoadParameters(0, parsed(shape.text(most))), ERR_PARAM_INVALID);
    const auto results = board(0).getConfigResultDoc();
    size_t elements = 0;
    size_t refusals = 0;
    for (pugi::xml_node node = results->document_element(); node;
         node = node.first_child() ? node.first_child() : nextAfterSubtree(node, results->document_element())) {
        elements += node.type() == pugi::node_element;
        refusals += std::string(node.value()).rfind("Error 100007", 0) == 0;
    }
    EXPECT_EQ(refusals, most) << "each refused leaf tells its refusal";
    EXPECT_LE(static_cast<int64_t>(elements), bound());
}

TEST_F(ConfigLoadCost, SettingsThatNoConfigurationOfTheBoardHoldsAreRefused)
{
    const std::filesystem::path log = logs.dir / "refusals.log";
    log_test::setUp({}, 0, log, 0);
    uni::log::setLogLevel(uni::log::LogOnWarning);
    const std::string acquisition = "<Configuration><Acquisition><AcqProp><SampleRate>2000</SampleRate></AcqProp>";
    struct Case {
        std::string sections;
        const char* refusal; // what the warning names; null for a document that loads
    };
    std::string deep = "<Range>1</Range>";
    for (int level = 0; level <= kMaxConfigDepth; ++level)
        deep = "<G>" + deep + "</G>";
    const Case cases[] = {
        // Board items: documents, configurations and checks of the board, not its settings.
        {"<z/></Acquisition><Channel/>", "BoardId00/z is no setting"},
        {"<config>&lt;Configuration/&gt;</config></Acquisition><Channel/>", "BoardId00/config is no setting"},
        {"</Acquisition><Channel><BoardInfo><groupai>0;1</groupai></BoardInfo></Channel>",
         "BoardId00/BoardInfo/groupai is no setting"},
        // A kind of target the board's configuration never names.
        {"</Acquisition><Channel><i2c><Write>1</Write></i2c></Channel>", "BoardId00/i2c/Write is no setting"},
        {"</Acquisition><Channel>" + deep + "</Channel>", "/G nests deeper than 32 levels"},
        // Settings each refused on its own, or reaching the board's channels.
        {"</Acquisition><Channel><AI7><Range>1</Range></AI7><Nowhere><Range>1</Range></Nowhere></Channel>", nullptr},
        {"<AcqProp><Unknown>1</Unknown></AcqProp></Acquisition><Channel><channelall><Range>1</Range></channelall>"
         "</Channel>",
         nullptr},
    };
    for (const Case& c : cases) {
        const std::string text = acquisition + c.sections + "</Configuration>";
        SCOPED_TRACE(text);
        settings.writes.clear();
        const int result = SetBoardConfigXML_Str(0, 0, text);
        if (c.refusal == nullptr) {
            EXPECT_NE(result, ERR_INTERNAL_ERROR);
            EXPECT_EQ(settings.writes.at(0), "AcqProp/SampleRate=2000");
            continue;
        }
        EXPECT_EQ(result, ERR_INTERNAL_ERROR);
        EXPECT_TRUE(settings.writes.empty()) << settings.writes.front();
        const std::vector<std::string> messages = log_test::recordMessages(log);
        ASSERT_FALSE(messages.empty());
        EXPECT_NE(messages.back().find(c.refusal), std::string::npos) << messages.back();
    }
    uni::log::setLogLevel(uni::log::LogOff);
}

TEST_F(ConfigLoadCost, ABoardItemOfTheBoardsOwnConfigurationIsASetting)
{
    std::string properties = kProperties;
    const std::string acquisition = "<AcquisitionProperties>";
    properties.insert(properties.find(acquisition) + acquisition.size(), "<Direct><ID0>1</ID0></Direct>");
    setProperties(0, properties);
    EXPECT_TRUE(admitted("<Configuration><Acquisition><Direct>1</Direct></Acquisition><Channel/></Configuration>"));
    EXPECT_TRUE(admitted("<Configuration><Acquisition><direct>1</direct></Acquisition><Channel/></Configuration>"));
    EXPECT_FALSE(admitted("<Configuration><Acquisition><Direct>1</Direct><config>x</config></Acquisition>"
                          "<Channel/></Configuration>"));
}

} // namespace board_config_test::config_load_cost_test
