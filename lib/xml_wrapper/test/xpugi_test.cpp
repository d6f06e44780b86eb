/*
 * Pins down the behaviour of the xpugi helpers over pugixml: reading text, writing, querying,
 * copying, the xml_element view and naming of nodes. A test builds a small tree, through load() or
 * by hand, calls the helpers and compares strings, most often the markup compact() prints, so one
 * comparison covers names, attributes, children and their order. Null and unsuitable nodes are
 * passed in beside the good ones, because answering them with an empty value or an unchanged tree
 * is part of the contract. Several tests change one document step by step, so their later
 * expectations rest on the earlier calls.
 */
#include "xml_wrapper/xpugi.h"

#include <gtest/gtest.h>

#include "xml_wrapper/xpugi_document.h"

namespace xpugi_test {

// Keeps comments and processing instructions, which the default options drop.
pugi::xml_document& load(pugi::xml_document& doc, const char* text)
{
    // The default options also drop text made up of white space alone between two tags, so such
    // text has to be set by hand where a test needs it. A failed parse is recorded but doesn't
    // stop the caller, which goes on with whatever the document then holds.
    const pugi::xml_parse_result result = doc.load_string(text, pugi::parse_default | pugi::parse_comments | pugi::parse_pi);
    EXPECT_TRUE(result) << text << ": " << result.description();
    return doc;
}

// The false switches off the indented layout, so the expected strings hold no line breaks. An
// empty element is printed with a space before the slash, as in "<c />".
std::string compact(const pugi::xml_node& node)
{
    return xpugi::toString(node, false);
}

TEST(XpugiText, DirectAndDeepText)
{
    pugi::xml_document doc;
    load(doc, "<a> x <b>y</b> z </a>");
    const pugi::xml_node a = doc.child("a");
    // The direct pieces " x " and " z " are joined to " x  z " before trimming, so the two inner
    // spaces stay. The deep text puts "y" between them in document order, which gives " x y z ".
    EXPECT_EQ(xpugi::getNodeText(a), "x  z");
    EXPECT_EQ(xpugi::getNodeTextRaw(a), " x  z ");
    EXPECT_EQ(xpugi::getDeepText(a), "x y z");
    EXPECT_EQ(xpugi::getDeepTextRaw(a), " x y z ");
    // The document node is not an element: nothing of either kind.
    EXPECT_EQ(xpugi::getNodeText(doc), "");
    EXPECT_EQ(xpugi::getDeepText(doc), "");
    EXPECT_EQ(xpugi::getNodeText(pugi::xml_node()), "");
    EXPECT_EQ(xpugi::getDeepText(pugi::xml_node()), "");
}

TEST(XpugiText, CdataCommentsAndPis)
{
    pugi::xml_document doc;
    load(doc, "<r><a><![CDATA[ raw ]]></a><!-- note --><?pi  data ?><d>1<!--c-->2<e><![CDATA[3]]><?x y?></e></d></r>");
    const pugi::xml_node r = doc.child("r");
    // getNodeText does not count a CDATA section as an element's text, while the deep text does.
    // The deep text can also start at the CDATA node itself, as the third check shows.
    EXPECT_EQ(xpugi::getNodeText(r.child("a")), "");
    EXPECT_EQ(xpugi::getDeepText(r.child("a")), "raw");
    EXPECT_EQ(xpugi::getDeepText(r.child("a").first_child()), "raw");
    const pugi::xml_node comment = r.child("a").next_sibling();
    ASSERT_EQ(comment.type(), pugi::node_comment);
    // For a comment the node's own value is the text, trimmed or raw, yet its deep text is empty:
    // a comment gives nothing even when the walk starts on it.
    EXPECT_EQ(xpugi::getNodeText(comment), "note");
    EXPECT_EQ(xpugi::getNodeTextRaw(comment), " note ");
    EXPECT_EQ(xpugi::getDeepText(comment), "");
    EXPECT_EQ(xpugi::getNodeText(comment.next_sibling()), "data");
    // Comments and PIs inside contribute nothing to the deep text.
    EXPECT_EQ(xpugi::getDeepText(r.child("d")), "123");
}

// An element's own text as a reader reads it: CDATA sections are text like any other, a child
// element's text is not the element's own.
TEST(XpugiText, CharacterDataJoinsTextAndCdataOfTheElementItself)
{
    pugi::xml_document doc;
    load(doc, "<r><a> <![CDATA[ cdata-serial ]]> </a><b>x<![CDATA[<y>]]>z<c>no</c><!--no-->!</b><e/></r>");
    const pugi::xml_node r = doc.child("r");
    // The blanks around the section are dropped in parsing and those inside it are trimmed, which
    // leaves "cdata-serial".
    EXPECT_EQ(xpugi::getCharacterData(r.child("a")), "cdata-serial");
    // "x", "<y>", "z" and "!" are joined across the child element and the comment, both of which
    // are passed over. The second child of b is the CDATA node, which answers with its own value.
    EXPECT_EQ(xpugi::getCharacterData(r.child("b")), "x<y>z!");
    EXPECT_EQ(xpugi::getCharacterData(r.child("b").first_child().next_sibling()), "<y>");
    EXPECT_EQ(xpugi::getCharacterData(r.child("e")), "");
    EXPECT_EQ(xpugi::getCharacterData(doc), "");
    EXPECT_EQ(xpugi::getCharacterData(pugi::xml_node()), "");
}

TEST(XpugiText, TrimsCWhiteSpaceOnly)
{
    pugi::xml_document doc;
    pugi::xml_node a = doc.append_child("a");
    // The value is set on the node because parsing would turn "\r" into "\n" first. The byte 0xA0,
    // a no-break space in Latin-1, must survive: it ends the trimming, so only the blank and the
    // line end after it go.
    a.append_child(pugi::node_pcdata).set_value("\t\n\v\f\r x\xa0 \r\n");
    EXPECT_EQ(xpugi::getNodeText(a), "x\xa0");
    // Text of nothing but white space trims to an empty string, not to a last remaining blank.
    a.first_child().set_value(" \t\n ");
    EXPECT_EQ(xpugi::getNodeText(a), "");
    EXPECT_EQ(xpugi::getDeepText(a), "");
}

TEST(XpugiText, DeepTextOfVeryDeepTree)
{
    pugi::xml_document doc;
    pugi::xml_node node = doc.append_child("n");
    pugi::xml_node top = node;
    // A walk that called itself once per level would risk exhausting the stack at this depth.
    for (int i = 0; i < 200000; ++i)
        node = node.append_child("n");
    node.append_child(pugi::node_pcdata).set_value("bottom");
    // Appended to the top node after the long chain, so the walk has to climb back from the bottom
    // to reach it. "bottom!" shows that it neither stops at the deepest node nor changes the
    // order.
    top.append_child(pugi::node_pcdata).set_value("!");
    EXPECT_EQ(xpugi::getDeepText(top), "bottom!");
}

TEST(XpugiText, XPathResults)
{
    pugi::xml_document doc;
    load(doc, "<r v=' 5 '><a> t <b>u</b></a></r>");
    // An attribute has no descendants, so its deep value equals its plain one. The raw forms keep
    // the blanks around the 5.
    const pugi::xpath_node attribute = doc.select_node("/r/@v");
    EXPECT_EQ(xpugi::getValue(attribute), "5");
    EXPECT_EQ(xpugi::getValueRaw(attribute), " 5 ");
    EXPECT_EQ(xpugi::getDeepValue(attribute), "5");
    EXPECT_EQ(xpugi::getDeepValueRaw(attribute), " 5 ");
    const pugi::xpath_node a = doc.select_node("//a");
    EXPECT_EQ(xpugi::getValue(a), "t");
    EXPECT_EQ(xpugi::getValueRaw(a), " t ");
    EXPECT_EQ(xpugi::getDeepValue(a), "t u");
    EXPECT_EQ(xpugi::getDeepValueRaw(a), " t u");
    // A default XPath result holds neither a node nor an attribute, and reads as empty text.
    const pugi::xpath_node nothing;
    EXPECT_EQ(xpugi::getValue(nothing), "");
    EXPECT_EQ(xpugi::getDeepValueRaw(nothing), "");
    EXPECT_EQ(xpugi::getAttributeText(pugi::xml_attribute()), "");
}

TEST(XpugiWrite, SetNodeText)
{
    pugi::xml_document doc;
    load(doc, "<r><a>old</a><b><c/><!--k-->old</b></r>");
    pugi::xml_node a = doc.child("r").child("a");
    // Three texts without a character before the first NUL: empty, null, and a string of length 2
    // that starts with NUL. None of them clears the element, so setNodeText cannot be used to
    // empty one.
    xpugi::setNodeText(a, "");
    xpugi::setNodeText(a, static_cast<const char*>(nullptr));
    xpugi::setNodeText(a, std::string("\0x", 2));
    EXPECT_EQ(compact(a), "<a>old</a>");
    // The new text replaces the whole content: the child element and the comment go along with the
    // old text.
    xpugi::setNodeText(doc.child("r").child("b"), "new");
    EXPECT_EQ(compact(doc.child("r").child("b")), "<b>new</b>");
    // Up to the first NUL byte.
    xpugi::setNodeText(a, std::string("ab\0cd", 5));
    EXPECT_EQ(compact(a), "<a>ab</a>");
    // A text node takes the value; document and null nodes stay as they are.
    xpugi::setNodeText(a.first_child(), "t");
    EXPECT_EQ(compact(a), "<a>t</a>");
    xpugi::setNodeText(doc, "x");
    xpugi::setNodeText(pugi::xml_node(), "x");
    EXPECT_EQ(compact(doc), "<r><a>t</a><b>new</b></r>");
}

TEST(XpugiWrite, Attributes)
{
    pugi::xml_document doc;
    pugi::xml_node a = doc.append_child("a");
    // appendAttribute doesn't look for an attribute of the same name, so the second call adds
    // another x. setAttribute, used on b below, overwrites the one that is there.
    xpugi::appendAttribute(a, "x", "1");
    xpugi::appendAttribute(a, "x", "2");
    // The tree holds both; a print, which a strict parser must read, the first alone.
    EXPECT_STREQ(a.last_attribute().name(), "x");
    EXPECT_STREQ(a.last_attribute().value(), "2");
    EXPECT_NE(a.first_attribute(), a.last_attribute());
    EXPECT_EQ(compact(a), "<a x=\"1\" />");
    pugi::xml_node b = doc.append_child("b");
    xpugi::setAttribute(b, "x", "1");
    xpugi::setAttribute(b, "x", "2");
    EXPECT_EQ(compact(b), "<b x=\"2\" />");
    // Text nodes carry no attributes.
    pugi::xml_node text = b.append_child(pugi::node_pcdata);
    xpugi::appendAttribute(text, "x", "1");
    xpugi::setAttribute(text, "x", "1");
    EXPECT_FALSE(xpugi::hasAttributes(text));
    // The result tells whether there was an attribute to write to: a name that isn't found gives a
    // null attribute and false, and nothing is created.
    EXPECT_TRUE(xpugi::setAttributeValue(b.attribute("x"), "3"));
    EXPECT_TRUE(xpugi::setAttributeValue(b.attribute("x"), std::string("4")));
    EXPECT_EQ(xpugi::getAttribute(b, "x"), "4");
    EXPECT_FALSE(xpugi::setAttributeValue(b.attribute("missing"), "3"));
    EXPECT_TRUE(xpugi::hasAttribute(b, "x"));
    // Names are compared with regard to case, so "X" does not find "x".
    EXPECT_FALSE(xpugi::hasAttribute(b, "X"));
    EXPECT_EQ(xpugi::getAttribute(b, "X"), "");
    // Takes out the text node added above and leaves the attribute with the last value set, 4.
    xpugi::removeChildren(b);
    EXPECT_FALSE(xpugi::hasChildren(b));
    EXPECT_EQ(compact(b), "<b x=\"4\" />");
}

TEST(XpugiQuery, ChildrenByName)
{
    pugi::xml_document doc;
    load(doc, "<r>text<?x pi?><x/><y/><!--c--></r>");
    const pugi::xml_node r = doc.child("r");
    // Nodes of every kind count: the text, the processing instruction, x, y and the comment make
    // five.
    EXPECT_EQ(xpugi::childCount(r), 5u);
    EXPECT_EQ(xpugi::childCount(pugi::xml_node()), 0u);
    // findChild compares names without regard to the kind of node, so the processing instruction x
    // is found before the element x. A text node has an empty name, which is why "" finds it.
    EXPECT_EQ(xpugi::findChild(r, "x").type(), pugi::node_pi);
    EXPECT_EQ(xpugi::findChild(r, "").type(), pugi::node_pcdata);
    EXPECT_EQ(xpugi::findChild(r, "y"), r.child("y"));
    EXPECT_FALSE(xpugi::findChild(r, "z"));
    // The name is compared in its full length: "y" with a NUL after it is two characters long and
    // does not match y.
    EXPECT_FALSE(xpugi::findChild(r, std::string("y\0", 2)));
    // The first child named x is a processing instruction: no element, even though one follows.
    EXPECT_FALSE(xpugi::firstChildElement(r, "x"));
    EXPECT_EQ(xpugi::firstChildElement(r, "y"), r.child("y"));
}

TEST(XpugiQuery, ChildPathFindsWhatThePlainXPathFinds)
{
    pugi::xml_document doc;
    load(doc, "<r><m/><m><?a pi?><a id='1'/><a id='2'/></m><m><a id='3'/></m><b>t</b></r>");
    const pugi::xml_node r = doc.child("r");
    // For "m/a" the search must go on to the second m, since the first has no children, and must
    // pass over the processing instruction named a, as an XPath name test matches elements. The
    // last three paths lead nowhere, and both sides then give a null node.
    for (const char* path : {"m/a", "m", "b", "m/a/x", "x/a", "b/a"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(xpugi::selectChildPath(r, path), xpugi::selectNode(r, path).node());
    }
    EXPECT_EQ(xpugi::getAttribute(xpugi::selectChildPath(r, "m/a"), "id"), "1") << "the first m has no a";
    // Paths with an empty step give a null node, even "m//a", which as an XPath would find an
    // element.
    for (const char* path : {"", "/m", "m/", "m//a"})
        EXPECT_FALSE(xpugi::selectChildPath(r, path)) << path;
    EXPECT_FALSE(xpugi::selectChildPath(pugi::xml_node(), "m"));
}

TEST(XpugiQuery, Select)
{
    auto doc = xpugi::newDocument();
    load(*doc, "<r><a id='1'/><a id='2'/></r>");
    EXPECT_EQ(xpugi::getAttribute(xpugi::selectNode(doc, "//a").node(), "id"), "1");
    EXPECT_EQ(xpugi::selectNodes(doc, "//a").size(), 2u);
    // The document is the context here, so the relative "r" finds the root element. The result can
    // itself serve as the context of the next query.
    const pugi::xpath_node r = xpugi::selectNode(*doc, "r");
    EXPECT_EQ(xpugi::selectNode(r, "a[@id='2']").node(), doc->child("r").last_child());
    EXPECT_EQ(xpugi::selectNodes(r.node(), "a").size(), 2u);
    // A null document pointer, a null node and an attribute as context give an empty result. A
    // malformed expression throws instead, so a caller can tell it from a query without matches.
    EXPECT_FALSE(xpugi::selectNode(std::shared_ptr<pugi::xml_document>(), "//a"));
    EXPECT_TRUE(xpugi::selectNodes(std::shared_ptr<pugi::xml_document>(), "//a").empty());
    EXPECT_FALSE(xpugi::selectNode(pugi::xml_node(), "//a"));
    EXPECT_FALSE(xpugi::selectNode(xpugi::selectNode(doc, "//@id"), "a"));
    EXPECT_THROW(xpugi::selectNode(doc, "//a["), pugi::xpath_exception);
    EXPECT_THROW(xpugi::selectNodes(doc, "!!"), pugi::xpath_exception);
}

TEST(XpugiCopy, CopyNode)
{
    pugi::xml_document source;
    load(source, "<s a='1' b='2'><c>t</c></s>");
    pugi::xml_document target;
    pugi::xml_node root = target.append_child("root");
    const pugi::xml_node s = source.child("s");
    // The copy is appended to root and returned. The shallow copy after it keeps the attributes
    // and leaves the children out.
    EXPECT_EQ(compact(xpugi::copyNode(root, s, true)), "<s a=\"1\" b=\"2\"><c>t</c></s>");
    EXPECT_EQ(compact(xpugi::copyNode(root, s, false)), "<s a=\"1\" b=\"2\" />");
    // A shallow copy is always an element: of a text node, one without a name.
    const pugi::xml_node copy = xpugi::copyNode(root, s.child("c").first_child(), false);
    EXPECT_EQ(copy.type(), pugi::node_element);
    EXPECT_STREQ(copy.name(), "");
    // Null comes back where the target cannot take a child: a null node, then the text "t" inside
    // the first copy.
    EXPECT_FALSE(xpugi::copyNode(pugi::xml_node(), s, true));
    EXPECT_FALSE(xpugi::copyNode(root.first_child().child("c").first_child(), s, false));

    pugi::xml_node other = target.append_child("other");
    xpugi::copyChildren(other, s, true);
    // The second call adds to the children already there. Its shallow copy of c lacks the text,
    // hence "<c />" after "<c>t</c>".
    xpugi::copyChildren(other, s, false);
    EXPECT_EQ(compact(other), "<other><c>t</c><c /></other>");
}

TEST(XpugiCopy, ReplaceChild)
{
    pugi::xml_document doc;
    load(doc, "<r><a/><b/><c/></r><!--x-->");
    pugi::xml_document proto;
    load(proto, "<n k='v'><m/></n>");
    pugi::xml_node r = doc.child("r");
    // The copy takes the place of b between a and c, and the prototype stays whole in its own
    // document.
    const pugi::xml_node copy = xpugi::replaceChild(r, proto.child("n"), r.child("b"));
    EXPECT_EQ(copy, r.child("n"));
    EXPECT_EQ(compact(r), "<r><a /><n k=\"v\"><m /></n><c /></r>");
    EXPECT_EQ(compact(proto), "<n k=\"v\"><m /></n>");

    // Nothing changes where the replacement cannot be made.
    pugi::xml_document other;
    load(other, "<o><p/></o>");
    const std::string before = compact(doc);
    // In turn: the old child belongs to another parent, the parent is null, the replacement is
    // null, the replacement is a document, and the old child is null. Both documents are compared
    // afterwards, so a half-made change would show.
    EXPECT_FALSE(xpugi::replaceChild(r, proto.child("n"), other.child("o").child("p")));
    EXPECT_FALSE(xpugi::replaceChild(pugi::xml_node(), proto.child("n"), r.child("a")));
    EXPECT_FALSE(xpugi::replaceChild(r, pugi::xml_node(), r.child("a")));
    EXPECT_FALSE(xpugi::replaceChild(r, proto, r.child("a")));
    EXPECT_FALSE(xpugi::replaceChild(r.child("a"), proto.child("n"), pugi::xml_node()));
    EXPECT_EQ(compact(doc), before);
    EXPECT_EQ(compact(other), "<o><p /></o>");
}

TEST(XpugiElement, RefusesOtherKinds)
{
    pugi::xml_document doc;
    load(doc, "<r>t<!--c--></r>");
    try {
        xpugi::xml_element e(doc.child("r").first_child());
        FAIL() << "a text node was accepted";
    } catch (const xpugi::xml_element_exception& e) {
        EXPECT_STREQ(e.what(), "Invalid node type");
    }
    // The braces matter: with parentheses the statement would declare a variable named doc instead
    // of building an element from the document.
    EXPECT_THROW(xpugi::xml_element{doc}, xpugi::xml_element_exception);
    EXPECT_THROW(xpugi::xml_element{doc.child("r").last_child()}, xpugi::xml_element_exception);

    // A null element is a valid state, not an error: it tests false and answers queries as if it
    // had no attributes or children.
    const xpugi::xml_element null;
    EXPECT_FALSE(null);
    EXPECT_FALSE(null.hasAttributes());
    EXPECT_FALSE(null.hasAttribute("a"));
    EXPECT_FALSE(null.hasChildren());
    EXPECT_EQ(null.getAttribute("a"), "");
    EXPECT_FALSE(xpugi::xml_element(pugi::xml_node()));
}

TEST(XpugiElement, Members)
{
    pugi::xml_document doc;
    xpugi::xml_element r = doc.append_child("r");
    EXPECT_FALSE(r.hasAttributes());
    r.setAttribute("a", " 1 ");
    r.setAttribute("a", " 2 ");
    r.setAttribute("b", "3");
    EXPECT_TRUE(r.hasAttributes());
    // The second value replaced the first, and it is returned with its blanks, unlike the trimmed
    // text helpers.
    EXPECT_EQ(r.getAttribute("a"), " 2 ");
    xpugi::xml_element child = r.appendChild("c");
    // Given a node type, appendChild returns a plain node, since an element view of a text node
    // would throw. The text has no value yet and so prints as nothing below.
    const pugi::xml_node text = r.appendChild(pugi::node_pcdata);
    EXPECT_EQ(text.type(), pugi::node_pcdata);
    EXPECT_TRUE(r.hasChildren());
    EXPECT_EQ(compact(r), "<r a=\" 2 \" b=\"3\"><c /></r>");

    pugi::xml_document proto;
    load(proto, "<n/>");
    proto.child("n").append_child(pugi::node_pcdata).set_value("t");
    EXPECT_EQ(compact(r.replaceChild(proto.child("n"), child)), "<n>t</n>");
    // A copy that is not an element cannot be an element view.
    EXPECT_THROW(r.replaceChild(proto.child("n").first_child(), r.child("n")), xpugi::xml_element_exception);
}

TEST(XpugiNaming, DescribeAndPath)
{
    pugi::xml_document doc;
    load(doc, "<root><item id=\"1\" type=\"x\"><leaf/></item><item/></root>");
    pugi::xml_node item = doc.child("root").child("item");
    // Attributes are joined with "and" in document order, in the form of an XPath predicate.
    // Without attributes the bare name remains.
    EXPECT_EQ(xpugi::describeElement(item), "item[@id='1' and @type='x']");
    EXPECT_EQ(xpugi::describeElement(item.next_sibling()), "item");
    EXPECT_EQ(xpugi::describeElement(pugi::xml_node()), "");
    // With type gone, the item's step in the path below carries the id alone. Steps are joined by
    // slashes from the root element down, without a leading slash, and the document adds no step.
    item.remove_attribute("type");
    EXPECT_EQ(xpugi::getPath(item.child("leaf")), "root/item[@id='1']/leaf");
    EXPECT_EQ(xpugi::getPath(doc.child("root")), "root");
    EXPECT_EQ(xpugi::getPath(doc), "");
    EXPECT_EQ(xpugi::getPath(pugi::xml_node()), "");
    EXPECT_EQ(xpugi::nodeName(item), "item");
    EXPECT_EQ(xpugi::nodeName(pugi::xml_node()), "");
}

} // namespace xpugi_test
