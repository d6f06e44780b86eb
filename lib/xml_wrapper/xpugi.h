#pragma once

// Convenience layer over pugixml. Every function accepts null nodes, null attributes and
// empty XPath results and then yields an empty text, a null node, zero or false.

#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace xpugi {

class xml_element;

// --- Text readers. The plain forms trim C-locale white space from both ends. ---

// Element: its direct pcdata children joined; pcdata, cdata, comment or PI: its own value.
std::string getNodeText(const pugi::xml_node& node);
std::string getNodeTextRaw(const pugi::xml_node& node);
// Element: its direct character data, text and CDATA sections alike, joined in order, as a reader
// reads an element's text; pcdata or cdata: its own value. Trimmed as getNodeText is.
std::string getCharacterData(const pugi::xml_node& node);
// Element: every pcdata and cdata node of its subtree in document order; pcdata or cdata: its value.
std::string getDeepText(const pugi::xml_node& node);
std::string getDeepTextRaw(const pugi::xml_node& node);
std::string getAttributeText(const pugi::xml_attribute& attribute);
std::string getAttributeTextRaw(const pugi::xml_attribute& attribute);
std::string getValue(const pugi::xpath_node& result);
std::string getValueRaw(const pugi::xpath_node& result);
std::string getDeepValue(const pugi::xpath_node& result);
std::string getDeepValueRaw(const pugi::xpath_node& result);
std::string nodeName(const pugi::xml_node& node);

// --- Writers ---

// An empty text changes nothing. An element loses all its children and gets one pcdata child;
// a text-like node gets the value. The text is used up to its first NUL byte.
void setNodeText(pugi::xml_node node, const std::string& text);
void setNodeText(pugi::xml_node node, const char* text);
void removeChildren(pugi::xml_node node);
bool setAttributeValue(pugi::xml_attribute attribute, const std::string& text);
bool setAttributeValue(pugi::xml_attribute attribute, const char* text);
// Appends even when an attribute of that name exists.
void appendAttribute(pugi::xml_node node, const std::string& name, const std::string& value);

// --- Structure queries and XPath ---

size_t childCount(const pugi::xml_node& node);
// First child of any kind with exactly that name; an empty name finds the first unnamed child.
pugi::xml_node findChild(const pugi::xml_node& node, const std::string& name);
// The first child of that name if it is an element; later children are not looked at.
pugi::xml_node firstChildElement(const pugi::xml_node& node, const std::string& name);
// The first element in document order that the '/'-separated child names of path lead to below
// node: what an XPath of plain child steps ("CalMethod/AI_ADC") selects, without compiling
// one. An empty path or step finds nothing.
pugi::xml_node selectChildPath(const pugi::xml_node& node, std::string_view path);
// Throw pugi::xpath_exception for an expression that does not compile.
pugi::xpath_node selectNode(const pugi::xml_node& node, const std::string& xpath);
pugi::xpath_node selectNode(const pugi::xpath_node& from, const std::string& xpath);
pugi::xpath_node selectNode(const std::shared_ptr<pugi::xml_document>& document, const std::string& xpath);
pugi::xpath_node_set selectNodes(const pugi::xml_node& node, const std::string& xpath);
pugi::xpath_node_set selectNodes(const std::shared_ptr<pugi::xml_document>& document, const std::string& xpath);

// --- Copying and replacing ---

// Deep: a full copy of the subtree. Shallow: an element with the source's name and attributes.
// Appended as the parent's last child; null when the parent cannot take it.
pugi::xml_node copyNode(pugi::xml_node parent, const pugi::xml_node& source, bool deep);
void copyChildren(pugi::xml_node target, const pugi::xml_node& source, bool deep);
// Puts a copy of the prototype where the old child was; null and no change when that is not possible.
pugi::xml_node replaceChild(pugi::xml_node parent, const pugi::xml_node& prototype, const pugi::xml_node& oldChild);

// --- Attribute and child helpers; xml_element offers the same as members ---

bool hasAttributes(const pugi::xml_node& node);
bool hasAttribute(const pugi::xml_node& node, const std::string& name);
// Not trimmed; empty when missing.
std::string getAttribute(const pugi::xml_node& node, const std::string& name);
// Sets the first attribute of that name, or appends one.
void setAttribute(pugi::xml_node node, const std::string& name, const std::string& value);
bool hasChildren(const pugi::xml_node& node);
xml_element appendChild(pugi::xml_node node, const std::string& name);
pugi::xml_node appendChild(pugi::xml_node node, pugi::xml_node_type kind);

// --- Naming an element in messages ---

// name[@a='1' and @b='2'], values unescaped.
std::string describeElement(const pugi::xml_node& node);
// describeElement of the node and its ancestors below the document, top-most first, joined by "/".
std::string getPath(const pugi::xml_node& node);

class xml_element_exception : public std::exception {
public:
    explicit xml_element_exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A node handle that is an element or null; built from any other kind it throws.
class xml_element : public pugi::xml_node {
public:
    xml_element() = default;
    xml_element(const pugi::xml_node& node); // NOLINT: converts like a node handle

    bool hasAttributes() const { return xpugi::hasAttributes(*this); }
    bool hasAttribute(const std::string& name) const { return xpugi::hasAttribute(*this, name); }
    std::string getAttribute(const std::string& name) const { return xpugi::getAttribute(*this, name); }
    void setAttribute(const std::string& name, const std::string& value) { xpugi::setAttribute(*this, name, value); }
    bool hasChildren() const { return xpugi::hasChildren(*this); }
    xml_element appendChild(const std::string& name);
    pugi::xml_node appendChild(pugi::xml_node_type kind) { return xpugi::appendChild(*this, kind); }
    // Throws when the copy is not an element.
    xml_element replaceChild(const pugi::xml_node& prototype, const pugi::xml_node& oldChild);
};

} // namespace xpugi
