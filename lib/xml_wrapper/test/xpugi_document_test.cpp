#include "xml_wrapper/xpugi_document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

#include "testing/file_size_limit.h"
#include "testing/strict_xml.h"
#include "testing/temp_dir.h"
#include "uni/exceptions.h"
#include "xml_wrapper/print_filters.h"

namespace xpugi_document_test {

const char* const kPretty = "<?xml version=\"1.0\"?>\n<a>\n\t<b />\n</a>\n";

xpugi::DocumentPtr parsed(const std::string& text)
{
    bool ok = false;
    auto doc = xpugi::parseDocument(text, ok);
    EXPECT_TRUE(ok) << text;
    return doc;
}

TEST(XpugiDocument, PrintsCompactAndPretty)
{
    EXPECT_EQ(xpugi::toString(xpugi::newDocument(), false), "<?xml version=\"1.0\"?>");
    EXPECT_EQ(xpugi::toString(xpugi::DocumentPtr(), false), "");
    const auto doc = parsed("<a><b/></a>");
    EXPECT_EQ(xpugi::toString(doc, false), "<?xml version=\"1.0\"?><a><b /></a>");
    EXPECT_EQ(xpugi::toString(*doc, true), kPretty);
    // A node never carries the declaration.
    EXPECT_EQ(xpugi::toString(doc->child("a").child("b"), false), "<b />");
    EXPECT_EQ(xpugi::toString(doc->child("a"), true), "<a>\n\t<b />\n</a>\n");
    EXPECT_EQ(xpugi::toString(doc->select_node("//b"), false), "<b />");
    EXPECT_EQ(xpugi::toString(doc->select_node("//@x"), false), "");
    // A declaration of the document's own replaces the default one.
    const auto declared = xpugi::newDocument();
    ASSERT_TRUE(declared->load_string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>", pugi::parse_default | pugi::parse_declaration));
    EXPECT_EQ(xpugi::toString(declared, false), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a />");
}

// Compact output of every node kind, as the raw format writes it and as it must read.
TEST(RawPrintFilter, SpacesOnlyEmptyElementTagsWhereverChunksSplit)
{
    const std::string raw = "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY e \"a/>\"> ]><r a=\"x/>\"><e/>"
                            "t/&gt;<!--c/>--><!----><![CDATA[d/>]]><?p q/>?><n b=\"1\"/><a/b></a/b></r>";
    const std::string expected = "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY e \"a/>\"> ]><r a=\"x/>\"><e />"
                                 "t/&gt;<!--c/>--><!----><![CDATA[d/>]]><?p q/>?><n b=\"1\" /><a/b></a/b></r>";
    const std::vector<size_t> doctypeValue = {std::strlen("d [<!ENTITY e \"a/>\"> ]")};
    auto run = [&](size_t chunk, size_t first) {
        xpugi::detail::RawPrintFilter spacer(doctypeValue);
        std::string out;
        auto sink = [&](const char* p, size_t n) { out.append(p, n); };
        spacer.filter(raw.data(), first, sink);
        for (size_t at = first; at < raw.size(); at += chunk)
            spacer.filter(raw.data() + at, std::min(chunk, raw.size() - at), sink);
        spacer.finish(sink);
        return out;
    };
    for (size_t first = 0; first <= raw.size(); ++first)
        EXPECT_EQ(run(raw.size(), first), expected) << "split at " << first;
    EXPECT_EQ(run(1, 0), expected);

    // A trailing "/" that no ">" follows is kept.
    xpugi::detail::RawPrintFilter spacer;
    std::string out;
    auto sink = [&](const char* p, size_t n) { out.append(p, n); };
    spacer.filter("<a/", 3, sink);
    spacer.finish(sink);
    EXPECT_EQ(out, "<a/");
}

// A carriage return of character data is written as a reference, within a CDATA section by
// closing the section around it; a comment's or an instruction's has no other form.
TEST(RawPrintFilter, WritesCarriageReturnsOfCharacterDataAsReferencesWhereverChunksSplit)
{
    const std::string raw = "<r a=\"&#13;\">t\rx<e/><![CDATA[c\rd]]><!--m\rn--><?p q\r?>\r</r>";
    const std::string escaped = "t&#13;x<e{}/><![CDATA[c]]>&#13;<![CDATA[d]]><!--m\rn--><?p q\r?>&#13;</r>";
    using EmptyTags = xpugi::detail::RawPrintFilter::EmptyTags;
    for (const EmptyTags emptyTags : {EmptyTags::Spaced, EmptyTags::AsWritten}) {
        std::string expected = "<r a=\"&#13;\">" + escaped;
        expected.replace(expected.find("{}"), 2, emptyTags == EmptyTags::Spaced ? " " : "");
        for (size_t chunk = 1; chunk <= raw.size(); ++chunk) {
            xpugi::detail::RawPrintFilter filter({}, emptyTags);
            std::string out;
            auto sink = [&](const char* p, size_t n) { out.append(p, n); };
            for (size_t at = 0; at < raw.size(); at += chunk)
                filter.filter(raw.data() + at, std::min(chunk, raw.size() - at), sink);
            filter.finish(sink);
            EXPECT_EQ(out, expected) << "chunks of " << chunk;
        }
    }
}

// Around a document's element a carriage return is a blank, where no reference may stand; in a
// print of content it is text.
TEST(RawPrintFilter, LeavesTheBlanksAroundADocumentsElement)
{
    using Filter = xpugi::detail::RawPrintFilter;
    const std::string raw = "\r<r>\r<e/>\r<f></f>\r</r>\r";
    for (const Filter::Top top : {Filter::Top::Document, Filter::Top::Content}) {
        Filter filter({}, Filter::EmptyTags::AsWritten, top);
        std::string out;
        const auto sink = [&](const char* p, size_t n) { out.append(p, n); };
        filter.filter(raw.data(), raw.size(), sink);
        filter.finish(sink);
        const std::string outside = top == Filter::Top::Document ? "\r" : "&#13;";
        EXPECT_EQ(out, outside + "<r>&#13;<e/>&#13;<f></f>&#13;</r>" + outside);
    }
    const auto doc = parsed("&#13;<d>&#13;</d>");
    for (const bool pretty : {false, true})
        EXPECT_EQ(qn_testing::strictXmlError(xpugi::toString(*doc, pretty)), "") << xpugi::toString(*doc, pretty);
}

// A print on one line makes each line break of character data, a comment or an instruction a
// blank, where a print to read back writes a carriage return as a reference; pugixml writes those
// of attribute values as references, which stay. Empty elements are spaced as in the compact
// print, also where a value holds "/>" and the print is filtered by its markup.
TEST(XpugiDocument, OneLinePrintMakesLineBreaksBlanks)
{
    const struct {
        const char* document;
        const char* line;
    } cases[] = {
        {"<a x='1&#13;&#10;2'><v/><b>p&#13;q&#10;r</b></a>", "<a x=\"1&#13;&#10;2\"><v /><b>p q r</b><!--m n--></a>"},
        {"<a y='/>'><v/><b>p&#13;q</b></a>", "<a y=\"/>\"><v /><b>p q</b><!--m n--></a>"},
    };
    for (const auto& c : cases) {
        const auto doc = parsed(c.document);
        pugi::xml_node a = doc->child("a");
        a.append_child(pugi::node_comment).set_value("m\nn");
        EXPECT_EQ(xpugi::toOneLine(a), c.line) << c.document;
        EXPECT_NE(xpugi::toString(a, false).find("p&#13;q"), std::string::npos) << c.document;
    }
    const auto doc = parsed("<a/>");
    doc->child("a").append_child(pugi::node_cdata).set_value("c\rd");
    EXPECT_EQ(xpugi::toOneLine(doc->child("a")), "<a><![CDATA[c d]]></a>");
}

// A carriage return set as "&#13;" reads back as one from every print, to text and to a file,
// in pugixml and in the strict readers.
TEST(XpugiDocument, CarriageReturnsReadBackAsSet)
{
    const auto doc = parsed("<a x=\"1&#13;2\"><v/><b>p&#13;q</b></a>");
    doc->child("a").child("b").append_child(pugi::node_cdata).set_value("c\rd");
    const std::string text = "p\rqc\rd";
    const pugi::xml_node a = doc->child("a");
    qn_testing::TempDir dir;
    const std::string file = (dir / "cr.xml").string();
    const auto saved = [&](bool pretty) {
        EXPECT_TRUE(xpugi::saveToFile(*doc, file, pretty));
        return qn_testing::TempDir::read(file);
    };
    const std::vector<std::pair<const char*, std::string>> prints = {
        {"compact", xpugi::toString(*doc, false)},
        {"pretty", xpugi::toString(*doc, true)},
        {"the element", xpugi::toString(a, false)},
        {"its children", "<a x=\"1&#13;2\">" + xpugi::childrenToString(a) + "</a>"},
        {"without a child", xpugi::toStringWithout(*doc, a.child("v"))},
        {"pugixml's format", xpugi::toFormattedString(*doc, pugi::format_raw)},
        {"a file", saved(false)},
        {"a pretty file", saved(true)},
    };
    for (const auto& [name, print] : prints) {
        SCOPED_TRACE(name);
        EXPECT_EQ(print.find('\r'), std::string::npos) << print;
        const auto reread = parsed(print);
        EXPECT_EQ(std::string(reread->child("a").child("b").text().get()), "p\rq");
        EXPECT_EQ(std::string(reread->child("a").attribute("x").value()), "1\r2");
        for (const std::string& read : qn_testing::characterDataAsRead(print)) {
            std::string content = read;
            std::erase_if(content, [](char c) { return c == '\n' || c == '\t'; });
            EXPECT_EQ(content, text);
        }
    }
}

// A DOCTYPE of a name and an external identifier is written as it stands, whatever its
// literals hold; only elements get the blank before "/>". One with an internal subset, or one a
// reader refuses, goes from every print; so does every DOCTYPE of a print of content.
TEST(XpugiDocument, CompactDoctypeKeepsItsValueOrGoes)
{
    struct Case {
        std::string value;
        bool kept;
    };
    const Case cases[] = {
        {"r", true},
        {"r SYSTEM \"x/>\"", true},
        {"r PUBLIC '-//Q//r' 'r/>.dtd' ", true},
        {"p:r SYSTEM 'r.dtd'", true},
        {"r [<!-- ] --><x/>]", false},
        {"d [<!ENTITY e \"a/>\"> <!-- ' --> <?p ]?> ]", false},
        {"a ]><y/>", false},
        {"q '<z/>", false},
        {"r SYSTEM", false},
        {"r PUBLIC 'a' ", false},
        {"r PUBLIC 'a<' 'b'", false},
        {"a:b:c", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto doc = xpugi::newDocument();
        doc->append_child(pugi::node_doctype).set_value(c.value.c_str());
        doc->append_child("r").append_child("e");
        const std::string doctype = c.kept ? "<!DOCTYPE " + c.value + ">" : "";
        EXPECT_EQ(xpugi::toString(doc, false), "<?xml version=\"1.0\"?>" + doctype + "<r><e /></r>");
        EXPECT_EQ(xpugi::toString(doc->first_child(), false), "");
        EXPECT_EQ(xpugi::childrenToString(*doc), "<r><e /></r>");
    }

    // A DOCTYPE after the document element, or a second one, goes.
    const auto late = xpugi::newDocument();
    late->append_child(pugi::node_doctype).set_value("r");
    late->append_child("r");
    late->append_child(pugi::node_doctype).set_value("r");
    late->insert_child_after(pugi::node_doctype, late->first_child()).set_value("s");
    EXPECT_EQ(xpugi::toString(late, false), "<?xml version=\"1.0\"?><!DOCTYPE r><r />");
}

// Printed in pieces, the document without one child of its element is what a copy without it
// prints, mended names and namespaces included, and an element whose other children print as
// nothing (a text a NUL ended) keeps its end tag.
TEST(XpugiDocument, ToStringWithoutPrintsWhatACopyWithoutTheNodePrints)
{
    const auto copyWithout = [](const pugi::xml_document& document, const std::string& leftOut) {
        pugi::xml_document copy;
        copy.reset(document);
        copy.document_element().remove_child(copy.document_element().child(leftOut.c_str()));
        return xpugi::toString(copy, false);
    };
    for (const std::string text : {"<r a='1'><v><x/></v><b>t</b>u<![CDATA[c]]><e/></r>", "<r><v/></r>", "<r><b/><v/></r>",
                                   "<r xmlns:p='urn:p'><v/><p:b/></r>", "<r xmlns='urn:d'><b/><v/></r>",
                                   "<r a='1' a='2'><p:b k='1' k='2'>&#1;</p:b><v/></r>", "<r><v/></r><s/>", "<r/>",
                                   "<r><v/>&#0;</r>", "<r>&#0;<v/></r>"}) {
        SCOPED_TRACE(text);
        const auto document = parsed(text);
        const pugi::xml_node leftOut = document->document_element().child("v");
        EXPECT_EQ(xpugi::toStringWithout(*document, leftOut), copyWithout(*document, "v"));
    }
    const auto document = parsed("<r><v/><b/></r>");
    EXPECT_EQ(xpugi::toStringWithout(*document, pugi::xml_node()), xpugi::toString(document, false));
    EXPECT_EQ(xpugi::toStringWithout(*document, document->document_element()), xpugi::toString(document, false));
}

// A print into a kept text replaces what it held, in the room it has, on every path a print
// takes: spaced in one pass, filtered again by its markup (a carriage return, a "/>" in a
// value) and made again from the tree's mended texts.
TEST(XpugiDocument, PrintsIntoAKeptTextInItsRoom)
{
    for (const std::string text : {"<r a='1'><v/><b>t</b><e/></r>", "<r><v/><b>p&#13;q</b></r>",
                                   "<r><v/><b k='x/>'/></r>", "<r><v/><b>&#1;</b></r>", "<r><v/></r>"}) {
        SCOPED_TRACE(text);
        const auto document = parsed(text);
        const pugi::xml_node root = document->document_element();
        const pugi::xml_node leftOut = root.child("v");
        std::string out(4096, '#');
        const char* const room = out.data();
        xpugi::printInto(out, *document, false);
        EXPECT_EQ(out, xpugi::toString(*document, false));
        xpugi::printInto(out, root.child("b"), false);
        EXPECT_EQ(out, xpugi::toString(root.child("b"), false));
        xpugi::printInto(out, *document, true);
        EXPECT_EQ(out, xpugi::toString(*document, true));
        xpugi::printWithoutInto(out, *document, leftOut);
        EXPECT_EQ(out, xpugi::toStringWithout(*document, leftOut));
        EXPECT_EQ(out.data(), room);
        EXPECT_TRUE(qn_testing::strictXmlError(out).empty()) << out;
    }
}

TEST(XpugiDocument, ChildrenToString)
{
    const auto doc = parsed("<r x='1'><a>t</a>u<b/></r>");
    EXPECT_EQ(xpugi::childrenToString(doc->child("r")), "<a>t</a>u<b />");
    EXPECT_EQ(xpugi::childrenToString(pugi::xml_node()), "");
}

TEST(XpugiDocument, PrettyPrint)
{
    EXPECT_EQ(xpugi::prettyPrint("<a><b/></a>"), kPretty);
    for (const std::string& bad : {std::string("<a><b></a>"), std::string(), std::string("  just text"), std::string("<a>\0</a>", 8)})
        EXPECT_EQ(xpugi::prettyPrint(bad), bad);
}

// A chain of elements, every other one holding an empty element beside its child, text at its end.
xpugi::DocumentPtr chainOf(size_t levels)
{
    auto document = xpugi::newDocument();
    pugi::xml_node node = *document;
    for (size_t level = 0; level < levels; ++level) {
        node = node.append_child("e");
        if (level % 2 == 0)
            node.append_child("s");
    }
    node.text().set("t");
    return document;
}

size_t mostTabsOnALine(const std::string& text)
{
    size_t most = 0;
    for (size_t line = 0; line < text.size(); line = text.find('\n', line) + 1) {
        most = std::max(most, text.find_first_not_of('\t', line) - line);
        if (text.find('\n', line) == std::string::npos)
            break;
    }
    return most;
}

// A pretty print indents 64 levels as pugixml does; below them an element's content follows on
// its line, so that the print of a deep tree grows as the tree does and reads as it.
TEST(XpugiDocument, PrettyPrintIndentsSixtyFourLevels)
{
    const auto indented = chainOf(64);
    std::ostringstream pugixml;
    indented->save(pugixml, "\t", pugi::format_indent);
    EXPECT_EQ(xpugi::toString(*indented, true), pugixml.str());
    EXPECT_EQ(mostTabsOnALine(pugixml.str()), 63u);

    for (const size_t levels : {65u, 5000u}) {
        SCOPED_TRACE(levels);
        const auto deep = chainOf(levels);
        const std::string pretty = xpugi::toString(*deep, true);
        EXPECT_EQ(mostTabsOnALine(pretty), 63u);
        EXPECT_EQ(qn_testing::strictXmlError(pretty), "");
        EXPECT_LT(pretty.size(), xpugi::toString(*deep, false).size() + 64 * 64 * 2);
        // Compared as whole texts: a deep tree's print is long.
        const std::string compact = xpugi::toString(*deep, false);
        EXPECT_TRUE(xpugi::toString(parsed(pretty), false) == compact);
        EXPECT_TRUE(xpugi::toString(parsed(xpugi::toFormattedString(*deep, pugi::format_indent)), false) == compact);
        const pugi::xml_node top = deep->first_child();
        EXPECT_TRUE(xpugi::toString(parsed(xpugi::toString(top, true))->document_element(), false) ==
                    xpugi::toString(top, false));
    }
}

TEST(XpugiDocument, Parse)
{
    bool ok = true;
    auto empty = xpugi::parseDocument("", ok);
    EXPECT_FALSE(ok);
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->first_child());

    // Whatever was parsed before the error stays.
    auto partial = xpugi::parseDocument("<a><b/><c>", ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(partial->child("a").child("b"));

    auto doc = xpugi::parseDocument("<a> <!--c--> &amp; <![CDATA[x]]></a>", ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(xpugi::toString(doc, false), "<?xml version=\"1.0\"?><a> &amp; <![CDATA[x]]></a>");
}

TEST(XpugiDocument, CloneIsIndependent)
{
    const auto source = parsed("<a><b/></a>");
    const auto copy = xpugi::cloneDocument(source);
    copy->child("a").append_child("c");
    EXPECT_EQ(xpugi::toString(source, false), "<?xml version=\"1.0\"?><a><b /></a>");
    EXPECT_EQ(xpugi::toString(copy, false), "<?xml version=\"1.0\"?><a><b /><c /></a>");
    EXPECT_EQ(xpugi::toString(xpugi::cloneDocument(*source), false), xpugi::toString(source, false));
    EXPECT_FALSE(xpugi::cloneDocument(xpugi::DocumentPtr())->first_child());
}

TEST(XpugiDocument, SaveToFile)
{
    qn_testing::TempDir dir;
    const auto doc = parsed("<a><b/></a>");
    const std::string file = (dir / "out.xml").string();
    dir.write("out.xml", std::string(500, 'x'));
    EXPECT_TRUE(xpugi::saveToFile(*doc, file, true));
    EXPECT_EQ(qn_testing::TempDir::read(file), kPretty);
    EXPECT_TRUE(xpugi::saveToFile(doc->child("a"), file, false));
    EXPECT_EQ(qn_testing::TempDir::read(file), "<a><b /></a>");

    const std::filesystem::path missing = dir / "missing";
    EXPECT_FALSE(xpugi::saveToFile(*doc, (missing / "out.xml").string(), false));
    EXPECT_FALSE(std::filesystem::exists(missing));

    // Bytes that are not UTF-8 drop out of the name; valid multi-byte characters stay.
    EXPECT_TRUE(xpugi::saveToFile(*doc, (dir / "n\xff\xc3(\xe2\x82\xac.xml").string(), false));
    EXPECT_TRUE(std::filesystem::exists(dir / "n(\xe2\x82\xac.xml"));
}

// The file replaces a regular file; a link at the path is refused and left, never followed; a
// save that fails half-way leaves the old file and says so.
TEST(XpugiDocument, SaveToFileNeverFollowsALinkAndReportsAFailedWrite)
{
    qn_testing::TempDir dir;
    const auto doc = parsed("<a><b/></a>");
    const std::filesystem::path secret = dir.write("secret", "secret");
    std::filesystem::permissions(secret, std::filesystem::perms(0600), std::filesystem::perm_options::replace);
    const std::filesystem::path link = dir / "link.xml";
    std::filesystem::create_symlink(secret, link);
    EXPECT_FALSE(xpugi::saveToFile(doc->child("a"), link.string(), false));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(qn_testing::TempDir::read(secret), "secret");
    EXPECT_EQ(std::filesystem::status(secret).permissions(), std::filesystem::perms(0600));

    const std::filesystem::path file = dir.write("file.xml", "old");
    EXPECT_TRUE(xpugi::saveToFile(doc->child("a"), file.string(), false));
    EXPECT_EQ(qn_testing::TempDir::read(file), "<a><b /></a>");
    const auto big = parsed("<a>" + std::string(200, 'x') + "</a>");
    {
        const qn_testing::ScopedFileSizeLimit limit(64);
        EXPECT_FALSE(xpugi::saveToFile(*big, file.string(), true));
    }
    EXPECT_EQ(qn_testing::TempDir::read(file), "<a><b /></a>");
}

TEST(XpugiDocument, CheckParseResult)
{
    pugi::xml_parse_result result;
    result.status = pugi::status_ok;
    EXPECT_NO_THROW(xpugi::checkParseResult("f.xml", result));

    pugi::xml_document doc;
    result = doc.load_file("/nonexistent/f.xml");
    try {
        xpugi::checkParseResult("f.xml", result);
        FAIL();
    } catch (const uni::FileAccessException& e) {
        EXPECT_EQ(e.kind(), uni::FileAccessException::FileNotFound);
        EXPECT_EQ(e.path(), "f.xml");
    }
    result.status = pugi::status_io_error;
    try {
        xpugi::checkParseResult("f.xml", result);
        FAIL();
    } catch (const uni::FileAccessException& e) {
        EXPECT_EQ(e.kind(), uni::FileAccessException::ReadError);
    }

    result = doc.load_string("<a");
    ASSERT_EQ(result.status, pugi::status_bad_start_element);
    try {
        xpugi::checkParseResult("f.xml", result);
        FAIL();
    } catch (const uni::ParsingException& e) {
        EXPECT_EQ(e.file(), "f.xml");
        EXPECT_EQ(e.detail(), result.description());
        EXPECT_EQ(e.line(), -1);
        EXPECT_EQ(e.column(), result.offset);
    }
    for (int status = pugi::status_unrecognized_tag; status <= pugi::status_no_document_element; ++status) {
        if (status == pugi::status_append_invalid_root)
            continue;
        result.status = static_cast<pugi::xml_parse_status>(status);
        EXPECT_THROW(xpugi::checkParseResult("f.xml", result), uni::ParsingException) << status;
    }

    for (int status : {3, 4, 15, 17}) {
        result.status = static_cast<pugi::xml_parse_status>(status);
        try {
            xpugi::checkParseResult("f.xml", result);
            FAIL() << status;
        } catch (const uni::ParsingException&) {
            FAIL() << status;
        } catch (const uni::FileAccessException&) {
            FAIL() << status;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Error while parsing xml file f.xml ") + result.description());
        }
    }
}

} // namespace xpugi_document_test
