#include "xml_wrapper/xml_print_repair.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "testing/strict_xml.h"
#include "told_repairs.h"
#include "testing/unreadable_names.h"
#include "xml_wrapper/xpugi_document.h"

namespace xml_print_namespaces_test {

using qn_testing::strictContentError;
using qn_testing::strictXmlError;

// Each test's prints tell a reporter of its own.
class XmlPrintNamespaces : public told_repairs::ToldRepairsTest {};

xpugi::DocumentPtr parsed(const std::string& text)
{
    bool ok = false;
    xpugi::DocumentPtr document = xpugi::parseDocument(text, ok);
    EXPECT_TRUE(ok) << text;
    return document;
}

std::string saved(const pugi::xml_document& document)
{
    std::ostringstream text;
    document.save(text);
    return text.str();
}

// Every print of a tree that holds what a namespace-aware reader refuses is read with and
// without namespace processing, tells the reporter, and leaves the tree as it was; the first
// such item is what the setters' check finds.
TEST_F(XmlPrintNamespaces, EveryPrintOfATreeHoldingAnUnreadableNameIsRead)
{
    for (const qn_testing::Markup& markup : qn_testing::unreadableMarkup("UserData")) {
        SCOPED_TRACE(markup.what + ": " + markup.xml);
        const xpugi::DocumentPtr document = parsed("<r><EnclosureInfo>" + markup.xml + "</EnclosureInfo></r>");
        const std::string before = saved(*document);
        EXPECT_TRUE(xpugi::firstUnreadableItem(*document));
        const pugi::xml_node item = document->document_element().first_child();
        const std::string prints[] = {xpugi::toString(document, false), xpugi::toString(*document, true),
                                      xpugi::toString(item, false), xpugi::toString(item.first_child(), true)};
        for (const std::string& printed : prints)
            EXPECT_EQ(strictXmlError(printed), "") << printed;
        EXPECT_EQ(strictContentError(xpugi::childrenToString(item)), "");
        EXPECT_EQ(strictContentError(xpugi::childrenToString(item.first_child())), "");
        ASSERT_FALSE(told().empty());
        EXPECT_EQ(told().front().path.rfind("/r/EnclosureInfo/UserData", 0), 0u) << told().front().path;
        EXPECT_EQ(saved(*document), before);
        told().clear();
    }
    for (const qn_testing::Markup& markup : qn_testing::readableMarkup("UserData")) {
        SCOPED_TRACE(markup.what);
        const xpugi::DocumentPtr document = parsed(markup.xml);
        EXPECT_FALSE(xpugi::firstUnreadableItem(*document));
        std::ostringstream pugixml;
        document->save(pugixml, "", pugi::format_raw);
        EXPECT_EQ(xpugi::toFormattedString(*document, pugi::format_raw), pugixml.str());
        EXPECT_TRUE(told().empty());
    }
}

// What each mend makes of a name or a declaration, and what the reporter is told.
TEST_F(XmlPrintNamespaces, ColonsAndRefusedDeclarationsBecomeUnderscores)
{
    const xpugi::DocumentPtr document =
        parsed("<r xmlns:a='urn:a' xmlns:e='' xmlns:xml='urn:x' xmlns='http://www.w3.org/2000/xmlns/'>"
               "<p:q/><a:b:c/><a:d a:k='1' u:k='2' :k='3' k:='4'/><xmlns:x/><e:f/><xml:lang/></r>");
    EXPECT_EQ(xpugi::toString(document->document_element(), false),
              "<r xmlns:a=\"urn:a\" xmlns_e=\"\" xmlns_xml=\"urn:x\" xmlns_=\"http://www.w3.org/2000/xmlns/\">"
              "<p_q /><a_b_c /><a:d a:k=\"1\" u_k=\"2\" _k=\"3\" k_=\"4\" /><xmlns_x /><e_f /><xml:lang /></r>");
    EXPECT_EQ(toldPaths(), (std::vector<std::string> {"/r/@xmlns_e", "/r/@xmlns_xml", "/r/@xmlns_", "/r/p_q",
                                                      "/r/a_b_c", "/r/a:d/@u_k", "/r/a:d/@_k", "/r/a:d/@k_",
                                                      "/r/xmlns_x", "/r/e_f"}));
    EXPECT_EQ(told()[0].fault, "binds a prefix to no namespace");
    EXPECT_EQ(told()[1].fault, "binds the prefix xml to another namespace");
    EXPECT_EQ(told()[3].fault, "its prefix \"p\" is not declared");
    EXPECT_EQ(told()[4].fault, "its name has a colon at its start or end, or more than one");
    EXPECT_EQ(told()[8].fault, "its prefix xmlns is reserved for declarations");
}

// A namespace name is a URI reference, which libxml2 checks with each "&" read as "&#38;": a
// declaration of any other value (even the default one's, of a byte that begins no character, or
// of "&#" kept as text) is mended as any refused declaration is, and the names of its prefix with
// it; a URI of every part, and one of a single "&", stay as they are.
TEST_F(XmlPrintNamespaces, ANamespaceNameIsAUriReference)
{
    for (const char* found : {"<d xmlns=\"\xFF\"/>", "<d xmlns=\"&#\"/>"}) {
        const std::string mended = xpugi::toString(parsed(found), false);
        EXPECT_EQ(mended.rfind("<?xml version=\"1.0\"?><d xmlns_=\"", 0), 0u) << mended;
        EXPECT_EQ(strictXmlError(mended), "") << mended;
    }
    EXPECT_EQ(toldPaths(), (std::vector<std::string> {"/d/@xmlns_", "/d/@xmlns_"}));
    told().clear();

    const xpugi::DocumentPtr document =
        parsed("<r xmlns='http://u@[::1]:80/a%20b;c?q=1&amp;r=2' xmlns:p='urn:1:%7e#f' xmlns:q='urn:%zz' "
               "xmlns:s='1:b' xmlns:t='http://h:/' xmlns:u='urn:a&amp;b&amp;c' xmlns:v='urn:a&amp;b#f'>"
               "<p:a/><q:b/><s:c t:k='1'/></r>");
    const std::string printed = xpugi::toString(document, false);
    EXPECT_EQ(printed, "<?xml version=\"1.0\"?><r xmlns=\"http://u@[::1]:80/a%20b;c?q=1&amp;r=2\" "
                       "xmlns:p=\"urn:1:%7e#f\" xmlns_q=\"urn:%zz\" xmlns_s=\"1:b\" xmlns_t=\"http://h:/\" "
                       "xmlns_u=\"urn:a&amp;b&amp;c\" xmlns_v=\"urn:a&amp;b#f\"><p:a /><q_b /><s_c t_k=\"1\" /></r>");
    EXPECT_EQ(strictXmlError(printed), "");
    EXPECT_EQ(toldPaths(), (std::vector<std::string> {"/r/@xmlns_q", "/r/@xmlns_s", "/r/@xmlns_t", "/r/@xmlns_u",
                                                      "/r/@xmlns_v", "/r/q_b", "/r/s_c", "/r/s_c/@t_k"}));
    EXPECT_EQ(told()[0].fault,
              "binds a prefix to a namespace name readers refuse: no URI reference, or one of \"&\" twice or beside \"#\"");
    EXPECT_EQ(xpugi::firstUnreadableItem(*parsed("<r xmlns='urn:a|b'/>"))->fault,
              "binds the default namespace to a name readers refuse: no URI reference, or one of \"&\" twice or "
              "beside \"#\"");
}

// A local name, and a declared prefix, begin as a name does (with a letter of any script or "_"):
// a name of one colon whose local name begins otherwise is mended as an undeclared prefix's is,
// and a declaration of such a prefix as any refused declaration is.
TEST_F(XmlPrintNamespaces, ALocalNameBeginsAsANameDoes)
{
    const xpugi::DocumentPtr document = parsed("<r xmlns:p='urn:p' xmlns:1q='urn:q'><p:1b p:-k='1' p:_k='2'/>"
                                               "<p:\u00E9b/><p:\u00B7b/><u:.c/></r>");
    EXPECT_EQ(xpugi::toString(document->document_element(), false),
              "<r xmlns:p=\"urn:p\" xmlns_1q=\"urn:q\"><p_1b p_-k=\"1\" p:_k=\"2\" /><p:\u00E9b /><p_\u00B7b />"
              "<u_.c /></r>");
    EXPECT_EQ(toldPaths(), (std::vector<std::string> {"/r/@xmlns_1q", "/r/p_1b", "/r/p_1b/@p_-k",
                                                      "/r/p_\u00B7b", "/r/u_.c"}));
    EXPECT_EQ(told()[0].fault, "declares a prefix that begins with a character no name may begin with");
    for (size_t i = 1; i < told().size(); ++i)
        EXPECT_EQ(told()[i].fault, "its local name, after the colon, begins with a character no name may begin with");
    EXPECT_EQ(strictXmlError(xpugi::toString(document, true)), "");
}

// Two prefixes of one namespace make one attribute name of two: the first stays. The same local
// name in two namespaces, or with and without one, is two names.
TEST_F(XmlPrintNamespaces, OneNamespaceAndLocalNameTwiceKeepsTheFirst)
{
    const xpugi::DocumentPtr document =
        parsed("<r xmlns:x='urn:u' xmlns:y='urn:u' xmlns:z='urn:z'><e x:k='1' k='2' z:k='3' y:k='4' x:j='5'/></r>");
    EXPECT_EQ(xpugi::toString(document->document_element().first_child(), false),
              "<e x:k=\"1\" k=\"2\" z:k=\"3\" x:j=\"5\" xmlns:x=\"urn:u\" xmlns:z=\"urn:z\" xmlns:y=\"urn:u\" />");
    EXPECT_EQ(toldPaths(), (std::vector<std::string> {"/r/e/@y:k"}));
    EXPECT_EQ(told()[0].fault, "repeats the namespace and local name of an attribute before it");
    EXPECT_EQ(xpugi::firstUnreadableItem(*document)->path, "/r/e/@y:k");
}

// A print of a part carries the declarations from above it that its names use, in the order they
// are first used: no mending, the reporter is not told. A declaration of the part's own stands as
// it is, and the nearest one above counts. Of a print of children, each top element carries
// those its own names use.
TEST_F(XmlPrintNamespaces, APartCarriesTheDeclarationsItsNamesUse)
{
    const xpugi::DocumentPtr document =
        parsed("<r xmlns='urn:d' xmlns:p='urn:far' xmlns:q='urn:q' xmlns:u='urn:unused'><m xmlns:p='urn:p'>"
               "<p:a q:k='1'><b/></p:a><c xmlns:p='urn:own'><p:d/></c><e/></m></r>");
    const pugi::xml_node m = document->document_element().first_child();
    EXPECT_EQ(xpugi::toString(m.first_child(), false),
              "<p:a q:k=\"1\" xmlns:p=\"urn:p\" xmlns:q=\"urn:q\" xmlns=\"urn:d\"><b /></p:a>");
    EXPECT_EQ(xpugi::toString(m.child("c"), false), "<c xmlns:p=\"urn:own\" xmlns=\"urn:d\"><p:d /></c>");
    EXPECT_EQ(xpugi::childrenToString(m),
              "<p:a q:k=\"1\" xmlns:p=\"urn:p\" xmlns:q=\"urn:q\" xmlns=\"urn:d\"><b /></p:a>"
              "<c xmlns:p=\"urn:own\" xmlns=\"urn:d\"><p:d /></c><e xmlns=\"urn:d\" />");
    EXPECT_EQ(xpugi::toString(m.first_child().first_child(), false), "<b xmlns=\"urn:d\" />");
    // A part that uses nothing from above prints as pugixml prints it.
    const xpugi::DocumentPtr plain = parsed("<r xmlns:p='urn:p'><a k='1'><b/></a></r>");
    EXPECT_EQ(xpugi::toString(plain->document_element().first_child(), false), "<a k=\"1\"><b /></a>");
    EXPECT_TRUE(told().empty());
}

// What a document's top holds beside its element: what a reader refuses there goes, blanks,
// comments and processing instructions stay.
TEST_F(XmlPrintNamespaces, TheTopOfADocumentHoldsWhatAReaderTakesThere)
{
    pugi::xml_document document;
    document.append_child(pugi::node_comment).set_value("c");
    document.append_child(pugi::node_declaration).append_attribute("version") = "1.0";
    document.append_child(pugi::node_pcdata).set_value(" \n");
    document.append_child(pugi::node_pcdata).set_value("before");
    document.append_child(pugi::node_cdata).set_value("x");
    document.append_child("r").append_child(pugi::node_pcdata).set_value("in");
    document.append_child(pugi::node_pcdata).set_value("after");
    document.append_child("s");
    document.append_child(pugi::node_pi).set_name("p");
    const std::string printed = xpugi::toString(document, false);
    EXPECT_EQ(printed, "<?xml version=\"1.0\"?><!--c--> \n<r>in</r><?p?>");
    EXPECT_EQ(strictXmlError(printed), "");
    // The items at the top are told as one, the document's.
    EXPECT_EQ(toldPaths(), (std::vector<std::string> {"/", "/s"}));
    EXPECT_EQ(xpugi::childrenToString(document), "<!--c--> \nbefore<![CDATA[x]]><r>in</r>after<s /><?p?>");

    // A declaration that begins the document stays if it is one a reader takes.
    const auto declared = [](const std::vector<std::pair<const char*, const char*>>& attributes) {
        pugi::xml_document d;
        pugi::xml_node declaration = d.append_child(pugi::node_declaration);
        for (const auto& [name, value] : attributes)
            declaration.append_attribute(name) = value;
        d.append_child("r");
        return xpugi::toString(d, false);
    };
    EXPECT_EQ(declared({{"version", "1.0"}, {"encoding", "utf-8"}, {"standalone", "yes"}}),
              "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?><r />");
    for (const auto& refused : std::vector<std::vector<std::pair<const char*, const char*>>> {
             {}, {{"version", "2.0"}}, {{"version", "1.0"}, {"encoding", "ISO-8859-1"}},
             {{"encoding", "UTF-8"}, {"version", "1.0"}}, {{"version", "1.0"}, {"standalone", "maybe"}},
             {{"version", "1.0"}, {"v", "1"}}, {{"version", "1.0"}, {"version", "1.0"}}}) {
        const std::string text = declared(refused);
        EXPECT_EQ(text, "<?xml version=\"1.0\"?><r />");
        EXPECT_EQ(strictXmlError(text), "");
    }
}

// Names no reader takes, wherever they stand: empty ones, a processing instruction of the
// reserved name or of a colon.
TEST_F(XmlPrintNamespaces, EmptyNamesAndReservedTargetsAreMended)
{
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("r");
    root.append_child(pugi::node_element).append_attribute("") = "1";
    root.append_child(pugi::node_pi).set_name("xml");
    root.append_child(pugi::node_pi).set_name("XmL");
    root.append_child(pugi::node_pi).set_name("p:q");
    root.append_child(pugi::node_pi).set_name("");
    root.append_child(pugi::node_pi).set_name("xml-stylesheet");
    const std::string printed = xpugi::toString(document, false);
    EXPECT_EQ(printed, "<?xml version=\"1.0\"?><r><_ _=\"1\" /><?_xml?><?_XmL?><?p_q?><?_?><?xml-stylesheet?></r>");
    EXPECT_EQ(strictXmlError(printed), "");
    EXPECT_EQ(told().size(), 3u) << "the element, its attribute and the instructions of the root";
}

// A tree of very many attributes of a few names, read from a file, prints what a reader takes;
// each name repeated is one item told.
TEST_F(XmlPrintNamespaces, ManyRepeatedNamesKeepTheFirstOfEach)
{
    std::string text = "<r><e";
    for (int i = 0; i < 20000; ++i)
        text += fmt::format(" a{}='{}' k='{}' j='{}'", i, i, i, i);
    const xpugi::DocumentPtr document = parsed(text + "/></r>");
    const std::string printed = xpugi::toString(document, false);
    EXPECT_EQ(strictXmlError(printed), "");
    EXPECT_NE(printed.find("<e a0=\"0\" k=\"0\" j=\"0\" a1=\"1\" a2=\"2\""), std::string::npos);
    EXPECT_EQ(printed.find("k=\"1\""), std::string::npos);
    EXPECT_EQ(toldPaths(), (std::vector<std::string> {"/r/e/@k", "/r/e/@j"}));
}

} // namespace xml_print_namespaces_test
