// Texts through the exported text calls of the simulated node: a text that is not XML text, or
// a document that holds one or refers to U+0000 or to an entity XML does not predefine, is
// refused by every setter and changes no document; good texts of any language are taken.
// Whatever the library's configuration holds, every document the library prints is read by a
// strict parser, and the library's log names the item it mended once.

#include "driver_environment.h"
#include "exported_text.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/param_text/setter_value_check.h"
#include "testing/strict_xml.h"
#include "testing/unreadable_names.h"
#include "testing/unreadable_texts.h"
#include "xml_wrapper/xml_text.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace xml_texts_public_path_test {

namespace fs = std::filesystem;

// One 8652 multi-input board in the first of the default configuration's two enclosures.
const char* const kOneBoard =
    "<SimulatedBoards><ID0><EncNumber>0</EncNumber><SlotNumber>2</SlotNumber><KEY BaseModel='02000006' "
    "BaseVersion='10000' ConModel='FFFFFFFF' ConVersion='00000' FeatureSet='00000000'/>"
    "<SerialNumber>100</SerialNumber></ID0></SimulatedBoards>";

// Every document a client asks for of board 0 and both enclosures, each read by expat.
std::vector<std::string> documents()
{
    std::vector<std::string> texts = {driver_test::text("BoardId0", "BoardProperties"),
                                      driver_test::xmlText("BoardID0/boardproperties", "/*"),
                                      driver_test::xmlText("BoardID0/boardproperties", "BoardInfo")};
    for (const char* enclosure : {"EnclosureID0", "EnclosureID1"}) {
        texts.push_back(driver_test::text(enclosure, "enclosureproperties"));
        texts.push_back(driver_test::xmlText(std::string(enclosure) + "/EncProperties", "/*"));
        texts.push_back(driver_test::xmlText(std::string(enclosure) + "/EncProperties", "EnclosureInfo"));
    }
    for (const std::string& text : texts)
        EXPECT_EQ(qn_testing::strictXmlError(text), "") << text.substr(0, 400);
    return texts;
}

// The enclosure's document with the text in its user data, spelled as given.
std::string enclosureDocumentWith(const std::string& spelled)
{
    const std::string document = driver_test::text("EnclosureID0", "enclosureproperties");
    const size_t begin = document.find("<UserData>");
    const size_t end = document.find("</UserData>");
    EXPECT_TRUE(begin != std::string::npos && end != std::string::npos) << document;
    return document.substr(0, begin) + "<UserData>" + spelled + document.substr(end);
}

class XmlTextsPublicPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        QorinConfig::instance().setValue("simulation/simulatedboards", kOneBoard);
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        ASSERT_EQ(boards, -1);
    }
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    driver_test::DriverEnvironment env;
};

// Each bad text, as one item's value, as one item's XML and inside a whole enclosure document,
// is refused with ERR_PARAM_INVALID and changes no document.
TEST_F(XmlTextsPublicPath, EverySetterRefusesTextsAStrictParserRefuses)
{
    const std::vector<std::string> before = documents();
    for (const qn_testing::UnreadableText& text : qn_testing::unreadableTexts()) {
        SCOPED_TRACE(xpugi::quotedText(text.spelled));
        for (const qn_testing::TextItem& item : qn_testing::textItems()) {
            SCOPED_TRACE(item.target + " " + item.item);
            if (!text.reference) {
                EXPECT_EQ(driver_test::setXml(item.target, item.item, text.spelled), ERR_PARAM_INVALID);
            }
            const std::string xml = "<" + item.element + ">" + text.spelled + "</" + item.element + ">";
            EXPECT_EQ(driver_test::setXml(item.target, item.item, xml), ERR_PARAM_INVALID);
        }
        EXPECT_EQ(driver_test::setText("EnclosureID0", "enclosureproperties", enclosureDocumentWith(text.spelled)),
                  ERR_PARAM_INVALID);
        EXPECT_EQ(documents(), before);
    }
}

// The document with the DOCTYPE behind its declaration.
std::string withDoctype(const std::string& doctype, const std::string& document)
{
    const size_t start = document.rfind("<?xml", 0) == 0 ? document.find("?>") + 2 : 0;
    return document.substr(0, start) + doctype + document.substr(start);
}

