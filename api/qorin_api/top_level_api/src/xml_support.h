#pragma once

// Loading, copying, searching, editing and saving the library's XML documents. No state, no
// locks: a document shared between threads is serialised by whoever shares it.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

// (attribute name, value) pairs that FindNode turns into predicates. An empty value makes the
// name a bare predicate, used as written (an element name, or "@" and an attribute name).
using AttribList = std::vector<std::pair<std::string, std::string>>;

// --- Files ---

// A bare file name lands in the log directory; the extension becomes ".xml" unless it already
// is (in any letter case).
std::string toXmlFilePath(const std::string& fileName);
// Writes the node (a document: the whole document) without adding an XML declaration, pretty
// with tab indentation or raw, as xpugi::saveToFile writes files: mode 0644, a link at the
// path replaced, never followed. False when it could not be written; the old file then stays.
bool saveXmlFile(const pugi::xml_node& node, const std::string& fileName, bool pretty);
// Nothing happens for an empty name or node.
void saveXmlDocument(const pugi::xml_node& node, const std::string& fileName);
void saveXmlDocument(const std::shared_ptr<pugi::xml_document>& document, const std::string& fileName);
// Writes only the node's subtree; nothing for a node without parent.
void saveXmlNode(const pugi::xml_node& node, const std::string& fileName);
// The nodes of the set as children of one element "Root"; attribute entries are left out.
void saveXmlNodeSet(const pugi::xpath_node_set& nodes, const std::string& fileName);

// Empty for an empty name, a missing file or one that does not parse (both logged).
std::shared_ptr<pugi::xml_document> OpenXML(const std::string& fileName);
void LogParsingErrors(const pugi::xml_parse_result& result);
std::shared_ptr<pugi::xml_document> CloneXMLDocument(const pugi::xml_document& source);

// --- Nodes ---

// The first node the expression selects, relative to the node; empty for none or an
// attribute. Throws pugi::xpath_exception for an expression that does not compile.
pugi::xml_node selectNode(const pugi::xml_node& node, const std::string& xpath);
pugi::xml_node setNodeName(pugi::xml_node node, const std::string& name);
// False for an empty node; throws xpugi::xml_element_exception for one that is no element.
bool setAttributeValue(pugi::xml_node node, const char* name, const std::string& value);

// The first match of szName ("*" when empty; it may carry a path and predicates of its own)
// below the parent, restricted by the list. List values reach the query as XPath variables,
// so any text is matched literally.
pugi::xpath_node FindNode(const pugi::xml_node& parent, const std::string& szName, const AttribList* list);
// FindNode's match for a plain element name, found by comparing names rather than through a
// query, so that any name a document holds ("x:", "a::b") can be looked for.
pugi::xml_node findNamedChild(const pugi::xml_node& parent, const char* name, const AttribList& list);
// The attributes that tell the node apart from same-named siblings, as far as it carries them.
AttribList getKeyAttribList(const pugi::xml_node& node);

// Each element child of sPtr replaces its counterpart in tPtr (same name and identifying
// attributes) or is appended. 0, or ERR_PARAM_INVALID when either is not an element.
int32_t ReplaceOrAddChilds(pugi::xml_node tPtr, const pugi::xml_node& sPtr);
// False when an element child of the node has element children of its own.
bool HasNodeOnlyLeafs(const pugi::xml_node& node);

// The node that follows the node's subtree in document order, staying inside start's subtree;
// empty at its end. Lets a walk skip a subtree without recursion.
pugi::xml_node nextAfterSubtree(pugi::xml_node node, const pugi::xml_node& start);
// The node and every node below it, of any type; counted without recursion.
size_t countNodes(const pugi::xml_node& node);
