#pragma once

// Documents held by shared pointer, printing them as text, saving them to files, and turning
// failed parse results into exceptions.

#include <memory>
#include <string>

#include <pugixml.hpp>

namespace xpugi {

using DocumentPtr = std::shared_ptr<pugi::xml_document>;

DocumentPtr newDocument();
// A new document holding copies of all children of the source; a null pointer gives an empty one.
DocumentPtr cloneDocument(const pugi::xml_document& source);
DocumentPtr cloneDocument(const DocumentPtr& source);
// Parses the whole text (NUL bytes included) with the default options. The document is
// returned in every case; ok tells whether the parse succeeded.
DocumentPtr parseDocument(const std::string& text, bool& ok);

// Every print, here and to a file, is one a strict parser reads, whatever the tree holds: what
// it would refuse is mended in a copy first (xml_print_repair.h says how). Each print walks its
// part of the tree a bounded number of times (the check, xml_print_walk.h, and the mend of a
// copy) and has pugixml write it a bounded number of times, each pass over what was written
// reading each byte a bounded number of times: its cost is linear in the tree, whatever it holds.

// Pretty: tab-indented, one node a line, to 64 levels of elements, below which an element's
// content follows on its line, so that a print of any depth grows as the tree does; otherwise
// one line. A document starts with the XML declaration unless it holds one; a node never does.
std::string toString(const pugi::xml_document& document, bool pretty);
std::string toString(const DocumentPtr& document, bool pretty);
std::string toString(const pugi::xml_node& node, bool pretty);
// Empty unless the result holds a node.
std::string toString(const pugi::xpath_node& result, bool pretty);
// Compact on one line, for an answer that holds one: each line feed and carriage return of the
// node's character data, comments and processing instructions a blank (pugixml writes those of
// attribute values as references, which stay).
std::string toOneLine(const pugi::xml_node& node);
// The same print into a text the caller keeps (as printInto below), its line breaks still as
// written, for a caller that blanks every line break of its answer with blankLineBreaks.
void printForOneLineInto(std::string& out, const pugi::xml_node& node);
void blankLineBreaks(std::string& text);
// The document printed compact as a copy of it would print without the node, a child of its
// document element (a null node leaves nothing out): the copy is made only where the pieces
// would not print the same, an element of namespace declarations or a document of more than
// the element at its top. Otherwise two prints: the element's start tag, and its other children
// in one print of children that leaves the node out, so that the cost stays linear in the tree
// however many children and attributes the element has.
std::string toStringWithout(const pugi::xml_document& document, const pugi::xml_node& leftOut);
// The same prints into a text the caller keeps, whose content they replace: its room is used
// again, so that a caller that prints long documents again and again into one text allocates
// (and has the system fault in) nothing once the text held the longest.
void printInto(std::string& out, const pugi::xml_document& document, bool pretty);
void printInto(std::string& out, const pugi::xml_node& node, bool pretty);
void printWithoutInto(std::string& out, const pugi::xml_document& document, const pugi::xml_node& leftOut);
// Every child printed compact, without the node's own tag.
std::string childrenToString(const pugi::xml_node& node);
// As pugixml writes with its format flags (raw: "<b/>" for an empty element, not the compact
// "<b />"; indented to the levels pretty prints indent), for the texts whose layout always was
// pugixml's own.
std::string toFormattedString(const pugi::xml_document& document, unsigned int format);
std::string toFormattedString(const pugi::xml_node& node, unsigned int format);
// The text re-indented; unchanged when it is not well-formed.
std::string prettyPrint(const std::string& text);

// The path is UTF-8. Written as uni::SafeFileWriter writes: mode 0644, a link at the path
// replaced, never followed. False when the file could not be written completely; the old file
// then stays as it was.
bool saveToFile(const pugi::xml_document& document, const std::string& path, bool pretty);
bool saveToFile(const pugi::xml_node& node, const std::string& path, bool pretty);

// Returns for a successful parse. Throws uni::FileAccessException (file not found, read error),
// uni::ParsingException (malformed XML, with the byte offset as column) or std::runtime_error.
void checkParseResult(const std::string& path, const pugi::xml_parse_result& result);

} // namespace xpugi
