#pragma once

// What a print would write that a strict parser refuses, found before the print and mended in a
// copy that is printed instead, so that no text a tree holds, whoever put it there, makes a
// document unreadable. pugixml prints a character XML does not allow as a reference ("&#01;",
// which XML 1.0 refuses as well) and copies bytes that are not UTF-8 as they are; its lenient
// parse keeps a repeated attribute name and a second document element.
//
// The mending: a byte that begins no UTF-8 character, or a character XML does not allow,
// becomes U+FFFD in a text or value (character data, CDATA, a comment, a processing
// instruction, a DOCTYPE, an attribute value) and "_" in a name (of an element, an attribute or
// a processing instruction), as does a character no name may hold where it stands. Of the
// attributes of one name on one element the first stays, which is the one every lookup finds;
// of the elements at the top of a document's print the first stays (a print of a node or of its
// children is content, where elements stand side by side).

#include <optional>
#include <string>

#include <pugixml.hpp>

namespace xpugi {

// One item a print mended: its path from the document, with its names as printed
// ("/enclosureproperties/EnclosureInfo/UserData", "/a/@b" for an attribute; the element that
// holds a text), and what was wrong.
struct PrintRepair {
    std::string path;
    std::string fault;
};
using PrintRepairReporter = void (*)(const PrintRepair& repair);

// The reporter every print tells, once for each item it mended; none by default. Answers the
// previous one. Any thread may print while it is set; the reporter is called on the printing
// thread.
PrintRepairReporter setPrintRepairReporter(PrintRepairReporter reporter);

// What a print writes of a node: a whole document (of a document node, with one element), the
// node with its subtree, or its children only.
enum class PrintedPart { Document, Whole, Children };

// The first name or text in the node's subtree that a strict parser refuses wherever it is
// printed; nullopt when there is none.
std::optional<PrintRepair> firstUnreadableText(const pugi::xml_node& node);

// The node to print in the node's place: the node itself when nothing needs mending (nothing is
// copied), otherwise, once the reporter was told, its mended copy in the holder (for a document
// node, the holder itself).
pugi::xml_node printableNode(const pugi::xml_node& node, PrintedPart part, pugi::xml_document& holder);

} // namespace xpugi
