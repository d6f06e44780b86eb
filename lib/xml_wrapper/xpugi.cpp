/*
 * Reads, changes, searches and copies pugixml trees through free functions, with a thin element
 * class that forwards to them. The trimming text readers take their text from raw collectors and
 * cut white space at the end, so both forms of a reader see the same content. Readers of an XPath
 * result choose between its node and its attribute and hand over to the reader for that kind. Null
 * handles mostly need no test here, because pugixml answers them with null handles, empty strings
 * or false. Handles share the tree they point into, so a writer that takes a node by value still
 * changes the caller's tree.
 */
#include "xml_wrapper/xpugi.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace xpugi {

namespace {

// The kinds whose text is their own value. A DOCTYPE has a value too but is left out, so
// getNodeText reads it as empty and setNodeText leaves it alone.
bool isTextLike(pugi::xml_node_type kind)
{
    return kind == pugi::node_pcdata || kind == pugi::node_cdata || kind == pugi::node_comment ||
           kind == pugi::node_pi;
}

// isspace in the "C" locale, whatever locale the process runs in.
bool isCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Cuts the end first, so that a text of blanks alone stops with end at 0 and the second loop never
// runs. For "  a b " end goes from 6 to 5 and begin from 0 to 2, and substr(2, 3) gives "a b":
// blanks inside stay.
std::string trimmed(std::string text)
{
    size_t end = text.size();
    while (end > 0 && isCSpace(text[end - 1]))
        --end;
    size_t begin = 0;
    while (begin < end && isCSpace(text[begin]))
        ++begin;
    if (begin != 0 || end != text.size())
        text = text.substr(begin, end - begin);
    return text;
}

// Walks without recursion: board documents may nest deeper than the stack allows.
void appendDeepText(const pugi::xml_node& start, std::string& out)
{
    const pugi::xml_node_type kind = start.type();
    if (kind == pugi::node_pcdata || kind == pugi::node_cdata) {
        out += start.value();
        return;
    }
    // Comments, processing instructions and null nodes add nothing, and neither does a document
    // node, whose element is not entered.
    if (kind != pugi::node_element)
        return;
    pugi::xml_node node = start.first_child();
    while (node && node != start) {
        const pugi::xml_node_type k = node.type();
        if (k == pugi::node_pcdata || k == pugi::node_cdata)
            out += node.value();
        // Only an element with children is entered; an empty one falls through to the climb below
        // like a text.
        if (k == pugi::node_element && node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Climbs to the nearest ancestor with a next sibling, but not past start, whose own
        // siblings are not part of its text. In <a>x<b>y</b>z</a> the walk from a takes x, enters
        // b for y, climbs back to b and moves on to z: "xyz".
        while (node != start && !node.next_sibling())
            node = node.parent();
        if (node != start)
            node = node.next_sibling();
    }
}

// The element's text children joined in order, its CDATA sections among them or not.
std::string directText(const pugi::xml_node& element, bool withCdata)
{
    std::string text;
    // Child elements are passed over with all they hold: <a>x<b>y</b>z</a> gives "xz".
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        const pugi::xml_node_type kind = child.type();
        if (kind == pugi::node_pcdata || (withCdata && kind == pugi::node_cdata))
            text += child.value();
    }
    return text;
}

} // namespace

std::string getNodeTextRaw(const pugi::xml_node& node)
{
    const pugi::xml_node_type kind = node.type();
    if (isTextLike(kind))
        return node.value();
    return kind == pugi::node_element ? directText(node, false) : std::string();
}

std::string getNodeText(const pugi::xml_node& node)
{
    return trimmed(getNodeTextRaw(node));
}

std::string getCharacterData(const pugi::xml_node& node)
{
    const pugi::xml_node_type kind = node.type();
    // Unlike getNodeText, this gives nothing for a comment or processing instruction, which are
    // not character data.
    if (kind == pugi::node_pcdata || kind == pugi::node_cdata)
        return trimmed(node.value());
    return kind == pugi::node_element ? trimmed(directText(node, true)) : std::string();
}

std::string getDeepTextRaw(const pugi::xml_node& node)
{
    std::string text;
    appendDeepText(node, text);
    return text;
}

std::string getDeepText(const pugi::xml_node& node)
{
    return trimmed(getDeepTextRaw(node));
}

std::string getAttributeTextRaw(const pugi::xml_attribute& attribute)
{
    return attribute.value();
}

std::string getAttributeText(const pugi::xml_attribute& attribute)
{
    return trimmed(attribute.value());
}

