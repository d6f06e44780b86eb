/*
 * Registers small recording handlers in a PropertyHandlerMap, feeds it short XML texts and checks
 * which handlers ran, in what order and with which arguments. The name lookup is tested on its own
 * through find, the walk over a node's children through ProcessNode. The handlers share the global
 * handlerCalls list, so it has to be emptied before each new expectation. A second fixture lets
 * handlers return warning and error codes and reads back the log lines that ProcessNode writes at
 * different log levels.
 */
#include "qorin_api/top_level_api/PropertyXML/property_handler_map.h"

#include "qorin_api/log/log_settings.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/model/property_tree/prop_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace property_handler_map_test {

using Strings = std::vector<std::string>;

// What the handlers saw, in call order.
Strings handlerCalls;

// The text built here is compared whole, so its layout is tied to the expectations: TRIG3 on
// channel 5 with pass-through 42 gives "TRIG3 ch5 #3 p42".
int onIndexed(pugi::xml_node node, Prop::Board*, int channel, int index, int passThrough)
{
    handlerCalls.push_back(std::string(node.name()) + " ch" + std::to_string(channel) + " #" + std::to_string(index) +
                           " p" + std::to_string(passThrough));
    return 0;
}

int onPlain(pugi::xml_node node, Prop::Board*, int passThrough)
{
    handlerCalls.push_back(std::string(node.name()) + " p" + std::to_string(passThrough));
    return 0;
}

// Takes the pass-through as a pointer instead of an int. A null text is written as the word null,
// because building a std::string from a null pointer is undefined.
int onPointer(pugi::xml_node node, Prop::Board*, int channel, const char* text)
{
    handlerCalls.push_back(std::string(node.name()) + " ch" + std::to_string(channel) + " '" + (text ? text : "null") +
                           "'");
    return 0;
}

int onRangeFirst(pugi::xml_node, Prop::Board*, int)
{
    handlerCalls.push_back("first Range");
    return 0;
}

int onRangeSecond(pugi::xml_node, Prop::Board*, int)
{
    handlerCalls.push_back("second Range");
    return 0;
}

// Order matters here: Range appears twice and once more as range, all equal when case is ignored,
// so only the first may be reached. TRIG_OUT shares its beginning with the indexed TRIG and must
// still be found as a name of its own. The empty last entry ends the table.
const PropertyHandlerDesc rows[] = {
    {"TRIG_OUT", false, &onPlain},
    {"TRIG", true, &onIndexed},
    {"AUX", false, &onPlain},
    {"Range", false, &onRangeFirst},
    {"Range", false, &onRangeSecond},
    {"range", false, &onRangeSecond},
    {"Mode", false, &onPointer},
    PropertyHandlerDesc::lambda("Lambda",
                                [](pugi::xml_node, Prop::Board*, int channel, const char*) { return channel; }),
    {},
};

class PropertyHandlerMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list is global and outlives each fixture object, so calls left by an earlier test
        // would otherwise show up here.
        handlerCalls.clear();
        map.addHandlers(rows);
    }
    PropertyHandlerMap map;
};

