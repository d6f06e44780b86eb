// What users ask of a board's documents through the XML getter (the first or the last node of a
// "//" path or of a union, the first, the second and the last of a union of names, of their
// parents, of the elements carrying one attribute or another, the first of the ancestors, the
// siblings or the followers of a name's elements, the nodes before or after one named node, two
// small sets compared, the children of every element of a name compared with their siblings,
// a name's elements compared with another's, the first of the nodes before a named node, of the
// siblings before a name's elements and of two attributes of a name's elements, which pugixml
// sorts in the document's order),
// on every document the library ships for a board: each board of the default configuration and
// one board of each entry of the catalogue, its property document and its EEPROM documents (the
// base document as "baseeeprom" reads it, its self-calibration part included).
// Every text is answered exactly as pugixml alone answers it on the same document, in the
// library's process or in a child.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/api_props/eeprom_document_gate.h"
#include "qorin_api/top_level_api/parameters/api_props/xml_target_root.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace board_document_xpath {

const char* const kTexts[] = {
    "(//Range)[1]",
    "(//*)[last()]",
    "(//ID0)[1]",
    "(//Mode | //Range)[1]",
    "(//SerialNumber | //BoardInfo)[last()]",
    "name((//*)[last()])",
    "count((//ID1)[position() > 1])",
    "(//BoardInfo/*)[last()]",
    "count(//BoardName/preceding::*)",
    "count(//BoardName/following::*)",
    "count(//SerialNumber/preceding::*)",
    "name(//BoardInfo/following::*[1])",
    "count((//ID0)[1]/following::ID1)",
    "boolean(//ID0 = //ID1)",
    "//BoardName = //BoardName",
    "boolean(//ID0 != //SerialNumber)",
    "//BoardID = //BoardName",
    "count(//ID0[. = ../ID1])",
    "(//@*)[last()]",
    "(//Range/*)[1]",
    "//Range/*[not(. = preceding-sibling::*)]",
    "//SerialNumber[. = //ID0]",
    "(//ID0 | //ID1)[1]",
    "(//ID0 | //ID1)[last()]",
    "(//ID0 | //ID1)[2]",
    "(//Entry | //Mode)[1]",
    "(//@Default | //@Unit)[1]",
    "(//ID0/.. | //ID1/..)[1]",
    "(//*[@Default] | //*[@Unit])[1]",
    "(//ID0/ancestor::*)[1]",
    "(//ID0/following-sibling::*)[1]",
    "(//Range/following::*)[1]",
    "(//BoardName/preceding::*)[1]",
    "(//Mode/preceding-sibling::*)[1]",
    "(//Range/preceding-sibling::*)[1]",
    "(//Entry/@Val | //Entry/@PhyVal)[1]",
};

// The documents of a board, by item and target type.
const struct {
    const char* item;
    int32_t type;
} kDocuments[] = {
    {"BoardProperties", 31}, {"BaseEEPROM", 29}, {"ConEEPROM", 30}, {"BaseEEPROMSelfCal", 33}, {"Peripheral", 68},
};