std::string getValue(const pugi::xpath_node& result)
{
    // An XPath result that selected an attribute has a null node(), so this test tells the two
    // apart. An empty result goes the attribute way too and reads as an empty text from a null
    // attribute.
    if (result.node())
        return getNodeText(result.node());
    return getAttributeText(result.attribute());
}

std::string getValueRaw(const pugi::xpath_node& result)
{
    if (result.node())
        return getNodeTextRaw(result.node());
    return getAttributeTextRaw(result.attribute());
}

std::string getDeepValue(const pugi::xpath_node& result)
{
    if (result.node())
        return getDeepText(result.node());
    return getAttributeText(result.attribute());
}

std::string getDeepValueRaw(const pugi::xpath_node& result)
{
    if (result.node())
        return getDeepTextRaw(result.node());
    return getAttributeTextRaw(result.attribute());
}

std::string nodeName(const pugi::xml_node& node)
{
    return node.name();
}

void setNodeText(pugi::xml_node node, const std::string& text)
{
    setNodeText(node, text.c_str());
}

void setNodeText(pugi::xml_node node, const char* text)
{
    if (text == nullptr || *text == '\0')
        return;
    const pugi::xml_node_type kind = node.type();
    // Kinds that are neither elements nor text-like, such as a document or a declaration, are left
    // unchanged.
    if (kind == pugi::node_element) {
        node.remove_children();
        node.append_child(pugi::node_pcdata).set_value(text);
    } else if (isTextLike(kind)) {
        node.set_value(text);
    }
}

void removeChildren(pugi::xml_node node)
{
    node.remove_children();
}

bool setAttributeValue(pugi::xml_attribute attribute, const std::string& text)
{
    return attribute.set_value(text.c_str());
}

bool setAttributeValue(pugi::xml_attribute attribute, const char* text)
{
    // Null is written as an empty value, so the attribute is cleared, where setNodeText would
    // change nothing. The result is false for a null attribute.
    return attribute.set_value(text != nullptr ? text : "");
}

void appendAttribute(pugi::xml_node node, const std::string& name, const std::string& value)
{
    // pugixml refuses attributes on every kind but element and declaration.
    node.append_attribute(name.c_str()).set_value(value.c_str());
}

size_t childCount(const pugi::xml_node& node)
{
    // Counts children of every kind, not just elements: <a>x<b/>y</a> has 3.
    size_t count = 0;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        ++count;
    return count;
}

pugi::xml_node findChild(const pugi::xml_node& node, const std::string& name)
{
    // pugixml gives "" as the name of texts and comments, which is how an empty name comes to
    // match them.
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (std::string_view(child.name()) == name)
            return child;
    return {};
}

pugi::xml_node firstChildElement(const pugi::xml_node& node, const std::string& name)
{
    // Processing instructions and declarations have names too, so the child found by name may be
    // one of them; the result is then null even if an element of that name follows.
    const pugi::xml_node child = node.child(name.c_str());
    return child.type() == pugi::node_element ? child : pugi::xml_node();
}

pugi::xml_node selectChildPath(const pugi::xml_node& node, std::string_view path)
{
    // Without a slash, find gives npos and step is the whole path. A trailing slash leaves an
    // empty rest, which the next call answers with null.
    const size_t slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    if (step.empty())
        return {};
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element || step != child.name())
            continue;
        if (slash == std::string_view::npos)
            return child;
        // When the rest of the path fails below this child, the loop tries the next child of the
        // same name: for "b/c" in <a><b/><b><c/></b></a> the first b yields nothing and the second
        // gives c. The recursion is as deep as the path has steps, however deep the tree is.
        if (const pugi::xml_node found = selectChildPath(child, path.substr(slash + 1)))
            return found;
    }
    return {};
}

pugi::xpath_node selectNode(const pugi::xml_node& node, const std::string& xpath)
{
    // Returns before the expression is compiled, so a malformed one does not throw for a null
    // node.
    if (!node)
        return {};
    return node.select_node(xpath.c_str());
}

pugi::xpath_node selectNode(const pugi::xpath_node& from, const std::string& xpath)
{
    // A result that holds an attribute has no node to start from and selects nothing.
    return selectNode(from.node(), xpath);
}

pugi::xpath_node selectNode(const std::shared_ptr<pugi::xml_document>& document, const std::string& xpath)
{
    if (!document)
        return {};
    // The context is the document node, above the root element, so a relative path must begin with
    // the root's name.
    return selectNode(static_cast<const pugi::xml_node&>(*document), xpath);
}

pugi::xpath_node_set selectNodes(const pugi::xml_node& node, const std::string& xpath)
{
    if (!node)
        return {};
    return node.select_nodes(xpath.c_str());
}

