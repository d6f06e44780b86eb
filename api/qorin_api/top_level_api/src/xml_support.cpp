/*
 * Wraps pugixml with the file naming, lookup and replacement rules of the library's documents. The
 * save functions check their input and then meet in saveXmlFile, where the path is completed;
 * loading reports failure as an empty pointer. ReplaceOrAddChilds builds on two helpers:
 * getKeyAttribList works out what identifies a source child, and findNamedChild looks for a target
 * child that agrees. FindNode takes the same kind of list but goes through XPath, while
 * nextAfterSubtree and countNodes move along sibling and parent links.
 */
#include "qorin_api/top_level_api/src/xml_support.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/client_file_paths.h"
#include "qorin_api/log/data_directories.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/PropertyXML/ai_property_names.h"
#include "qorin_api/top_level_api/PropertyXML/channel_property_names.h"
#include "qorin_api/top_level_api/src/xml_trace.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include <strings.h>

namespace fs = std::filesystem;

namespace {

// One element name and up to three attributes that identify it. Slots left out of a row are null,
// and readers stop at the first null, so the used ones must come first.
struct KeyAttributes {
    const char* nodeName;
    std::array<const char*, 3> attributes;
};

// First row whose name matches, ignoring case, wins.
constexpr std::array<KeyAttributes, 9> kKeyAttributes{{
    {channelprop::mode, {channelprop::mode}},
    {channelpropai::airange, {"Unit"}},
    {channelpropai::aiexcitation, {"Unit"}},
    {channelpropai::aiinputoffset, {"Unit"}},
    {"PropertyTemplateDiscret", {"Type"}},
    {"HardwareCheck", {"Target", "TestType"}},
    {"Checkpoint", {"Range", "Unit", "Excitation"}},
    {"Setting", {"Type", "Path", "Item"}},
    {"ImportFrom", {"src"}},
}};

} // namespace

std::string toXmlFilePath(const std::string& fileName)
{
    fs::path path(fileName);
    // Any directory part, even "./", counts as a parent path: "run" goes to the log directory as
    // "run.xml", while "./run" stays relative to the working directory.
    if (!path.has_parent_path()) {
        std::string logDirectory;
        uni::getLogDirectory(logDirectory);
        path = fs::path(logDirectory) / path;
    }
    return uni::withExtension(path, ".xml").string();
}

bool saveXmlFile(const pugi::xml_node& node, const std::string& fileName, bool pretty)
{
    // Mode 0644 rather than open to everybody: the library runs as root.
    return xpugi::saveToFile(node, toXmlFilePath(fileName), pretty);
}

void saveXmlDocument(const pugi::xml_node& node, const std::string& fileName)
{
    if (fileName.empty() || !node)
        return;
    saveXmlFile(node, fileName, false);
}

void saveXmlDocument(const std::shared_ptr<pugi::xml_document>& document, const std::string& fileName)
{
    if (document)
        saveXmlDocument(static_cast<const pugi::xml_node&>(*document), fileName);
}

void saveXmlNode(const pugi::xml_node& node, const std::string& fileName)
{
    // A document node has no parent, so unlike saveXmlDocument this writes nothing when handed a
    // whole document.
    if (!node || fileName.empty() || !node.parent())
        return;
    saveXmlFile(node, fileName, false);
}

void saveXmlNodeSet(const pugi::xpath_node_set& nodes, const std::string& fileName)
{
    if (fileName.empty())
        return;
    // The nodes are copied into a temporary document, so their own documents keep them. An empty
    // set still writes a file, holding just the empty "Root".
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("Root");
    for (const pugi::xpath_node& entry : nodes)
        if (entry.node())
            root.append_copy(entry.node());
    saveXmlDocument(document, fileName);
}

std::shared_ptr<pugi::xml_document> OpenXML(const std::string& fileName)
{
    QORIN_TRACE_SCOPE(3, " const char* szFileName.c_str() = '{}' (0x{:x}),", uni::loggedText(fileName),
                      tracedAddress(fileName.c_str()));
    if (fileName.empty())
        return {};
    auto document = xpugi::newDocument();
    const pugi::xml_parse_result result = document->load_file(fileName.c_str());
    if (result)
        return document;
    QORIN_LOG_ERROR("Error Loading XML:  const char* szFileName.c_str() = '{}' (0x{:x}),", fileName,
                    tracedAddress(fileName.c_str()));
    // The failure itself is logged as an error above; the parser's reason follows at debug level.
    LogParsingErrors(result);
    return {};
}

void LogParsingErrors(const pugi::xml_parse_result& result)
{
    QORIN_TRACE_SCOPE(3, " int parse_result.status = {},", static_cast<int>(result.status));
    const char* description = result.description();
    QORIN_LOG_DEBUG("XML Error: const char* xml_err = '{}' (0x{:x}),", description, tracedAddress(description));
}

std::shared_ptr<pugi::xml_document> CloneXMLDocument(const pugi::xml_document& source)
{
    QORIN_TRACE_SCOPE(3, "void");
    return xpugi::cloneDocument(source);
}

pugi::xml_node selectNode(const pugi::xml_node& node, const std::string& xpath)
{
    return xpugi::selectNode(node, xpath).node();
}

pugi::xml_node setNodeName(pugi::xml_node node, const std::string& name)
{
    // pugixml refuses to rename an empty node or a type that has no name, such as text; the same
    // handle is returned either way.
    node.set_name(name.c_str());
    return node;
}

bool setAttributeValue(pugi::xml_node node, const char* name, const std::string& value)
{
    if (!node)
        return false;
    xpugi::xml_element(node).setAttribute(name, value);
    return true;
}

