/*
 * Keeps the table of tests per board, fills it from the Variable element of the board's property
 * document and builds result documents. executeCMDTests only loads entries; whoever runs a test
 * finds its entry, sets the state and can have it written by writeCommandTestResult. I2C and CAN
 * tests are appended at every load, while a command already listed is skipped, so a caller that
 * wants fresh entries has to remove the old ones first.
 */
#include "qorin_api/top_level_api/hwtest/src/hardware_checks.h"
#include "qorin_api/top_level_api/PropertyXML/board_property_names.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/hwtest/check_result.h"
#include "qorin_api/top_level_api/hwtest/src/check_services.h"

#include "xml_wrapper/xpugi.h"

#include <fmt/format.h>
#include <strings.h>

#include <algorithm>
#include <ctime>

namespace hwtest {

std::array<Brd_Test, kDeviceTableSize> pTestMaparr;

Brd_Test& boardTests(int boardNo)
{
    // at() throws std::out_of_range for a number outside the table; -1 becomes a huge index in the
    // cast and is caught as well.
    return pTestMaparr.at(static_cast<size_t>(boardNo));
}

std::string boardTarget(int boardNo)
{
    return fmt::format("BoardId{}", boardNo);
}

namespace {

// The "Variable" element of a board's property document; empty without one.
pugi::xml_node descriptionOf(int boardNo)
{
    const pugi::xml_document* doc = QorinBoardMgr::instance()->getBoard(boardNo)->getPropertyDoc();
    if (doc == nullptr)
        return {};
    return doc->document_element().select_node("Variable").node();
}

std::string commandOf(const CommandTest& test)
{
    const auto it = test.attributes.find("CMD");
    return it != test.attributes.end() ? it->second : std::string();
}

bool sameTextNoCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because strncasecmp over the length of a alone would accept a
    // prefix: GA_PIN would match GA_PIN_Check.
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

void loadCommandTest(std::vector<CommandTest>& tests, const pugi::xml_node& node)
{
    CommandTest test;
    test.text = xpugi::getNodeText(node);
    for (const pugi::xml_attribute& attribute : node.attributes())
        test.attributes[attribute.name()] = attribute.value();
    // The text later becomes the Device attribute and CMD is the look-up key, so an element
    // lacking either is dropped.
    if (test.text.empty() || test.attributes.count("CMD") == 0)
        return;
    // The entry already there wins and keeps its state. This comparison minds case, unlike
    // findCommandTest: BoardRamCheck and boardramcheck would both be stored, and a look-up would
    // give the first.
    if (std::any_of(tests.begin(), tests.end(), [&](const CommandTest& t) { return sameCommand(t, test); }))
        return;
    tests.push_back(std::move(test));
}

// One CAN sequence per channel: the CAN-FD channels where the board has them, else the CAN
// channels.
void loadCanTests(int boardNo, std::vector<CANTest>& tests, const pugi::xml_node& node)
{
    const QorinBoard* board = QorinBoardMgr::instance()->getBoard(boardNo);
    if (board->getDeviceRecord() == nullptr)
        return;
    const int canFd = board->getChannelCount(5);
    // The two counts are not added: 2 CAN-FD and 4 CAN channels give two sequences, for channels 0
    // and 1.
    const int channels = canFd != 0 ? canFd : board->getChannelCount(4);
    for (int channel = 0; channel < channels; ++channel) {
        CANTest test;
        test.readFromNode(channel, node);
        tests.push_back(std::move(test));
    }
}

} // namespace

void executeCMDTests(int boardNo, int kind, int conFlag)
{
    const pugi::xml_node variable = descriptionOf(boardNo);
    if (!variable)
        return;
    // conFlag 1 loads the connector's I2C tests and needs kind 2. Otherwise kind 1 loads commands,
    // kind 2 the base I2C tests and any other kind the CAN sequences. Type names are matched with
    // case.
    const char* query = conFlag == 1               ? kConTestsQuery
                        : (kind == 1 || kind == 2) ? kBaseTestsQuery
                                                   : kCanBaseTestsQuery;
    Brd_Test& tests = boardTests(boardNo);
    for (const pugi::xpath_node& selected : variable.select_nodes(query)) {
        const pugi::xml_node node = selected.node();
        const pugi::xml_attribute typeAttribute = node.attribute("Type");
        if (!typeAttribute)
            continue;
        const std::string type = typeAttribute.value();
        if (conFlag == 1) {
            if (kind != 2)
                return;
            if (type == "I2C") {
                tests.i2cConTests.emplace_back();
                tests.i2cConTests.back().readFromNode(node);
            }
        } else if (kind == 1) {
            if (type == "Command")
                loadCommandTest(tests.commandTests, node);
        } else if (kind == 2) {
            if (type == "I2C") {
                tests.i2cBaseTests.emplace_back();
                tests.i2cBaseTests.back().readFromNode(node);
            }
        } else if (type == "CAN") {
            loadCanTests(boardNo, tests.canTests, node);
        }
    }
}

// The pointer leads into the vector, so adding or removing tests can make it invalid.
CommandTest* findCommandTest(std::vector<CommandTest>& tests, const std::string& name)
{
    for (CommandTest& test : tests) {
        const auto it = test.attributes.find("CMD");
        if (it != test.attributes.end() && sameTextNoCase(it->second, name))
            return &test;
    }
    return nullptr;
}

bool sameCommand(const CommandTest& a, const CommandTest& b)
{
    return commandOf(a) == commandOf(b);
}

void removeCommandTests(std::vector<CommandTest>& tests, const std::string& name)
{
    std::erase_if(tests, [&](const CommandTest& test) {
        const auto it = test.attributes.find("CMD");
        return it != test.attributes.end() && sameTextNoCase(it->second, name);
    });
}

bool commandTestPassed(const CommandTest& test)
{
    // A test marked eCR_NA does not count as passed.
    return test.state == eCR_True || test.state == eCR_Success;
}

void prepareResultDoc(int boardNo, pugi::xml_document& document, const std::string& target, const std::string& type,
                      const std::string& test)
{
    // The document should come in empty: storedRoot and appendStoredCheck take the first root
    // element, so a Check appended behind another would not be seen.
    pugi::xml_node check = document.append_child("Check");
    xpugi::setAttribute(check, "Target", target);
    xpugi::setAttribute(check, "Type", type);
    xpugi::setAttribute(check, "Test", test);

    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    // tm_mon counts from 0 and tm_year from 1900, hence the additions.
    xpugi::setNodeText(check.append_child("Date"),
                       fmt::format("{:02}.{:02}.{}", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900));
    xpugi::setNodeText(check.append_child("Time"),
                       fmt::format("{:02}:{:02}:{:02}", local.tm_hour, local.tm_min, local.tm_sec));

    const auto temperature = [&](const char* item) {
        std::string text;
        // Any code but 0 gives the text False, so both temperature elements are present even when
        // a reading fails.
        return checkServices().getText(boardTarget(boardNo), item, text) == 0 ? text : std::string("False");
    };
    xpugi::setNodeText(check.append_child("BaseBoardTemp"), temperature(boardprop::BaseTemp));
    xpugi::setNodeText(check.append_child("ConPanelTemp"), temperature(boardprop::ConTemp));
}

void writeCommandTestResult(pugi::xml_node check, unsigned position, const CommandTest& test)
{
    pugi::xml_node entry = check.append_child(fmt::format("ID{}", position).c_str());
    xpugi::setAttribute(entry, "Device", test.text);
    xpugi::setAttribute(entry, "Passed", CheckResultToString(test.state));
}

int targetKindCode(const std::string& target)
{
    if (strcasecmp(target.c_str(), "BASE") == 0)
        return 0;
    if (strcasecmp(target.c_str(), "CON") == 0)
        return 1;
    // In all, con gives 1, an empty target 2 and any other text, such as mcu, 3.
    return target.empty() ? 2 : 3;
}

bool hasTests(int boardNo, const char* query)
{
    const pugi::xml_node variable = descriptionOf(boardNo);
    // Without a description the answer is false. The query only looks and loads nothing into the
    // table.
    return variable && !variable.select_nodes(query).empty();
}

pugi::xml_node storedRoot(const pugi::xml_document* document)
{
    return document != nullptr ? document->document_element() : pugi::xml_node {};
}

} // namespace hwtest