// A reference to an entity XML does not predefine stays as the document spells it, where a
// reader refuses it or expands what a DOCTYPE declares for it (pugixml does neither): in a
// document's text or attribute value, declared or not, it is refused by every setter and
// changes no document. A value that is no document is a text, its "&" a character.
TEST_F(XmlTextsPublicPath, EverySetterRefusesAReferenceToAnEntity)
{
    const std::vector<std::string> before = documents();
    for (const std::string doctype : {"", "<!DOCTYPE a [<!ENTITY e 'v'>]>", "<!DOCTYPE a [<!ENTITY e '&#0;'>]>"}) {
        SCOPED_TRACE(doctype);
        for (const qn_testing::TextItem& item : qn_testing::textItems()) {
            SCOPED_TRACE(item.target + " " + item.item);
            const std::string& element = item.element;
            EXPECT_EQ(driver_test::setXml(item.target, item.item, doctype + "<" + element + ">x&e;y</" + element + ">"),
                      ERR_PARAM_INVALID);
            EXPECT_EQ(driver_test::setXml(item.target, item.item, doctype + "<" + element + " a='&e;'/>"),
                      ERR_PARAM_INVALID);
        }
        EXPECT_EQ(driver_test::setText("EnclosureID0", "enclosureproperties",
                                       withDoctype(doctype, enclosureDocumentWith("x&e;y"))),
                  ERR_PARAM_INVALID);
        EXPECT_EQ(documents(), before);
    }
    EXPECT_EQ(driver_test::setXml("BoardID0/boardproperties/BoardInfo", "SerialNumber", "a &e; b"), ERR_NONE);
    EXPECT_EQ(driver_test::xmlText("BoardID0/boardproperties/BoardInfo", "SerialNumber"), "a &e; b");
    documents();
}

// The enclosure's document with its user data element given as markup.
std::string enclosureDocumentHolding(const std::string& userData)
{
    const std::string document = driver_test::text("EnclosureID0", "enclosureproperties");
    const size_t begin = document.find("<UserData");
    const size_t end = document.find("</UserData>");
    EXPECT_TRUE(begin != std::string::npos && end != std::string::npos) << document;
    return document.substr(0, begin) + userData + document.substr(end + std::strlen("</UserData>"));
}

// Markup a namespace-aware reader refuses (or a repeated attribute name) is refused by every
// setter, as one item's XML and inside a whole enclosure document, and changes no document; the
// namespaces a reader resolves are taken.
TEST_F(XmlTextsPublicPath, EverySetterRefusesNamesANamespaceAwareReaderRefuses)
{
    const std::vector<std::string> before = documents();
    for (const qn_testing::TextItem& item : qn_testing::textItems()) {
        SCOPED_TRACE(item.target + " " + item.item);
        for (const qn_testing::Markup& markup : qn_testing::unreadableMarkup(item.element)) {
            SCOPED_TRACE(markup.what);
            EXPECT_EQ(driver_test::setXml(item.target, item.item, markup.xml), ERR_PARAM_INVALID);
        }
    }
    for (const qn_testing::Markup& markup : qn_testing::unreadableMarkup("UserData")) {
        SCOPED_TRACE(markup.what);
        EXPECT_EQ(driver_test::setText("EnclosureID0", "enclosureproperties", enclosureDocumentHolding(markup.xml)),
                  ERR_PARAM_INVALID);
    }
    EXPECT_EQ(documents(), before);

    for (const qn_testing::Markup& markup : qn_testing::readableMarkup("SerialNumber")) {
        SCOPED_TRACE(markup.what);
        EXPECT_EQ(driver_test::setXml("BoardID0/boardproperties/BoardInfo", "SerialNumber", markup.xml), ERR_NONE);
        EXPECT_NE(driver_test::text("BoardId0", "BoardProperties").find("<SerialNumber x"), std::string::npos);
    }
    for (const qn_testing::Markup& markup : qn_testing::readableMarkup("UserData")) {
        SCOPED_TRACE(markup.what);
        EXPECT_EQ(driver_test::setText("EnclosureID0", "enclosureproperties", enclosureDocumentHolding(markup.xml)),
                  ERR_NONE);
        EXPECT_NE(driver_test::text("EnclosureID0", "enclosureproperties").find("<UserData x"), std::string::npos);
    }
    documents();
}

