// Texts a strict XML parser refuses, set by an approved client through the command connection
// with the built library behind it: each is refused, as one item's text, as one item's XML and
// inside a whole enclosure document, and every document of commands 18, 49 and 57 of board 0
// and both enclosures stays as it was and is read by a strict parser. Good texts are taken.
// A request's texts are read as an XML reader reads them: CDATA sections are text, and a
// reference to U+0000 or to an entity XML does not predefine is refused wherever the parse reads
// one.

#include "qorinet_api/server/src/test/library_command_fixture.h"
#include "testing/strict_xml.h"
#include "testing/unreadable_names.h"
#include "testing/unreadable_texts.h"
#include "uni/api_support/text_utils.h"
#include "xml_wrapper/xpugi_document.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace node_xml_texts_test {

using namespace command_server_testing;
using library_command_testing::textRequest;

constexpr uint16_t kGetBoardProperties = 18;
constexpr uint16_t kSetStruct = 48;
constexpr uint16_t kGetStruct = 49;
constexpr uint16_t kSetXml = 56;
constexpr uint16_t kGetXml = 57;
constexpr uint16_t kSetNodeInfo = 20;
constexpr int32_t kParamInvalid = 100007;
constexpr int32_t kFormatError = 700015;
// The longest value the library's setters take.
constexpr size_t kLongestValue = 4U << 20U;
constexpr const char* kSerialTarget = "BoardID0/boardproperties/BoardInfo";
// A quote in the internal subset's processing instruction: a scan of the bytes that takes it
// for the start of a literal reads past the references behind it.
constexpr const char* kQuotingDoctype = "<!DOCTYPE a [<?p '?>]>";
// A reader expands the entity to a reference to U+0000, which it refuses; pugixml reads neither.
constexpr const char* kEntityDoctype = "<!DOCTYPE a [<!ENTITY e \"&#0;\">]>";

// Markup a request carries as text: what the library gets is the markup itself.
std::string escaped(const std::string& xml)
{
    return std::string(uni::escapeXmlText(xml).view());
}

// The document behind its declaration, when it has one, with the quoting DOCTYPE before it.
std::string behindQuotingDoctype(const std::string& document)
{
    const size_t start = document.rfind("<?xml", 0) == 0 ? document.find("?>") + 2 : 0;
    return document.substr(0, start) + kQuotingDoctype + document.substr(start);
}

// The ASCII text in UTF-16LE behind its byte-order mark.
std::string utf16le(const std::string& ascii)
{
    std::string out = "\xFF\xFE";
    for (const char c : ascii) {
        EXPECT_EQ(static_cast<unsigned char>(c) & 0x80, 0) << "not ASCII: " << ascii.substr(0, 200);
        out += c;
        out += '\0';
    }
    return out;
}

// What stands between the first <element> and its end tag; "(none)" without one.
std::string elementText(const std::string& document, const std::string& element)
{
    const std::string open = "<" + element + ">";
    const size_t begin = document.find(open);
    const size_t end = document.find("</" + element + ">");
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        return "(none)";
    return document.substr(begin + open.size(), end - begin - open.size());
}

std::string textCommand(const std::string& target, const std::string& item, const std::string& value)
{
    return "<Cmd><target>" + target + "</target><command>" + item + "</command><string>" + value + "</string></Cmd>";
}