pugi::xpath_node FindNode(const pugi::xml_node& parent, const std::string& szName, const AttribList* list)
{
    QORIN_TRACE_SCOPE(3, " pugi::xml_node pParentNode = {}, std::string szName = '{}', void* AttribList = 0x{:x},",
                      TracedNode{parent}, szName, tracedAddress(list));
    if (!parent)
        return {};
    std::string query = szName.empty() ? std::string("*") : szName;
    pugi::xpath_variable_set variables;
    if (list != nullptr && !list->empty()) {
        // All list entries go into one predicate behind the name, so for a path such as "a/b" they
        // restrict the last step, b. For the name "Setting" and the list ("Type", "x"), ("@Path",
        // "") the query becomes Setting[@Type=$v0 and @Path].
        query += '[';
        for (size_t i = 0; i < list->size(); ++i) {
            const auto& [name, value] = (*list)[i];
            if (i > 0)
                query += " and ";
            if (value.empty()) {
                query += name;
                continue;
            }
            char variable[24];
            // The variable is numbered by list position, so names stay distinct even when entries
            // without a value lie between. A "v", at most 20 digits of a 64-bit size and the
            // terminator fit the buffer.
            std::snprintf(variable, sizeof variable, "v%zu", i);
            variables.set(variable, value.c_str());
            query += '@';
            query += name;
            query += "=$";
            query += variable;
        }
        query += ']';
    }
    // pugixml resolves variables while compiling, so the set must be complete by now, and it must
    // outlive the evaluation. Names enter the query text as they stand and have to be valid XPath.
    const pugi::xpath_query compiled(query.c_str(), &variables);
    return compiled.evaluate_node(parent);
}

pugi::xml_node findNamedChild(const pugi::xml_node& parent, const char* name, const AttribList& list)
{
    // True when the child meets every entry; an empty list accepts any child, so the name alone
    // decides. A non-empty value must equal the attribute exactly, including letter case. With an
    // empty value, "@Unit" asks for an attribute Unit and "Unit" for a child node of that name.
    const auto matches = [&list](const pugi::xml_node& child) {
        for (const auto& [key, value] : list) {
            if (!value.empty()) {
                if (!child.attribute(key.c_str()) || value != child.attribute(key.c_str()).value())
                    return false;
            } else if (key.size() > 1 && key[0] == '@' ? !child.attribute(key.c_str() + 1)
                                                       : !child.child(key.c_str())) {
                return false;
            }
        }
        return true;
    };
    // Processing instructions have names too, hence the type check beside the name filter.
    for (const pugi::xml_node child : parent.children(name))
        if (child.type() == pugi::node_element && matches(child))
            return child;
    return {};
}

AttribList getKeyAttribList(const pugi::xml_node& node)
{
    AttribList list;
    if (!node)
        return list;
    // Attributes the node lacks are left out and so do not narrow a later search: a "Setting" with
    // Type and Item but no Path yields two pairs. A name without a row yields an empty list.
    for (const KeyAttributes& row : kKeyAttributes) {
        if (::strcasecmp(node.name(), row.nodeName) != 0)
            continue;
        for (const char* name : row.attributes) {
            if (name == nullptr)
                break;
            if (const pugi::xml_attribute attribute = node.attribute(name))
                list.emplace_back(name, attribute.value());
        }
        break;
    }
    return list;
}

int32_t ReplaceOrAddChilds(pugi::xml_node tPtr, const pugi::xml_node& sPtr)
{
    QORIN_TRACE_SCOPE(3, " pugi::xml_node tPtr = {}, pugi::xml_node sPtr = {},", TracedNode{tPtr}, TracedNode{sPtr});
    if (tPtr.type() != pugi::node_element || sPtr.type() != pugi::node_element)
        return ERR_PARAM_INVALID;
    for (pugi::xml_node child = sPtr.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const AttribList keys = getKeyAttribList(child);
        // The search sees the target as changed so far. When two source children share name and
        // keys, the second therefore replaces the copy of the first, and the last one wins.
        const pugi::xml_node match = findNamedChild(tPtr, child.name(), keys);
        const pugi::xml_node placed = match ? xpugi::replaceChild(tPtr, child, match) : tPtr.append_copy(child);
        // A failed child is logged and the loop goes on; the result is still 0.
        if (!placed)
            QORIN_LOG_ERROR("Replacing of Node has failed const char* p1.name() = '{}' (0x{:x}),", child.name(),
                            tracedAddress(child.name()));
    }
    return 0;
}

pugi::xml_node nextAfterSubtree(pugi::xml_node node, const pugi::xml_node& start)
{
    // The start node is tested before its siblings are looked up, which keeps the walk from
    // leaving the subtree. Calling this with the start node itself ends the walk at once.
    while (node && node != start) {
        if (pugi::xml_node sibling = node.next_sibling())
            return sibling;
        node = node.parent();
    }
    return {};
}

size_t countNodes(const pugi::xml_node& top)
{
    if (!top)
        return 0;
    // The top node is counted here, the loop adds what lies below it. An element holding a text
    // and one empty child element gives 3; attributes are not nodes and do not count.
    size_t count = 1;
    for (pugi::xml_node node = top.first_child(); node;
         node = node.first_child() ? node.first_child() : nextAfterSubtree(node, top))
        ++count;
    return count;
}

bool HasNodeOnlyLeafs(const pugi::xml_node& node)
{
    QORIN_TRACE_SCOPE(3, " pugi::xml_node node = {},", TracedNode{node});
    if (node.type() != pugi::node_element)
        return true;
    // Only two levels need looking at: a/b with text in b passes, a/b/c does not. Text and
    // comments are ignored at both levels, and an element without children passes.
    for (const pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element)
            for (const pugi::xml_node grandChild : child.children())
                if (grandChild.type() == pugi::node_element)
                    return false;
    return true;
}
