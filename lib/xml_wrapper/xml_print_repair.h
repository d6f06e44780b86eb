#pragma once

// What a print would write that a strict parser refuses, with namespace processing or without,
// found before the print and mended in a copy that is printed instead, so that no name or text a
// tree holds, whoever put it there, makes a document unreadable. pugixml prints a character XML
// does not allow as a reference ("&#01;", which XML 1.0 refuses as well), copies bytes that are
// not UTF-8 as they are, and prints every name as the tree holds it; its lenient parse keeps a
// repeated attribute name and a second document element, and knows no namespaces.
//
// The mending: a byte that begins no UTF-8 character, or a character XML does not allow,
// becomes U+FFFD in a text or value (character data, CDATA, a comment, a processing
// instruction, a DOCTYPE, an attribute value) and "_" in a name (of an element, an attribute or
// a processing instruction), as does a character no name may hold where it stands; an empty
// name is "_". A name a reader with namespace processing refuses (a prefix no declaration in
// scope binds, a colon at the start or end or a second one, a processing instruction's colon)
// has "_" for each colon, and a declaration such a reader refuses ("xmlns:p" bound to no
// namespace, "xmlns:xml" to another one, "xmlns:xmlns", a prefix or the default namespace bound
// to the namespace of xml or xmlns or to a name that is no URI reference as libxml2 checks one,
// which it refuses, and which holds the blank or "}" other readers join names with) becomes an
// attribute of no meaning the same way ("xmlns_p"; "xmlns_" for the default one). A processing instruction named xml, in any case, gets "_" before its name. Of
// the attributes of one name on one element, or of one namespace and local name, the first
// stays, which is the one every lookup finds. At the top of a document's print
// the first element stays and what a reader refuses there goes: an element or a text (other
// than blanks) beside it, an XML declaration that does not begin the document or is none, a
// DOCTYPE after the element, a second one or one that is more than a name and an external
// identifier. A document of no element prints as the XML declaration alone, which is the
// answer callers know for an empty document. A print of a node or of its children is content,
// where elements and texts stand side by side and XML declarations and DOCTYPEs go; it carries,
// on its top elements, the declarations from above it that its names use, which is no mending.

#include <cstddef>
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

// The reporter every print tells, once for each item it mended (of a tree that holds very many,
// the first 256 within a bound of their paths' length; the rest is mended untold); none by
// default. Answers the previous one. Any thread may print while it is set; the reporter is
// called on the printing thread.
PrintRepairReporter setPrintRepairReporter(PrintRepairReporter reporter);

// What a print writes of a node: a whole document (of a document node, with one element), the
// node with its subtree, or its children only.
enum class PrintedPart { Document, Whole, Children };

// The first item of the node's subtree that a strict parser refuses when it reads the subtree
// as content of its own (no declaration from above it counts), with namespace processing or
// without: a name, a text, a name whose namespace no declaration gives, a declaration, a
// repeated attribute; nullopt when there is none.
std::optional<PrintRepair> firstUnreadableItem(const pugi::xml_node& node);

// Where a print's texts are checked: in the tree before the print, or in what the print wrote
// (xml_text.h, isPrintedXmlText), which costs less, where every name and node was checked in the
// tree; a print whose text that check refuses is made again, its texts checked in the tree.
enum class TextCheck { InTree, InPrint };

// What to print in a node's place.
struct PrintableNode {
    // The node itself when nothing needs mending and its print needs no declaration from above
    // (nothing is copied), otherwise, once the reporter was told, its mended copy in the holder
    // (for a document node, the holder itself).
    pugi::xml_node node;
    // How many elements the print writes as empty-element tags.
    size_t emptyElements = 0;
    // The levels of elements it writes.
    size_t levels = 0;
    // False when the texts are left to the check of what the print wrote: nothing else needed
    // mending. A mended copy's texts are always checked in the tree.
    bool textsChecked = true;
    // The child a print of the node's children leaves out, as it stands in what is printed.
    pugi::xml_node leftOut;
};
// The node's copy in the holder: of a document node, the holder itself holding copies of its
// children; of any other node, its copy appended to the holder.
pugi::xml_node copyInto(pugi::xml_document& holder, const pugi::xml_node& node);

// A print of the node's children may leave one of them out, which is neither checked nor mended.
// A walk of the part, and where something needs mending one copy of it and a second walk that
// mends as it goes (an element's repeated attributes dropped in one pass over its attributes):
// linear in the part.
PrintableNode printableNode(const pugi::xml_node& node, PrintedPart part, pugi::xml_document& holder,
                            TextCheck texts = TextCheck::InTree, const pugi::xml_node& leftOut = {});

} // namespace xpugi