std::string nodeInfoCommand(const std::string& name)
{
    return "<Cmd><Node><name>" + name + "</name></Node></Cmd>";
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

    // The first enclosure's document before and after its user data.
    std::pair<std::string, std::string> enclosureDocumentAroundUserData()
    {
        const std::string document = text(kGetStruct, "EnclosureID0", "enclosureproperties");
        const size_t begin = document.find("<UserData>");
        const size_t end = document.find("</UserData>");
        EXPECT_TRUE(begin != std::string::npos && end != std::string::npos) << document;
        return {document.substr(0, begin + 10), document.substr(end)};
    }

    // The first enclosure's document with that user data, unescaped.
    std::string enclosureDocumentHolding(const std::string& userData)
    {
        const auto [before, after] = enclosureDocumentAroundUserData();
        return before + userData + after;
    }

    // The first enclosure's document with its user data element given as markup, unescaped.
    std::string enclosureDocumentWithElement(const std::string& userData)
    {
        const std::string document = text(kGetStruct, "EnclosureID0", "enclosureproperties");
        const std::string close = "</UserData>";
        const size_t begin = document.find("<UserData");
        const size_t end = document.find(close);
        EXPECT_TRUE(begin != std::string::npos && end != std::string::npos) << document;
        return document.substr(0, begin) + userData + document.substr(end + close.size());
    }

    // The first enclosure's document, its user data spelled so, as a request carries it.
    std::string enclosureDocumentWith(const std::string& spelled)
    {
        const auto [before, after] = enclosureDocumentAroundUserData();
        return escaped(before) + spelled + escaped(after);
    }

    std::string serialNumber() { return elementText(text(kGetStruct, "BoardId0", "BoardProperties"), "SerialNumber"); }
    std::string userData() { return elementText(text(kGetStruct, "EnclosureID0", "enclosureproperties"), "UserData"); }

    // The node's name as discovery tells it.
    std::string nodeName()
    {
        pugi::xml_document answer;
        EXPECT_TRUE(answer.load_string(server->buildNodeInfo(2, uni::IpAddressPair("127.0.0.1")).c_str()));
        return answer.child("Cmd").child("Node").child_value("name");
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

// A whole document a request carries that is longer than the library takes is refused and changes
// nothing; one of the bound's length is taken.
TEST_F(NodeXmlTexts, AWholeDocumentLongerThanTheLibraryTakesIsRefused)
{
    const std::string document = text(kGetStruct, "EnclosureID0", "enclosureproperties");
    const size_t root = document.find("?>") + 2;
    // The document with a comment after its declaration that makes it that long.
    const auto padded = [&](size_t length) {
        return escaped(document.substr(0, root) + "<!--" + std::string(length - document.size() - 7, 'x') + "-->" +
                       document.substr(root));
    };
    const std::vector<std::string> before = documents();
    EXPECT_EQ(set(kSetStruct, "EnclosureID0", "enclosureproperties", padded(kLongestValue + 1)), kParamInvalid);
    EXPECT_EQ(documents(), before);
    EXPECT_EQ(set(kSetStruct, "EnclosureID0", "enclosureproperties", padded(kLongestValue)), 0);
    EXPECT_EQ(documents(), before) << "the comment is not kept";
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

// Markup a namespace-aware reader refuses, or a repeated attribute name, is refused as one
// item's XML and inside a whole enclosure document; the namespaces a reader resolves are taken.
TEST_F(NodeXmlTexts, NamesANamespaceAwareReaderRefusesAreRefused)
{
    const std::vector<std::string> before = documents();
    for (const qn_testing::Markup& markup : qn_testing::unreadableMarkup("SerialNumber")) {
        SCOPED_TRACE(markup.what);
        EXPECT_EQ(set(kSetXml, kSerialTarget, "SerialNumber", escaped(markup.xml)), kParamInvalid);
    }
    for (const qn_testing::Markup& markup : qn_testing::unreadableMarkup("UserData")) {
        SCOPED_TRACE(markup.what);
        EXPECT_EQ(set(kSetStruct, "EnclosureID0", "enclosureproperties",
                      escaped(enclosureDocumentWithElement(markup.xml))),
                  kParamInvalid);
    }
    EXPECT_EQ(documents(), before);
    for (const qn_testing::Markup& markup : qn_testing::readableMarkup("SerialNumber")) {
        SCOPED_TRACE(markup.what);
        EXPECT_EQ(set(kSetXml, kSerialTarget, "SerialNumber", escaped(markup.xml)), 0);
    }
    for (const qn_testing::Markup& markup : qn_testing::readableMarkup("UserData")) {
        SCOPED_TRACE(markup.what);
        EXPECT_EQ(set(kSetStruct, "EnclosureID0", "enclosureproperties",
                      escaped(enclosureDocumentWithElement(markup.xml))),
                  0);
    }
    // The last one set stays, printed as it was set.
    const auto printedLast = [](const std::string& element) {
        pugi::xml_document last;
        last.load_string(qn_testing::readableMarkup(element).back().xml.c_str());
        return xpugi::toString(last.document_element(), false);
    };
    const std::vector<std::string> after = documents();
    EXPECT_NE(after[1].find(printedLast("SerialNumber")), std::string::npos) << after[1];
    EXPECT_NE(after[4].find(printedLast("UserData")), std::string::npos) << after[4];
}

// Character data in CDATA sections is the element's text, alone or beside escaped text.
TEST_F(NodeXmlTexts, TextsInCdataSectionsAreTakenAsSent)
{
    struct Case {
        const char* name;
        uint16_t command;
        std::function<std::string()> request;
        std::function<std::string()> readBack;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"item text", kSetXml, [] { return textCommand(kSerialTarget, "SerialNumber", "<![CDATA[cdata-serial]]>"); },
         [this] { return serialNumber(); }, "cdata-serial"},
        {"item text, escaped text and CDATA mixed", kSetXml,
         [] { return textCommand(kSerialTarget, "SerialNumber", "a<![CDATA[b]]>c"); }, [this] { return serialNumber(); },
         "abc"},
        {"item XML", kSetXml,
         [] { return textCommand(kSerialTarget, "SerialNumber", "<![CDATA[<SerialNumber>cdata-xml</SerialNumber>]]>"); },
         [this] { return serialNumber(); }, "cdata-xml"},
        {"target and item", kSetXml,
         [] {
             return textCommand(std::string("<![CDATA[") + kSerialTarget + "]]>", "<![CDATA[SerialNumber]]>",
                                "cdata-named");
         },
         [this] { return serialNumber(); }, "cdata-named"},
        {"whole enclosure document", kSetStruct,
         [this] {
             const std::string document = enclosureDocumentHolding("cdata-user");
             EXPECT_EQ(document.find("]]>"), std::string::npos);
             return textCommand("EnclosureID0", "enclosureproperties", "<![CDATA[" + document + "]]>");
         },
         [this] { return userData(); }, "cdata-user"},
        {"node name", kSetNodeInfo, [] { return nodeInfoCommand("<![CDATA[cdata-node]]>"); },
         [this] { return nodeName(); }, "cdata-node"},
        {"node name mixed", kSetNodeInfo, [] { return nodeInfoCommand("a<![CDATA[b]]>c"); },
         [this] { return nodeName(); }, "abc"},
        {"node name holding markup", kSetNodeInfo, [] { return nodeInfoCommand("<![CDATA[<n&m>]]>"); },
         [this] { return nodeName(); }, "<n&m>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ask(c.command, document(c.request())), 0);
        EXPECT_EQ(c.readBack(), c.expected);
    }
    documents(); // each still read by a strict parser
}

// A reference to U+0000 ends the text the parse keeps; one to an entity other than XML's
// predefined ones stays as it is spelled, where a reader refuses it or expands what a DOCTYPE
// declares for it. However the request hides it from a look at its bytes (a quote in a DOCTYPE's
// processing instruction, UTF-16 with a byte-order mark, a DOCTYPE declaring the entity), in the
// request's own text or in the value it carries, it is refused and changes nothing; the same
// request with a reference to "0" in its place is taken.
TEST_F(NodeXmlTexts, AReferenceAReaderRefusesIsRefusedHoweverTheRequestIsSpelled)
{
    struct Way {
        const char* name;
        std::function<std::string(const std::string&)> spell;
    };
    const std::vector<Way> ways = {
        {"UTF-8", [](const std::string& xml) { return xml; }},
        {"behind a quoting DOCTYPE", [](const std::string& xml) { return kQuotingDoctype + xml; }},
        {"behind a DOCTYPE declaring the entity", [](const std::string& xml) { return kEntityDoctype + xml; }},
        {"UTF-16LE", utf16le},
    };
    // Each request is built around a text as an XML document spells it: "x&#0;y", "x&e;y" or
    // their twin.
    struct Case {
        const char* name;
        uint16_t command;
        int32_t refusal;
        std::function<std::string(const std::string&)> request;
        std::function<std::string()> readBack;
    };
    const auto serialNumberBehind = [](const char* doctype) {
        return [doctype](const std::string& text) {
            const std::string value = std::string(doctype) + "<SerialNumber>" + text + "</SerialNumber>";
            return textCommand(kSerialTarget, "SerialNumber", escaped(value));
        };
    };
    const std::vector<Case> cases = {
        {"node name", kSetNodeInfo, kFormatError, [](const std::string& text) { return nodeInfoCommand(text); },
         [this] { return nodeName(); }},
        {"item text", kSetXml, kParamInvalid,
         [](const std::string& text) { return textCommand(kSerialTarget, "SerialNumber", text); },
         [this] { return serialNumber(); }},
        {"item XML behind a quoting DOCTYPE", kSetXml, kParamInvalid, serialNumberBehind(kQuotingDoctype),
         [this] { return serialNumber(); }},
        {"item XML behind a DOCTYPE declaring the entity", kSetXml, kParamInvalid, serialNumberBehind(kEntityDoctype),
         [this] { return serialNumber(); }},
        {"enclosure document's user data", kSetStruct, kParamInvalid,
         [this](const std::string& text) {
             return textCommand("EnclosureID0", "enclosureproperties", enclosureDocumentWith(text));
         },
         [this] { return userData(); }},
        {"user data of an enclosure document behind a quoting DOCTYPE", kSetStruct, kParamInvalid,
         [this](const std::string& text) {
             const std::string value = behindQuotingDoctype(enclosureDocumentHolding(text));
             return textCommand("EnclosureID0", "enclosureproperties", escaped(value));
         },
         [this] { return userData(); }},
    };

    const std::vector<std::string> before = documents();
    const std::string name = nodeName();
    for (const char* refused : {"x&#0;y", "x&e;y"}) {
        for (const Way& way : ways) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.name) + ", " + way.name + ", " + refused);
                EXPECT_EQ(ask(c.command, document(way.spell(c.request(refused)))), c.refusal);
            }
        }
    }
    EXPECT_EQ(documents(), before);
    EXPECT_EQ(nodeName(), name);

    // Each twin leaves a text of its own, so that none passes on what an earlier one set.
    int twin = 0;
    for (const Way& way : ways) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + way.name);
            const std::string tag = std::to_string(++twin);
            EXPECT_EQ(ask(c.command, document(way.spell(c.request("x&#48;y" + tag)))), 0);
            EXPECT_EQ(c.readBack(), "x0y" + tag);
        }
    }
    documents(); // each still read by a strict parser
}

} // namespace node_xml_texts_test