TEST_F(PropertyHandlerMapTest, FindsNamesIgnoringCaseAndIndexedNamesByTheirWord)
{
    // An index is the run of digits after an indexed word: trig12 finds TRIG with 12, and TRIG007
    // gives 7. The bare word TRIG is found too, but with hasIndex false. 2147483647 is the largest
    // int32 and still passes, while a larger number makes the whole name unknown.
    const struct {
        const char* name;
        bool found;
        const char* entry;
        bool hasIndex;
        int32_t index;
    } cases[] = {
        {"trig_out", true, "TRIG_OUT", false, 0},
        {"TRIG0", true, "TRIG", true, 0},
        {"trig12", true, "TRIG", true, 12},
        {"TRIG007", true, "TRIG", true, 7},
        {"TRIG", true, "TRIG", false, 0},
        {"TRIG2147483647", true, "TRIG", true, 2147483647},
        {"TRIG99999999999", false, nullptr, false, 0}, // beyond int32
        {"AUX1", false, nullptr, false, 0},            // AUX takes no index
        {"TRIG_OUT1", false, nullptr, false, 0},
        {"12", false, nullptr, false, 0},
        {"Unknown", false, nullptr, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PropertyHandlerLookup lookup = map.find(c.name);
        EXPECT_EQ(lookup.found, c.found);
        // The remaining checks read the handler entry, which is only meaningful after a hit.
        if (!c.found)
            continue;
        EXPECT_STREQ(lookup.handler->name, c.entry);
        EXPECT_EQ(lookup.hasIndex, c.hasIndex);
        if (c.hasIndex) {
            EXPECT_EQ(lookup.index, c.index);
        }
    }
}

TEST_F(PropertyHandlerMapTest, FirstRegistrationOfANameWins)
{
    pugi::xml_document doc;
    doc.load_string("<P><range/></P>");
    // The element is lower case, so it equals all three Range rows, and the recorded text tells
    // which of them was kept.
    EXPECT_EQ(ProcessNode(doc.first_child(), &map, nullptr, 0, nullptr), 0);
    EXPECT_EQ(handlerCalls, Strings {"first Range"});
}

TEST_F(PropertyHandlerMapTest, HandsEachFormItsArguments)
{
    pugi::xml_document doc;
    doc.load_string("<P>text<!-- note --><TRIG3/><AUX/><?pi x?><Mode/><Other/><TRIG_OUT/></P>");
    int passThrough = 42;
    // Text, comment, processing instruction and the unknown Other are passed over without changing
    // the result. The int forms read the number behind the pointer, but Mode gets the pointer
    // itself: 42 is the character '*', and on a little-endian machine the next byte is zero, so
    // the text is "*".
    EXPECT_EQ(ProcessNode(doc.first_child(), &map, nullptr, 5, &passThrough), 0);
    EXPECT_EQ(handlerCalls, (Strings {"TRIG3 ch5 #3 p42", "AUX p42", "Mode ch5 '*'", "TRIG_OUT p42"}));

    handlerCalls.clear();
    const char* modeName = "Voltage";
    // Only the Mode entry is compared, since the int forms now read the first bytes of "Voltage"
    // as a number.
    EXPECT_EQ(ProcessNode(doc.first_child(), &map, nullptr, 1, const_cast<char*>(modeName)), 0);
    EXPECT_EQ(handlerCalls.at(2), "Mode ch1 'Voltage'");

    handlerCalls.clear();
    // With a null pass-through the int forms receive 0 and the pointer form receives null.
    EXPECT_EQ(ProcessNode(doc.first_child(), &map, nullptr, 0, nullptr), 0);
    EXPECT_EQ(handlerCalls, (Strings {"TRIG3 ch0 #3 p0", "AUX p0", "Mode ch0 'null'", "TRIG_OUT p0"}));

    // A short text reaches the pointer forms whole and is never read as an int.
    handlerCalls.clear();
    pugi::xml_document modeOnly;
    modeOnly.load_string("<P><Mode/></P>");
    EXPECT_EQ(ProcessNode(modeOnly.first_child(), &map, nullptr, 2, const_cast<char*>("")), 0);
    EXPECT_EQ(handlerCalls, Strings {"Mode ch2 ''"});
}

TEST_F(PropertyHandlerMapTest, AFormOfTheOtherGroupIsNoForm)
{
    const PropertyHandler* trig = map.find("TRIG").handler;
    // TRIG is registered as indexed, so processing it without an index answers 100010, and so does
    // AUX below when it is given one. The lambda row takes no index and returns its channel, 17.
    EXPECT_EQ(trig->process({}, nullptr, 0, false, 0, nullptr), 100010);
    const PropertyHandler* aux = map.find("AUX").handler;
    EXPECT_EQ(aux->process({}, nullptr, 0, true, 1, nullptr), 100010);
    EXPECT_EQ(map.find("lambda").handler->process({}, nullptr, 17, false, 0, nullptr), 17);
}

TEST_F(PropertyHandlerMapTest, NullNodeHasNoChildren)
{
    EXPECT_EQ(ProcessNode({}, &map, nullptr, 0, nullptr), 0);
    EXPECT_TRUE(handlerCalls.empty());
}

// Results of single handlers reach the log, never the caller.
class ProcessNodeLog : public log_test::LogFiles {
protected:
    // Runs one document against a log file of its own and returns the messages in it. The number
    // in the file name grows with each call, so a test can call this repeatedly without seeing
    // earlier lines. ProcessNode must answer 0 even if handlers fail.
    Strings run(int level, const char* xml, int channel)
    {
        const log_test::fs::path file = env.dir / ("dev" + std::to_string(++runs_) + ".log");
        log_test::setUp("", 0, file, 0);
        uni::log::setLogLevel(level);
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(xml));
        EXPECT_EQ(ProcessNode(doc.first_child(), &map, &board, channel, nullptr), 0);
        return log_test::messages(file);
    }

    static const PropertyHandlerDesc failingRows[];
    void SetUp() override { map.addHandlers(failingRows); }

    PropertyHandlerMap map;
    Prop::Board board {2};
    int runs_ = 0;
};

