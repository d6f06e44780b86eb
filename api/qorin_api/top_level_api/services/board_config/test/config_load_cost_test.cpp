/*
 * Finds how large a document configLoadRefusal still lets through, then loads documents of that
 * size or one leaf more and counts the writes reaching the settings store. The sizes are searched
 * for and the bound is computed from the board's own configuration, so the tests follow a change
 * in the charges. The targets vary because one leaf on a group or on channelall becomes several
 * settings. Further tests check what a refused load leaves behind and which elements count as
 * settings at all.
 */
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

// Expands an item into channels with the board's analog input count and group, so that one leaf on
// aiall or aigrp reaches the store as one write per channel.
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

    // A count of 0 gives just the opening and closing text, which is still a complete document.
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
    // EXPECT is used because ASSERT cannot return from a function with a value; a document that
    // fails to parse is still returned. The message is cut to 200 characters since the searched
    // documents grow large.
    auto document = std::make_shared<pugi::xml_document>();
    EXPECT_TRUE(document->load_string(text.c_str())) << text.substr(0, 200);
    return document;
}

class ConfigLoadCost : public ConfigFixture {
protected:
    // Both calls must come before bound() or admitted() is used: the charge is taken from the
    // board's own configuration, which follows from these properties and values.
    ConfigLoadCost()
    {
        setProperties(0, kProperties);
        storeDefaults(settings);
    }

    // Asks for the refusal text without loading, so the search writes no settings.
    static bool admitted(const std::string& text) { return configLoadRefusal(0, *parsed(text)).empty(); }
    // The most copies of the shape's leaf a load takes: one more is refused.
    static size_t mostAdmitted(const Shape& shape)
    {
        // Throughout the search low copies are admitted, or low is still 0, and high ends up
        // refused. This relies on a document with more leaves never costing less.
        size_t low = 0;
        size_t high = 1;
        // Doubling finds a refused size. With a limit of 37 leaves high stops at 64, and the
        // halving below then tries 32, 48, 40, 36, 38 and 37, ending with low 37 and high 38.
        while (admitted(shape.text(high)))
            high *= 2;
        while (high - low > 1) {
            const size_t middle = (low + high) / 2;
            (admitted(shape.text(middle)) ? low : high) = middle;
        }
        return low;
    }
    // Signed, like the charge, which is why the tests cast the sizes they compare with it.
    static int64_t bound() { return kConfigLoadMultiple * boardConfigCost(0).charge; }
    std::string resultText() const { return xpugi::toString(*board(0).getConfigResultDoc(), false); }

    // Replaces the rows the fixture's aiRows set for the same index 2. As a member of the derived
    // class it is constructed after aiRows and destroyed before it, so the two replacements nest.
    ScopedPropHandlerTable expandedAi {2, kExpandedAiRows};
};

TEST_F(ConfigLoadCost, TheLargestDocumentMakesNoMoreSettingsThanTheBoundWhateverItsTarget)
{
    // Six entries over two inputs: repeats count, so a single leaf on aigrp costs six settings
    // rather than two.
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
        // Single settings may still be refused here, for instance under channelall; the code ruled
        // out is the one a document refused as a whole answers.
        EXPECT_NE(::BoardLoadParameters(0, parsed(shape.text(most))), ERR_INTERNAL_ERROR);
        // Without this lower limit the bound below would also hold for a load that set nothing.
        EXPECT_GT(settings.writes.size(), most) << "the leaves were set";
        EXPECT_LE(static_cast<int64_t>(settings.writes.size()), bound());
    }
}

TEST_F(ConfigLoadCost, AChannelTheBoardLacksCostsTheLookupOfItsModeAlone)
{
    // Board 0 has AI0 and AI1: the mode of AI7 is refused, and with it the rest of its element.
    const auto channel = [](const std::string& name) {
        // The mode stands once in the opening text and just the Range is repeated, so the search
        // measures the price of leaves behind a mode.
        return Shape {"<Configuration><Acquisition/><Channel><" + name + "><Mode>Voltage</Mode>", "<Range>10 V</Range>",
                      "</" + name + "></Channel></Configuration>"};
    };
    const size_t most = mostAdmitted(channel("AI7"));
    EXPECT_GT(most, mostAdmitted(channel("AI0"))) << "its leaves cost what the load copies, not a setting each";
    settings.writes.clear();
    EXPECT_EQ(::BoardLoadParameters(0, parsed(channel("AI7").text(most))), ERR_AI_CHANNEL_NOT_VALID);
    EXPECT_TRUE(settings.writes.empty()) << settings.writes.front();
    // Only the mode has a result: the Range leaves were not tried and leave no element.
    EXPECT_EQ(resultText(), "<?xml version=\"1.0\"?><Results><Acquisition /><Channel><AI7><Mode>Error 120012, "
                            "ERR_AI_CHANNEL_NOT_VALID (120012)</Mode></AI7></Channel></Results>");
}