// A whole document longer than a setter takes is refused and changes nothing; one of the bound's
// length is taken.
TEST_F(XmlTextsPublicPath, AWholeDocumentLongerThanTheBoundIsRefused)
{
    const std::string document = driver_test::text("EnclosureID0", "enclosureproperties");
    const size_t root = document.find("<Properties");
    ASSERT_NE(root, std::string::npos) << document.substr(0, 200);
    // The document with a comment before its root that makes it that long.
    const auto padded = [&](size_t length) {
        return document.substr(0, root) + "<!--" + std::string(length - document.size() - 7, 'x') + "-->" +
               document.substr(root);
    };
    const std::vector<std::string> before = documents();
    EXPECT_EQ(driver_test::setText("EnclosureID0", "enclosureproperties", padded(kMaxSetterValueBytes + 1)),
              ERR_PARAM_INVALID);
    EXPECT_EQ(documents(), before);
    EXPECT_EQ(driver_test::setText("EnclosureID0", "enclosureproperties", padded(kMaxSetterValueBytes)), ERR_NONE);
    EXPECT_EQ(documents(), before) << "the comment is not kept";
}

// An element set from a fragment takes the name of the element it replaces, and with it the
// declaration that element made for its name, unless the fragment declares that prefix itself:
// as a namespace-aware reader reads the board's document, the element keeps its namespace, the
// fragment's own declarations stay, and nothing moves into the namespace an element above
// declares for the same prefix.
TEST_F(XmlTextsPublicPath, AFragmentTakesTheNameWithItsNamespace)
{
    const std::string target = "BoardID0/boardproperties";
    const std::vector<std::string> names = {"BoardInfo", "S", "{urn:above}E", "{urn:f}F", "{urn:g}G", "{urn:h}H"};
    const struct {
        const char* item;
        const char* fragment;
        size_t at;                       // of the element in the list above
        std::vector<std::string> subtree; // its names after the set
    } cases[] = {
        {"S", "<p:X xmlns:p='urn:own'><p:c/></p:X>", 1, {"S", "{urn:own}c"}},
        {"p:E", "<p:X xmlns:p='urn:own'><p:c>5</p:c></p:X>", 2, {"{urn:own}E", "{urn:own}c"}},
        {"p:E", "<X><c/></X>", 2, {"{urn:above}E", "c"}},
        {"p:F", "<X>1</X>", 3, {"{urn:f}F"}},
        {"p:F", "<X xmlns:p='urn:own'><p:c/></X>", 3, {"{urn:own}F", "{urn:own}c"}},
        {"q:G", "<X a='2'/>", 4, {"{urn:g}G"}},
        {"H", "<X><c/></X>", 5, {"{urn:h}H", "{urn:h}c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.fragment);
        ASSERT_EQ(driver_test::setXml(target, "BoardInfo",
                                      "<BoardInfo xmlns:p='urn:above'><S/><p:E/><p:F xmlns:p='urn:f'/>"
                                      "<q:G xmlns:q='urn:g'/><H xmlns='urn:h'/></BoardInfo>"),
                  ERR_NONE);
        ASSERT_EQ(driver_test::setXml(target + "/BoardInfo", c.item, c.fragment), ERR_NONE);
        std::vector<std::string> expected = names;
        expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(c.at));
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(c.at), c.subtree.begin(), c.subtree.end());
        const std::string part = driver_test::xmlText(target, "BoardInfo");
        EXPECT_EQ(qn_testing::namespacedElementNames(part), expected) << part;
        const std::vector<std::string> all =
            qn_testing::namespacedElementNames(driver_test::text("BoardId0", "BoardProperties"));
        EXPECT_TRUE(std::search(all.begin(), all.end(), expected.begin(), expected.end()) != all.end())
            << ::testing::PrintToString(all);
    }
}