const PropertyHandlerDesc ProcessNodeLog::failingRows[] = {
    PropertyHandlerDesc::lambda("Warn", [](pugi::xml_node, Prop::Board*, int, const char*) { return -100401; }),
    PropertyHandlerDesc::lambda("Fail", [](pugi::xml_node, Prop::Board*, int, const char*) { return 100010; }),
    PropertyHandlerDesc::lambda("Fine", [](pugi::xml_node, Prop::Board*, int, const char*) { return 0; }),
    {"Indexed", true, &onIndexed},
    PropertyHandlerDesc::lambda("Nested",
                                [](pugi::xml_node node, Prop::Board* board, int, const char*) {
                                    // The lambda captures nothing, so the inner map has to be
                                    // static to be reachable here and to outlive the call.
                                    static PropertyHandlerMap inner;
                                    static const PropertyHandlerDesc innerRows[] = {
                                        PropertyHandlerDesc::lambda(
                                            "Deep", [](pugi::xml_node, Prop::Board*, int, const char*) { return 7; }),
                                        {},
                                    };
                                    inner.buildOnce(innerRows);
                                    // Channel 9 differs from the outer channel, which lets the log
                                    // show whose entry line it is. The 7 from Deep stays inside
                                    // the inner call, which returns 0, so the outer call has
                                    // nothing to log for Nested.
                                    return ProcessNode(node, &inner, board, 9, nullptr);
                                }),
    {},
};

TEST_F(ProcessNodeLog, WarningsAndErrorsByTheirGates)
{
    const Strings warned = run(6, "<P><Warn/></P>", 3);
    ASSERT_EQ(warned.size(), 2u);
    // The board address changes from run to run, so the line is checked up to 0x and then again
    // from the channel number on.
    const std::string prefix = "Entering ProcessNode( pugi::xml_node pNode = P, void* pBd = 0x";
    EXPECT_EQ(warned[0].rfind(prefix, 0), 0u) << warned[0];
    EXPECT_TRUE(warned[0].ends_with(", int nChannelNo = 3,) : WARNING_BOARD_NOT_OPEN (-100401)")) << warned[0];
    EXPECT_EQ(warned[1], "... exiting ProcessNode.");
    EXPECT_TRUE(run(7, "<P><Warn/></P>", 0).empty());

    // An error is still written at level 7, where the warning above was already silent, and
    // disappears at 255.
    EXPECT_EQ(run(7, "<P><Fail/></P>", 0).size(), 2u);
    EXPECT_TRUE(run(255, "<P><Fail/></P>", 0).empty());
    // A bare indexed word reaches no form.
    const Strings bare = run(7, "<P><Indexed/></P>", 0);
    ASSERT_EQ(bare.size(), 2u);
    EXPECT_TRUE(bare[0].ends_with(") : ERR_INTERNAL_ERROR (100010)")) << bare[0];
}

TEST_F(ProcessNodeLog, OnlyTheFirstLineCarriesTheEntryText)
{
    // Traced through: the first Fail opens the scope, Fine writes nothing, Warn adds a bare line,
    // Nested adds its own entry and exit, and the last Fail adds another bare line before the
    // outer exit. That makes six lines.
    const Strings lines = run(6, "<P><Fail/><Fine/><Warn/><Nested><Deep/></Nested><Fail/></P>", 0);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_TRUE(lines[0].starts_with("Entering ProcessNode(")) << lines[0];
    EXPECT_EQ(lines[1], "WARNING_BOARD_NOT_OPEN (-100401)");
    // The nested call has a scope of its own, entered by its own first line.
    EXPECT_TRUE(lines[2].starts_with("Entering ProcessNode( pugi::xml_node pNode = Nested,")) << lines[2];
    EXPECT_TRUE(lines[2].ends_with(" int nChannelNo = 9,) : ERROR_NOT_KNOWN")) << lines[2];
    EXPECT_EQ(lines[3], "... exiting ProcessNode.");
    EXPECT_EQ(lines[4], "ERR_INTERNAL_ERROR (100010)");
    EXPECT_EQ(lines[5], "... exiting ProcessNode.");
}

TEST_F(ProcessNodeLog, QuietWhenEverythingSucceeds)
{
    // Entry and exit lines are written only once a handler has something to report, so success
    // leaves the log empty even at this low level.
    EXPECT_TRUE(run(2, "<P><Fine/><!-- c --><Fine/></P>", 0).empty());
    EXPECT_TRUE(run(2, "<P/>", 0).empty());
}

} // namespace property_handler_map_test