struct Answer {
    int result;
    std::string text;
    bool operator==(const Answer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Answer& answer)
{
    return out << answer.result << " '" << answer.text << "'";
}

std::string oneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

// pugixml's answer on the document, as the getter words each type of answer.
Answer pugixmlAnswer(const char* text, const pugi::xml_node& root)
{
    const pugi::xpath_query query(text);
    switch (query.return_type()) {
    case pugi::xpath_type_string: return {0, oneLine(query.evaluate_string(root))};
    case pugi::xpath_type_boolean: return {0, query.evaluate_boolean(root) ? "1" : "0"};
    case pugi::xpath_type_number: {
        char number[512];
        std::snprintf(number, sizeof number, "%lf", query.evaluate_number(root));
        return {0, number};
    }
    default: break;
    }
    const pugi::xpath_node_set nodes = query.evaluate_node_set(root);
    if (nodes.empty())
        return {ERR_TARGET_UNKNOWN, ""};
    const pugi::xpath_node first = nodes.first();
    if (first.attribute())
        return {0, oneLine(xpugi::getAttributeText(first.attribute()))};
    const int result = nodes.size() == 1 ? 0 : WARNING_XML_XPATH_MULTIPLE_RESULT_NODES;
    const pugi::xml_node node = first.node();
    const auto isText = [](const pugi::xml_node& n) {
        return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
    };
    if (isText(node))
        return {result, oneLine(xpugi::getNodeText(node))};
    if (node.first_child() && !node.first_child().next_sibling() && isText(node.first_child()))
        return {result, oneLine(xpugi::getNodeText(node.first_child()))};
    return {result, node.first_child() ? xpugi::toOneLine(node) : ""};
}

Answer libraryAnswer(const std::string& target, const char* text)
{
    std::string t = target;
    std::string item = text;
    std::vector<char> buffer(4U << 20U, '\0');
    const int result = KaLoGetParamXML_str(t.data(), item.data(), buffer.data(), static_cast<uint32_t>(buffer.size()));
    return {result, buffer.data()};
}

// Every text on every document of the driver's boards; the documents asked, by board.
std::vector<std::vector<std::string>> expectEveryTextAnsweredAsPugixml(int boards)
{
    std::vector<std::vector<std::string>> asked(static_cast<size_t>(boards));
    for (int board = 0; board < boards; ++board) {
        for (const auto& [item, type] : kDocuments) {
            std::shared_ptr<pugi::xml_document> document;
            if (GetXmlTargetDocument(document, board, 0, type) != ERR_NONE)
                continue;
            // An EEPROM document as the getter serves it: the base with its self-calibration part.
            if (auto shown = eepromDocumentGate().shownDocument({type, board, 0}))
                document = std::move(shown);
            asked[static_cast<size_t>(board)].push_back(item);
            const std::string target = "BoardID" + std::to_string(board) + "/" + item;
            for (const char* text : kTexts)
                EXPECT_EQ(libraryAnswer(target, text), pugixmlAnswer(text, document->document_element()))
                    << target << " " << text;
        }
    }
    return asked;
}

void expectPropertyAndBaseEepromDocuments(const std::vector<std::vector<std::string>>& asked)
{
    for (size_t board = 0; board < asked.size(); ++board) {
        const std::vector<std::string>& items = asked[board];
        EXPECT_NE(std::find(items.begin(), items.end(), "BoardProperties"), items.end()) << board;
        EXPECT_NE(std::find(items.begin(), items.end(), "BaseEEPROM"), items.end()) << board;
    }
}

TEST(BoardDocumentXPath, EveryBoardOfTheDefaultConfiguration)
{
    driver_test::DriverEnvironment environment;
    int boards = 0;
    ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
    ASSERT_EQ(-boards, driver_test::DriverEnvironment::configuredBoards());
    expectPropertyAndBaseEepromDocuments(expectEveryTextAnsweredAsPugixml(-boards));
    EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);
}

TEST(BoardDocumentXPath, OneBoardOfEachCatalogueEntry)
{
    driver_test::DriverEnvironment environment;
    pugi::xml_document listing;
    ASSERT_TRUE(listing.load_file(QN_BOARD_LISTING));
    std::vector<qn_testing::CatalogueKey> keys;
    for (const pugi::xml_node key : listing.document_element().child("Key2Name").children("KEY"))
        keys.push_back({key.attribute("BaseModel").value(), key.attribute("FeatureSet").value(),
                        key.attribute("ConModel").value()});
    ASSERT_GT(keys.size(), 20u);
    QorinConfig::instance().setValue("simulation/simulatedboards", qn_testing::catalogueBoardDefinitions(keys));
    int boards = 0;
    ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
    ASSERT_EQ(-boards, static_cast<int>(keys.size()));
    expectPropertyAndBaseEepromDocuments(expectEveryTextAnsweredAsPugixml(-boards));
    EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);
}

} // namespace board_document_xpath