// Good texts are taken by each way and printed as they are.
TEST_F(XmlTextsPublicPath, GoodTextsAreTakenAndPrintedAsTheyAre)
{
    for (const std::string& text : qn_testing::goodTexts()) {
        SCOPED_TRACE(text);
        for (const qn_testing::TextItem& item : qn_testing::textItems()) {
            SCOPED_TRACE(item.target + " " + item.item);
            ASSERT_EQ(driver_test::setXml(item.target, item.item, text), ERR_NONE);
            std::string shown = text;
            std::replace(shown.begin(), shown.end(), '\n', ' '); // the XML getter's answer is one line
            EXPECT_EQ(driver_test::xmlText(item.target, item.item), shown);
        }
        pugi::xml_document board;
        ASSERT_TRUE(board.load_string(driver_test::text("BoardId0", "BoardProperties").c_str()));
        EXPECT_EQ(board.document_element().child("BoardInfo").child("SerialNumber").text().get(), text);

        EXPECT_EQ(driver_test::setText("EnclosureID0", "enclosureproperties", enclosureDocumentWith(text)), ERR_NONE);
        pugi::xml_document enclosure;
        ASSERT_TRUE(enclosure.load_string(driver_test::text("EnclosureID0", "enclosureproperties").c_str()));
        EXPECT_EQ(enclosure.document_element().child("EnclosureInfo").child("UserData").text().get(), text);
        documents();
    }
}

// The library's folder with a configuration whose enclosures hold what a strict parser refuses
// in their user data: U+0001 as a reference, and bytes that are not UTF-8. Its log level is the
// shipped one.
class UnreadableConfiguration {
public:
    UnreadableConfiguration()
    {
        const fs::path shipped = QN_LISTING_ARCHIVE_DIR;
        fs::copy_file(shipped / "ZkQorin.lst", dir.path() / "ZkQorin.lst");
        std::string config = qn_testing::TempDir::read(shipped / "hxcor_api_config.xml");
        replace(config, "<UserData>53696D756C61746564204B414C4F32</UserData>", "<UserData>Sim&#1;KALO2</UserData>");
        replace(config, "<UserData>53696D756C61746564204B414C4F32207365636F6E6420656E636C6F73757265</UserData>",
                "<UserData>Sim\xFF\xFEKALO2</UserData>");
        dir.write("hxcor_api_config.xml", config);
    }
    qn_testing::TempDir dir;

private:
    static void replace(std::string& text, const std::string& from, const std::string& to)
    {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
};

TEST(XmlTextsFromTheConfiguration, EveryDocumentIsReadAndTheItemNamedOnce)
{
    const UnreadableConfiguration folder;
    driver_test::DriverEnvironment env(folder.dir.path());
    QorinConfig::instance().setValue("simulation/simulatedboards", kOneBoard);
    int boards = 0;
    ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
    for (int round = 0; round < 3; ++round) {
        const std::vector<std::string> texts = documents();
        EXPECT_NE(texts[3].find("<UserData>Sim\xEF\xBF\xBDKALO2</UserData>"), std::string::npos) << texts[3];
        EXPECT_NE(texts[6].find("<UserData>Sim\xEF\xBF\xBD\xEF\xBF\xBDKALO2</UserData>"), std::string::npos) << texts[6];
    }
    EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);

    // The first print of each text names its item, in whichever document the library held it
    // then (the configuration's section it hands on, or the enclosure's); later prints do not.
    std::vector<std::string> named;
    for (const auto& entry : fs::directory_iterator(env.logs.logDirectory())) {
        if (entry.path().extension() != ".log")
            continue;
        for (const log_test::LogLine& line : log_test::readLog(entry.path()))
            if (line.message.starts_with("A print of ")) {
                EXPECT_EQ(line.level, "E");
                named.push_back(line.message);
            }
    }
    ASSERT_EQ(named.size(), 2u) << ::testing::PrintToString(named);
    EXPECT_NE(named[0].find("/UserData mended what a strict XML parser refuses: its text holds U+0001, which XML does "
                            "not allow"),
              std::string::npos)
        << named[0];
    EXPECT_NE(named[1].find("/UserData mended what a strict XML parser refuses: its text is not UTF-8"),
              std::string::npos)
        << named[1];
}

} // namespace xml_texts_public_path_test