pugi::xpath_node_set selectNodes(const std::shared_ptr<pugi::xml_document>& document, const std::string& xpath)
{
    if (!document)
        return {};
    return selectNodes(static_cast<const pugi::xml_node&>(*document), xpath);
}

pugi::xml_node copyNode(pugi::xml_node parent, const pugi::xml_node& source, bool deep)
{
    if (deep)
        return parent.append_copy(source);
    pugi::xml_node copy = parent.append_child(pugi::node_element);
    if (!copy)
        return copy;
    copy.set_name(source.name());
    for (const pugi::xml_attribute& attribute : source.attributes())
        copy.append_copy(attribute);
    return copy;
}

void copyChildren(pugi::xml_node target, const pugi::xml_node& source, bool deep)
{
    // Copies go after the children target already has. A child that target cannot take is passed
    // over and the rest are still copied.
    for (pugi::xml_node child = source.first_child(); child; child = child.next_sibling())
        copyNode(target, child, deep);
}

pugi::xml_node replaceChild(pugi::xml_node parent, const pugi::xml_node& prototype, const pugi::xml_node& oldChild)
{
    // The parent test also turns away a null oldChild, whose parent is null and so differs from
    // the non-null parent.
    if (!parent || !prototype || oldChild.parent() != parent)
        return {};
    // The copy goes in before the old child is removed: the old child marks the place, the
    // prototype may be that child or lie inside it, and a refused copy leaves the tree as it was.
    pugi::xml_node copy = parent.insert_copy_before(prototype, oldChild);
    if (copy)
        parent.remove_child(oldChild);
    return copy;
}

bool hasAttributes(const pugi::xml_node& node)
{
    return static_cast<bool>(node.first_attribute());
}

bool hasAttribute(const pugi::xml_node& node, const std::string& name)
{
    return static_cast<bool>(node.attribute(name.c_str()));
}

std::string getAttribute(const pugi::xml_node& node, const std::string& name)
{
    // A missing attribute and one with an empty value read alike; hasAttribute tells them apart.
    return node.attribute(name.c_str()).value();
}

void setAttribute(pugi::xml_node node, const std::string& name, const std::string& value)
{
    pugi::xml_attribute attribute = node.attribute(name.c_str());
    if (!attribute)
        attribute = node.append_attribute(name.c_str());
    attribute.set_value(value.c_str());
}

bool hasChildren(const pugi::xml_node& node)
{
    return static_cast<bool>(node.first_child());
}

xml_element appendChild(pugi::xml_node node, const std::string& name)
{
    // pugixml returns an element or null here, both of which xml_element accepts, so the
    // conversion does not throw.
    return xml_element(node.append_child(name.c_str()));
}

pugi::xml_node appendChild(pugi::xml_node node, pugi::xml_node_type kind)
{
    return node.append_child(kind);
}

std::string describeElement(const pugi::xml_node& node)
{
    std::string text = node.name();
    const char* separator = "[";
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        text += separator;
        text += '@';
        text += attribute.name();
        text += "='";
        text += attribute.value();
        text += '\'';
        separator = " and ";
    }
    // Closes the bracket only if the loop opened one; without attributes the result is the bare
    // name.
    if (node.first_attribute())
        text += ']';
    return text;
}

std::string getPath(const pugi::xml_node& node)
{
    std::vector<pugi::xml_node> chain;
    // Collects from the node upwards, so the chain is read backwards below: for b in <a><b
    // x="1"/></a> it holds b, a and gives "a/b[@x='1']". A null or document node gives an empty
    // path.
    for (pugi::xml_node n = node; n && n.type() != pugi::node_document; n = n.parent())
        chain.push_back(n);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (it != chain.rbegin())
            path += '/';
        path += describeElement(*it);
    }
    return path;
}

xml_element::xml_element(const pugi::xml_node& node) : pugi::xml_node(node)
{
    const pugi::xml_node_type kind = node.type();
    // Null is let through so that a failed lookup or append can be held as a null element and
    // tested by the caller.
    if (kind != pugi::node_element && kind != pugi::node_null)
        throw xml_element_exception("Invalid node type");
}

xml_element xml_element::appendChild(const std::string& name)
{
    return xpugi::appendChild(*this, name);
}

xml_element xml_element::replaceChild(const pugi::xml_node& prototype, const pugi::xml_node& oldChild)
{
    // The replacement comes before the kind check, so a prototype that is a text has already taken
    // the old child's place when this throws. A replacement that was not possible gives a null
    // element and no exception.
    return xml_element(xpugi::replaceChild(*this, prototype, oldChild));
}

} // namespace xpugi
