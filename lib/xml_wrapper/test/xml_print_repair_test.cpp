/*
 * Puts texts and names that XML forbids into a pugixml tree, prints the tree through the xpugi
 * functions, and reads the result back with a strict parser. What a print mends or drops goes to a
 * reporter, whose list the tests reach through told() and toldPaths(). That list grows from print
 * to print within a test, so a test that counts reports clears it before the next print. The
 * places, the sample document and the print table are combined in the first test, and later ones
 * pin exact output, report order and wording. A tree is built anew for each text, because a text
 * stays in the tree it was put into.
 */
#include "xml_wrapper/xml_print_repair.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "testing/strict_xml.h"
#include "told_repairs.h"
#include "testing/temp_dir.h"
#include "testing/unreadable_texts.h"
#include "xml_wrapper/xml_text.h"
#include "xml_wrapper/xpugi_document.h"

namespace xml_print_repair_test {

using qn_testing::strictContentError;
using qn_testing::strictXmlError;

// Each test's prints tell a reporter of its own.
class XmlPrintRepair : public told_repairs::ToldRepairsTest {};

// The texts a tree may hold that a strict parser refuses in a print: the raw ones.
std::vector<std::string> badTexts()
{
    std::vector<std::string> texts;
    // An entry spelled as a reference turns into a bad character only when a parse decodes it. Set
    // directly on a node it would be harmless characters whose ampersand the print escapes, so it
    // would fail the expectation of one report.
    for (const qn_testing::UnreadableText& text : qn_testing::unreadableTexts())
        if (!text.reference)
            texts.push_back(text.spelled);
    return texts;
}

// Where a tree holds a text: the places a print writes, and the item the reporter is told of
// (for a name, the start of its path: the rest is the mended name).
struct Place {
    const char* what;
    std::function<void(pugi::xml_node item, const std::string& text)> put;
    std::string path;
    // True where the text lies in a node below the item, so that printing the item's children
    // writes it. Attributes and the element's own name belong to the item's tag, which such a
    // print leaves out.
    bool inItemsChildren;
};

std::vector<Place> places()
{
    // Paths are compared as prefixes. With a bad byte added to the name, the reported path may end
    // in "UserData_", which still begins with this one.
    const std::string item = "/enclosureproperties/EnclosureInfo/UserData";
    return {
        {"text", [](pugi::xml_node at, const std::string& text) { at.text().set(text.c_str()); }, item, true},
        {"attribute", [](pugi::xml_node at, const std::string& text) { at.append_attribute("v") = text.c_str(); },
         item + "/@v", false},
        {"attribute name",
         [](pugi::xml_node at, const std::string& text) { at.append_attribute(("v" + text).c_str()) = "1"; },
         item + "/@v", false},
        {"element name", [](pugi::xml_node at, const std::string& text) { at.set_name(("UserData" + text).c_str()); },
         item, false},
        {"CDATA",
         [](pugi::xml_node at, const std::string& text) { at.append_child(pugi::node_cdata).set_value(text.c_str()); },
         item, true},
        {"comment",
         [](pugi::xml_node at, const std::string& text) { at.append_child(pugi::node_comment).set_value(text.c_str()); },
         item, true},
        {"processing instruction",
         [](pugi::xml_node at, const std::string& text) {
             // Both the target and the value get the bad text, yet one report is expected, under a
             // path that begins with the enclosing element's.
             pugi::xml_node pi = at.append_child(pugi::node_pi);
             pi.set_name(("p" + text).c_str());
             pi.set_value(text.c_str());
         },
         item, true},
    };
}

xpugi::DocumentPtr enclosureDocument()
{
    bool ok = false;
    xpugi::DocumentPtr document = xpugi::parseDocument(
        "<enclosureproperties><EnclosureInfo><Name>Rack</Name><UserData/></EnclosureInfo></enclosureproperties>", ok);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so
    // cannot stand in a function that returns one.
    EXPECT_TRUE(ok);
    return document;
}

pugi::xml_node userData(const xpugi::DocumentPtr& document)
{
    // Found by position, not by name, because the "element name" place renames the element.
    // UserData has to stay the last child of EnclosureInfo.
    return document->document_element().child("EnclosureInfo").last_child();
}

// One print: what it writes, whether that is a whole document or content, and whether it
// writes the item that holds the text.
struct Print {
    const char* what;
    std::function<std::string()> print;
    // Chooses the strict check: a whole document must have one document element, while content may
    // be empty or hold several nodes side by side.
    bool document;
    // When false, the print must tell nothing: a fault is reported by a print that writes it, not
    // by one of another part of the tree.
    bool holdsItem;
};

// Each print is read by a strict parser and tells the reporter of the item once; the tree itself
// is left as it is.
TEST_F(XmlPrintRepair, EveryPrintOfATreeHoldingABadTextIsReadByAStrictParser)
{
    qn_testing::TempDir dir;
    const std::string file = (dir / "printed.xml").string();
    for (const Place& place : places()) {
        for (const std::string& text : badTexts()) {
            SCOPED_TRACE(std::string(place.what) + " " + xpugi::quotedText(text));
            const xpugi::DocumentPtr document = enclosureDocument();
            place.put(userData(document), text);
            const pugi::xml_node item = userData(document);
            const pugi::xml_node root = document->document_element();
            // pugixml's own save shows the raw tree without any mending. The same save after the
            // prints must give the same bytes, so a print that mended the tree in place would be
            // caught here.
            std::ostringstream before;
            document->save(before);
            const auto saved = [&](const auto& printed) {
                EXPECT_TRUE(xpugi::saveToFile(printed, file, true));
                return qn_testing::TempDir::read(file);
            };
            // The lambdas capture the document, root and item by reference and run within this
            // same iteration. For the attribute and name places the item has no child, so the last
            // two child prints get nothing to write and must give acceptable, untold content.
            const Print prints[] = {
                {"compact", [&] { return xpugi::toString(document, false); }, true, true},
                {"pretty", [&] { return xpugi::toString(*document, true); }, true, true},
                {"formatted", [&] { return xpugi::toFormattedString(*document, pugi::format_raw); }, true, true},
                {"root", [&] { return xpugi::toString(root, false); }, true, true},
                {"root pretty", [&] { return xpugi::toString(root, true); }, true, true},
                {"root formatted", [&] { return xpugi::toFormattedString(root, pugi::format_indent); }, true, true},
                {"the document's children", [&] { return xpugi::childrenToString(*document); }, false, true},
                {"the root's children", [&] { return xpugi::childrenToString(root); }, false, true},
                {"the item", [&] { return xpugi::toString(item, false); }, false, true},
                {"the item's children", [&] { return xpugi::childrenToString(item); }, false, place.inItemsChildren},
                {"the item's first child", [&] { return xpugi::toString(item.first_child(), true); }, false,
                 place.inItemsChildren},
                {"saved", [&] { return saved(*document); }, true, true},
                {"the item saved", [&] { return saved(item); }, false, true},
            };
            for (const Print& print : prints) {
                SCOPED_TRACE(print.what);
                // Without this the count below would include the reports of the prints before it.
                told().clear();
                const std::string printed = print.print();
                EXPECT_EQ(print.document ? strictXmlError(printed) : strictContentError(printed), "") << printed;
                // ASSERT, because front() on an empty list would be undefined behaviour.
                ASSERT_EQ(told().size(), print.holdsItem ? 1u : 0u);
                if (print.holdsItem) {
                    EXPECT_EQ(told().front().path.rfind(place.path, 0), 0u) << told().front().path;
                }
            }
            std::ostringstream after;
            document->save(after);
            EXPECT_EQ(after.str(), before.str());
        }
    }
}

// A good text prints as pugixml prints it, copies nothing and tells nobody.
TEST_F(XmlPrintRepair, GoodTextsPrintAsPugixmlPrintsThem)
{
    std::vector<std::string> goodTexts = qn_testing::goodTexts();
    // U+FFFD is what a mend writes for a bad character. It is itself allowed in XML, so a tree
    // that already holds it prints unchanged and untold.
    goodTexts.push_back("\xEF\xBF\xBD");
    for (const Place& place : places()) {
        for (const std::string& text : goodTexts) {
            // The skip goes by the labels given in places(): a new place that puts the text into a
            // name needs "name" in its label, or a condition here.
            if (std::string(place.what).find("name") != std::string::npos || std::string(place.what) == "processing instruction")
                continue; // a name takes no blank
            SCOPED_TRACE(std::string(place.what) + " " + text);
            const xpugi::DocumentPtr document = enclosureDocument();
            place.put(userData(document), text);
            std::ostringstream pugixml;
            document->save(pugixml, "", pugi::format_raw);
            EXPECT_EQ(xpugi::toFormattedString(*document, pugi::format_raw), pugixml.str());
            EXPECT_EQ(strictXmlError(xpugi::toString(document, false)), "");
            EXPECT_FALSE(xpugi::firstUnreadableItem(*document));
        }
    }
    const xpugi::DocumentPtr document = enclosureDocument();
    pugi::xml_node item = userData(document);
    item.set_name("\xE6\xB8\xA9\xE5\xBA\xA6");
    // The literal is split before "e" because a hex escape takes in all hex digits that follow,
    // and "\x9Fe" would be read as one escape.
    item.append_attribute("Gr\xC3\xB6\xC3\x9F" "e") = "1";
    EXPECT_NE(xpugi::toString(document, false).find("<\xE6\xB8\xA9\xE5\xBA\xA6 Gr\xC3\xB6\xC3\x9F" "e=\"1\" />"),
              std::string::npos);
    // The list is not cleared anywhere in this test, so this covers all the prints above.
    EXPECT_TRUE(told().empty());
}

// The same texts spelled as references, as a parse decodes them.
TEST_F(XmlPrintRepair, ReferencesAParseDecodesPrintAsAStrictParserReads)
{
    std::vector<std::string> references = {"S&#x1F;N", "S&#65535;N", "S&#x110000;N"};
    // References to U+0000 stay out: the parse cuts the text there, which leaves no bad character
    // to mend.
    for (const qn_testing::UnreadableText& text : qn_testing::unreadableTexts())
        if (text.reference && !text.nul)
            references.push_back(text.spelled);
    for (const std::string& reference : references) {
        SCOPED_TRACE(reference);
        bool ok = false;
        const std::string text = "<r a='" + reference + "'><UserData>" + reference + "</UserData></r>";
        const xpugi::DocumentPtr document = xpugi::parseDocument(text, ok);
        ASSERT_TRUE(ok);
        const std::string printed = xpugi::toString(document, false);
        EXPECT_EQ(strictXmlError(printed), "") << printed;
        // Looks only for the first replacement after "S", since a reference to a surrogate decodes
        // to three bytes that are replaced one by one. An added spelling must therefore start with
        // "S" and its reference.
        EXPECT_NE(printed.find("<UserData>S\xEF\xBF\xBD"), std::string::npos) << printed;
        EXPECT_EQ(toldPaths(), (std::vector<std::string> {"/r/@a", "/r/UserData"}));
        told().clear();
    }
}

TEST_F(XmlPrintRepair, ReplacementIsUFFFDInTextsAndUnderscoreInNames)
{
    const xpugi::DocumentPtr document = enclosureDocument();
    pugi::xml_node item = userData(document);
    // A whole character that XML forbids gives one U+FFFD, and bytes that are not UTF-8 give one
    // each: U+0001 one, FF FE two, U+FFFE one, the surrogate ED A0 80 three.
    item.text().set("a\x01" "b\xFF\xFE" "c\xEF\xBF\xBE" "d\xED\xA0\x80");
    // Names follow the same count with underscores: the two bytes C3 97 are one character and give
    // one, the stray FF another. A character that may not start a name is replaced, not prefixed,
    // so "1st" becomes "_st".
    item.set_name("User\xC3\x97" "Data\xFF");
    item.append_attribute("1st") = "x";
    item.append_attribute("-x\xF0\x90\x80\x80") = "y";
    EXPECT_EQ(xpugi::toString(item, false),
              "<User_Data_ _st=\"x\" _x_=\"y\">a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD" "c\xEF\xBF\xBD"
              "d\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD</User_Data_>");
    // The element has a bad name and a bad text but is told once, for its name. The paths show
    // names as mended.
    ASSERT_EQ(told().size(), 3u);
    EXPECT_EQ(told()[0].path, "/enclosureproperties/EnclosureInfo/User_Data_");
    EXPECT_EQ(told()[0].fault, "its name is no XML name");
    EXPECT_EQ(told()[1].path, "/enclosureproperties/EnclosureInfo/User_Data_/@_st");
    EXPECT_EQ(told()[2].path, "/enclosureproperties/EnclosureInfo/User_Data_/@_x_");

    told().clear();
    // With name and attributes in order, the text's fault comes to light, described by its first
    // bad character.
    userData(document).set_name("UserData");
    userData(document).remove_attributes();
    xpugi::toString(document, false);
    ASSERT_EQ(told().size(), 1u);
    EXPECT_EQ(told()[0].fault, "its text holds U+0001, which XML does not allow");
    EXPECT_EQ(xpugi::firstUnreadableItem(*document)->fault, told()[0].fault);
    EXPECT_EQ(xpugi::firstUnreadableItem(*document)->path, "/enclosureproperties/EnclosureInfo/UserData");
}

// What a lenient parse keeps and a strict parser refuses: the first of each goes on.
TEST_F(XmlPrintRepair, RepeatedAttributesAndSecondDocumentElementsGo)
{
    bool ok = false;
    const xpugi::DocumentPtr document = xpugi::parseDocument("<a x='1' y='2' x='3'><b/></a><c><d/></c><e/>", ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(xpugi::toString(document, false), "<?xml version=\"1.0\"?><a x=\"1\" y=\"2\"><b /></a>");
    // The dropped element "c" is told once, without a report for the "d" inside it.
    EXPECT_EQ(toldPaths(), (std::vector<std::string> {"/a/@x", "/c", "/e"}));
    EXPECT_EQ(told()[0].fault, "repeats the name of an attribute before it");
    EXPECT_EQ(told()[1].fault, "is an element beside the document element");
    // Only a document's print holds a second document element; a node's and its children's are
    // content, where elements stand side by side.
    EXPECT_EQ(xpugi::toString(document->child("c"), false), "<c><d /></c>");
    EXPECT_EQ(xpugi::childrenToString(*document), "<a x=\"1\" y=\"2\"><b /></a><c><d /></c><e />");
    // Seen as a plain node, the same document takes the content path: no declaration, and all
    // three top elements stay. The repeated attribute still goes.
    EXPECT_EQ(xpugi::toString(pugi::xml_node(*document), false), "<a x=\"1\" y=\"2\"><b /></a><c><d /></c><e />");
    EXPECT_EQ(xpugi::firstUnreadableItem(*document)->path, "/a/@x");

    // Names that become one when mended, and an element of very many attributes.
    told().clear();
    pugi::xml_document many;
    pugi::xml_node element = many.append_child("m");
    // Two different raw names that both mend to "b_", so repeats have to be looked for among the
    // mended names. The first value, "1", stays.
    element.append_attribute("b\xFF") = "1";
    element.append_attribute("b\xFE") = "2";
    for (int i = 0; i < 1000; ++i)
        element.append_attribute(fmt::format("a{}", i).c_str()) = i;
    element.append_attribute("a999") = "again";
    const std::string printed = xpugi::toString(many, false);
    EXPECT_EQ(strictXmlError(printed), "") << printed.substr(0, 200);
    EXPECT_NE(printed.find("<m b_=\"1\" a0=\"0\""), std::string::npos);
    // The first a999 keeps its value and ends the tag, so the later "again" is gone.
    EXPECT_NE(printed.find("a999=\"999\" />"), std::string::npos);
    EXPECT_EQ(toldPaths(), (std::vector<std::string> {"/m/@b_", "/m/@a999"}));
}

// A deep tree is walked without a frame per level.
TEST_F(XmlPrintRepair, DeepTreesAreWalkedAndMended)
{
    pugi::xml_document document;
    pugi::xml_node node = document.append_child("d");
    for (int level = 0; level < 100000; ++level)
        node = node.append_child("d");
    node.text().set("\x01");
    const std::string printed = xpugi::toString(document, false);
    // "&#01;" is how pugixml writes a U+0001 left in the tree.
    EXPECT_EQ(printed.find("&#01;"), std::string::npos);
    EXPECT_NE(printed.find("<d>\xEF\xBF\xBD</d>"), std::string::npos);
    ASSERT_EQ(told().size(), 1u);
    // One slash per level: the first "d" and the 100000 nested in it make 100001.
    EXPECT_EQ(std::count(told()[0].path.begin(), told()[0].path.end(), '/'), 100001);
}

} // namespace xml_print_repair_test
