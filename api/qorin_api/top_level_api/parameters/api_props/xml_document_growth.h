#pragma once

// How far the XML parameter calls let a client grow a document they change (a board's
// property, EEPROM or TEDS document, an enclosure's document): to kMaxXmlDocumentNodes nodes
// and kMaxXmlDocumentBytes bytes of names and values, one value of at most kMaxXmlValueBytes
// at a time. The catalogue's fullest board property document holds under 7,000 nodes and
// 81 KB of names and values, 141 KB as text (a test measures every family's), so a client may
// add many times a whole board's worth, but not hold the node's memory with one board; and a
// value too long is refused before it is parsed, so that refusing costs the node little.

#include "qorin_api/top_level_api/src/xml_support.h"

#include <pugixml.hpp>

#include <cstddef>

inline constexpr size_t kMaxXmlDocumentNodes = 250'000;
inline constexpr size_t kMaxXmlDocumentBytes = 4U << 20U;
inline constexpr size_t kMaxXmlValueBytes = 512U << 10U;

// What one change puts into a document and what it takes out of it.
struct XmlDocumentChange {
    SubtreeSize added;
    SubtreeSize removed;
};

// Whether the document of the node, changed so, stays within both bounds. A change that grows
// neither count always does, so that a document that is larger (set whole, or read from a
// board) can still be changed and shrunk.
bool fitsXmlDocumentBounds(const pugi::xml_node& node, const XmlDocumentChange& change);
