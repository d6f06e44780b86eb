// Texts a strict XML parser refuses, set by an approved client through the command connection
// with the built library behind it: each is refused, as one item's text, as one item's XML and
// inside a whole enclosure document, and every document of commands 18, 49 and 57 of board 0
// and both enclosures stays as it was and is read by a strict parser. Good texts are taken.

#include "qorinet_api/server/src/test/library_command_fixture.h"
#include "testing/strict_xml.h"
#include "testing/unreadable_texts.h"
#include "uni/api_support/text_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace node_xml_texts_test {

using namespace command_server_testing;
using library_command_testing::textRequest;

constexpr uint16_t kGetBoardProperties = 18;
constexpr uint16_t kSetStruct = 48;
constexpr uint16_t kGetStruct = 49;
constexpr uint16_t kSetXml = 56;
constexpr uint16_t kGetXml = 57;
constexpr int32_t kParamInvalid = 100007;

// Markup a request carries as text: what the library gets is the markup itself.
std::string escaped(const std::string& xml)
{
    return std::string(uni::escapeXmlText(xml).view());
}

class NodeXmlTexts : public library_command_testing::LibraryCommandTest {
protected:
    std::string text(uint16_t command, const std::string& target, const std::string& item)
    {
        const std::string none;
        const Frame answer = reply(command, textRequest(target, item, command == kGetStruct ? &none : nullptr));
        EXPECT_EQ(answer.u32(0), 0u) << target << " " << item;
        return answer.payload.size() > 8 ? std::string(answer.payload.begin() + 8, answer.payload.begin() + 8 + answer.u32(4))
                                         : std::string();
    }

    // Every document a client asks for of board 0 and both enclosures, each read by expat.
    std::vector<std::string> documents()
    {
        const Frame properties = reply(kGetBoardProperties, words({0}));
        std::vector<std::string> texts = {
            std::string(properties.payload.begin() + 8, properties.payload.begin() + 8 + properties.u32(4)),
            text(kGetStruct, "BoardId0", "BoardProperties"),
            text(kGetXml, "BoardID0/boardproperties", "/*"),
            text(kGetXml, "BoardID0/boardproperties", "BoardInfo"),
        };
        for (const std::string enclosure : {"EnclosureID0", "EnclosureID1"}) {
            texts.push_back(text(kGetStruct, enclosure, "enclosureproperties"));
            texts.push_back(text(kGetXml, enclosure + "/EncProperties", "/*"));
            texts.push_back(text(kGetXml, enclosure + "/EncProperties", "EnclosureInfo"));
        }
        for (const std::string& document : texts)
            EXPECT_EQ(qn_testing::strictXmlError(document), "") << document.substr(0, 400);
        return texts;
    }

    int32_t set(uint16_t command, const std::string& target, const std::string& item, const std::string& value)
    {
        return ask(command, textRequest(target, item, &value));
    }

    // The first enclosure's document, its user data spelled so, as a request carries it.
    std::string enclosureDocumentWith(const std::string& spelled)
    {
        const std::string document = text(kGetStruct, "EnclosureID0", "enclosureproperties");
        const size_t begin = document.find("<UserData>");
        const size_t end = document.find("</UserData>");
        EXPECT_TRUE(begin != std::string::npos && end != std::string::npos) << document;
        return escaped(document.substr(0, begin + 10)) + spelled + escaped(document.substr(end));
    }
};

TEST_F(NodeXmlTexts, EverySetIsRefusedAndEveryDocumentStaysReadable)
{
    const std::vector<std::string> before = documents();
    ASSERT_EQ(before.size(), 10u);
    for (const qn_testing::UnreadableText& text : qn_testing::unreadableTexts()) {
        const std::string& spelled = text.spelled;
        SCOPED_TRACE(spelled);
        // A reference stands in the library's text as a reference: the request spells its "&".
        const std::string inner = text.reference ? escaped(spelled) : spelled;
        for (const qn_testing::TextItem& item : qn_testing::textItems()) {
            SCOPED_TRACE(item.target + " " + item.item);
            EXPECT_EQ(set(kSetXml, item.target, item.item, spelled), kParamInvalid);
            const std::string xml = "&lt;" + item.element + "&gt;" + inner + "&lt;/" + item.element + "&gt;";
            EXPECT_EQ(set(kSetXml, item.target, item.item, xml), kParamInvalid);
        }
        EXPECT_EQ(set(kSetStruct, "EnclosureID0", "enclosureproperties", enclosureDocumentWith(inner)), kParamInvalid);
        EXPECT_EQ(documents(), before);
    }
}

TEST_F(NodeXmlTexts, GoodTextsAreTakenAndPrintedAsTheyAre)
{
    for (const std::string& good : qn_testing::goodTexts()) {
        SCOPED_TRACE(good);
        for (const qn_testing::TextItem& item : qn_testing::textItems())
            EXPECT_EQ(set(kSetXml, item.target, item.item, good), 0) << item.target << " " << item.item;
        EXPECT_EQ(set(kSetStruct, "EnclosureID0", "enclosureproperties", enclosureDocumentWith(good)), 0);
        const std::vector<std::string> texts = documents();
        EXPECT_NE(texts[1].find("<SerialNumber>" + good + "</SerialNumber>"), std::string::npos) << texts[1];
        EXPECT_NE(texts[4].find("<UserData>" + good + "</UserData>"), std::string::npos) << texts[4];
    }
}

} // namespace node_xml_texts_test
