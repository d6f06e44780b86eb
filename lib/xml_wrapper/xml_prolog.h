#pragma once

// What a document's top may hold before its element, as pugixml prints it, for a reader to
// take it: the XML declaration and a DOCTYPE.

#include <string_view>

#include <pugixml.hpp>

namespace xpugi::detail {

// A declaration node prints as an XML declaration when its name is "xml" and its attributes are
// a version, then an encoding and a standalone flag if any, of the values XML allows; the
// encoding the one every print is written in.
bool isReadableDeclaration(const pugi::xml_node& node);

// A DOCTYPE's value is one a reader takes before the document element when it is a name, and
// after it at most an external identifier: an internal subset goes, as what it declares (an
// attribute's default, an entity) would change what a reader reads.
bool isReadableDoctype(std::string_view value);

} // namespace xpugi::detail