TEST_F(ConfigLoadCost, ADocumentPastTheBoundIsRefusedAndItsResultSaysWhy)
{
    // Verbose results list accepted settings as OK, which gives the refused load below something
    // of an earlier load to replace.
    setVerbose(true);
    ASSERT_EQ(RefreshBoardConfigXML(0), 0);
    const std::string own = xpugi::toString(*board(0).getConfigDoc(), false);
    ASSERT_EQ(SetBoardConfigXML_Str(0, 0, own), ERR_NONE) << "the board's own configuration loads";
    ASSERT_NE(resultText().find("<Range>OK</Range>"), std::string::npos) << resultText();
    // Kept as an address to tell whether a load replaced the document in the slot: it must not
    // after the refusal, and must after the accepted load.
    const pugi::xml_document* slot = board(0).getConfigDoc();

    const Shape shape = below("AI0", "<Range>10 V</Range>");
    const size_t most = mostAdmitted(shape);
    settings.writes.clear();
    EXPECT_EQ(SetBoardConfigXML_Str(0, 0, shape.text(most + 1)), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(settings.writes.empty()) << settings.writes.front();
    EXPECT_EQ(board(0).getConfigDoc(), slot);
    // The multiple is spelled out as 4 while the charge is computed, so a change of
    // kConfigLoadMultiple needs this text changed too.
    EXPECT_EQ(resultText(), "<?xml version=\"1.0\"?><Results Refused=\"it costs more to load than 4 times the board's "
                            "own configuration (" +
                                std::to_string(bound()) +
                                " charges of nodes, texts and settings)\"><Acquisition /><Channel /></Results>")
        << "the refusal, and none of the earlier load's results";

    EXPECT_EQ(SetBoardConfigXML_Str(0, 0, shape.text(most)), ERR_NONE);
    EXPECT_NE(board(0).getConfigDoc(), slot);
    // An absent attribute compares equal to a default-constructed one, so the accepted load has
    // removed the refusal.
    EXPECT_EQ(board(0).getConfigResultDoc()->document_element().attribute("Refused"), pugi::xml_attribute());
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
    // Walks the tree in document order without recursion: down to the first child if there is one,
    // otherwise on to the node after this subtree, until the root's subtree is used up.
    for (pugi::xml_node node = results->document_element(); node;
         node = node.first_child() ? node.first_child() : nextAfterSubtree(node, results->document_element())) {
        elements += node.type() == pugi::node_element;
        // The message sits in a text node, whose value is tested for its beginning; element nodes
        // have an empty value and add nothing here.
        refusals += std::string(node.value()).rfind("Error 100007", 0) == 0;
    }
    // Equality also shows that a leaf set again in a later pass does not report twice.
    EXPECT_EQ(refusals, most) << "each refused leaf tells its refusal";
    EXPECT_LE(static_cast<int64_t>(elements), bound());
}

TEST_F(ConfigLoadCost, TheBoardsWorkIsRefusedAndSettingsOfKindsTheBoardLacksAreLoaded)
{
    const std::filesystem::path log = logs.dir / "refusals.log";
    log_test::setUp({}, 0, log, 0);
    uni::log::setLogLevel(uni::log::LogOnWarning);
    // AcqProp is left open so that a case can add to it before closing it. The valid SampleRate
    // comes first: a loaded document writes it first, and a refused one must not write even that.
    const std::string acquisition = "<Configuration><Acquisition><AcqProp><SampleRate>2000</SampleRate>";
    struct Case {
        std::string sections;
        const char* refusal;        // what the warning and the load result name; null for a document that loads
        const char* reported = ""; // what the load result of a document that loads holds
    };
    std::string deep = "<Range>1</Range>";
    // The loop includes kMaxConfigDepth itself, so with a limit of 32 it wraps the leaf in 33
    // levels.
    for (int level = 0; level <= kMaxConfigDepth; ++level)
        deep = "<G>" + deep + "</G>";
    const Case cases[] = {
        // Board items: documents, configurations and checks of the board, not its settings.
        {"</AcqProp><z/></Acquisition><Channel/>", "BoardId00/z is no setting"},
        {"</AcqProp><config>&lt;Configuration/&gt;</config></Acquisition><Channel/>", "BoardId00/config is no setting"},
        {"</AcqProp></Acquisition><Channel><BoardInfo><groupai>0;1</groupai></BoardInfo></Channel>",
         "BoardId00/BoardInfo/groupai is no setting"},
        // Its firmware, checks, buses and registers.
        {"</AcqProp></Acquisition><Channel><Base><hardwarecheck>1</hardwarecheck></Base></Channel>",
         "BoardId00/Base/hardwarecheck is no setting"},
        {"</AcqProp></Acquisition><Channel><i2c><Write>1</Write></i2c></Channel>", "BoardId00/i2c/Write is no setting"},
        {"</AcqProp></Acquisition><Channel><FPGA><Register>1</Register></FPGA></Channel>",
         "BoardId00/FPGA/Register is no setting"},
        {"</AcqProp></Acquisition><Channel>" + deep + "</Channel>", "/G nests deeper than 32 levels"},
        // Settings each refused on its own, or reaching the board's channels: a related board's
        // configuration names channels and kinds of target this board lacks.
        {"</AcqProp></Acquisition><Channel><AI7><Range>1</Range></AI7><Nowhere><Range>1</Range></Nowhere></Channel>",
         nullptr},
        {"<Unknown>1</Unknown></AcqProp></Acquisition><Channel><channelall><Range>1</Range></channelall>"
         "</Channel>",
         nullptr},
        {"<Timing><Enable>True</Enable></Timing><SyncSettings><SyncIn><Mode>Disable</Mode></SyncIn>"
         "</SyncSettings></AcqProp></Acquisition><Channel><CounterSignalSources><Input_AI1><Threshold>1</Threshold>"
         "</Input_AI1></CounterSignalSources><CANFD0><Mode>HighSpeed</Mode></CANFD0><TRIG_IN0><Mode>1</Mode>"
         "</TRIG_IN0></Channel>",
         nullptr, "<Timing><Enable>Error 190112, ERROR_ACQUISITION_ITEM_NOT_VALID (190112)</Enable></Timing>"},
    };
    for (const Case& c : cases) {
        const std::string text = acquisition + c.sections + "</Configuration>";
        SCOPED_TRACE(text);
        settings.writes.clear();
        const int result = SetBoardConfigXML_Str(0, 0, text);
        const pugi::xml_attribute refused = board(0).getConfigResultDoc()->document_element().attribute("Refused");
        if (c.refusal == nullptr) {
            // A loaded document may still answer the error of a single setting, such as that of
            // the missing AI7.
            EXPECT_NE(result, ERR_INTERNAL_ERROR);
            EXPECT_EQ(settings.writes.at(0), "AcqProp/SampleRate=2000");
            EXPECT_FALSE(refused);
            EXPECT_NE(resultText().find(c.reported), std::string::npos) << resultText();
            continue;
        }
        EXPECT_EQ(result, ERR_INTERNAL_ERROR);
        EXPECT_TRUE(settings.writes.empty()) << settings.writes.front();
        // The warning is the last message but the scope's exit.
        const std::vector<std::string> messages = log_test::messages(log);
        // Must stop the test here: the next line reads the message before the last.
        ASSERT_GE(messages.size(), 2U);
        const std::string& warning = messages[messages.size() - 2];
        EXPECT_NE(warning.find(c.refusal), std::string::npos) << warning;
        EXPECT_NE(std::string(refused.value()).find(c.refusal), std::string::npos) << resultText();
        EXPECT_NE(warning.find(refused.value()), std::string::npos) << "the log tells what the result does";
    }
    // The level is global and would otherwise stay at warnings for the tests that follow.
    uni::log::setLogLevel(uni::log::LogOff);
}

TEST_F(ConfigLoadCost, ABoardItemOfTheBoardsOwnConfigurationIsASetting)
{
    std::string properties = kProperties;
    const std::string acquisition = "<AcquisitionProperties>";
    // Puts Direct among the acquisition properties, which makes it part of the board's own
    // configuration; the new document replaces the one set by the constructor.
    properties.insert(properties.find(acquisition) + acquisition.size(), "<Direct><ID0>1</ID0></Direct>");
    setProperties(0, properties);
    EXPECT_TRUE(admitted("<Configuration><Acquisition><Direct>1</Direct></Acquisition><Channel/></Configuration>"));
    // The name is matched without regard to case.
    EXPECT_TRUE(admitted("<Configuration><Acquisition><direct>1</direct></Acquisition><Channel/></Configuration>"));
    // Listing one board item does not admit the others: config beside it still refuses the whole
    // document.
    EXPECT_FALSE(admitted("<Configuration><Acquisition><Direct>1</Direct><config>x</config></Acquisition>"
                          "<Channel/></Configuration>"));
}

} // namespace board_config_test::config_load_cost_test
