#pragma once

// How far the XML parameter calls let clients grow the documents they change (a board's
// property, EEPROM or TEDS document, an enclosure's document): one document to
// kMaxXmlDocumentNodes nodes and kMaxXmlDocumentBytes bytes of names and values, one value of
// at most kMaxXmlValueBytes at a time, and the node's documents together by at most
// kMaxClientAddedNodes nodes and kMaxClientAddedBytes bytes beyond what each place held before
// a client grew its document. An attribute counts as a node: it takes about as much memory. The
// catalogue's fullest board property document holds under 12,000 nodes and attributes and
// 81 KB of names and values, 141 KB as text (a test measures every family's), so a client may
// add many times a whole board's worth, but not hold the node's memory with one board or with
// all of them: a node takes about 64 bytes, so what clients add holds about 32 MB at most. A
// value too long is refused before it is parsed, so that refusing costs the node little.

#include "qorin_api/low_level_api/board_mgr/client_document_growth.h"
#include "xml_wrapper/xpugi_size.h"

#include <pugixml.hpp>

#include <cstddef>
#include <memory>

inline constexpr size_t kMaxXmlDocumentNodes = 250'000;
inline constexpr size_t kMaxXmlDocumentBytes = 4U << 20U;
inline constexpr size_t kMaxXmlValueBytes = 512U << 10U;
inline constexpr size_t kMaxClientAddedNodes = 400'000;
inline constexpr size_t kMaxClientAddedBytes = 8U << 20U;
static_assert(kMaxClientAddedNodes >= kMaxXmlDocumentNodes && kMaxClientAddedBytes >= kMaxXmlDocumentBytes,
              "one document may reach its own bounds");

// What one change puts into a document and what it takes out of it.
struct XmlDocumentChange {
    xpugi::SubtreeSize added;
    xpugi::SubtreeSize removed;
};

enum class XmlGrowthRefusal { None, PastDocumentBounds, PastNodeBounds };

// Whether a client's change of the document in the place (an XML target's, as
// GetXmlTargetDocument finds it) may be made, and if so records it as made (the caller makes
// it next) in the board manager's ClientDocumentGrowth. A count the change does not grow never
// refuses it, so that a document that is larger (set whole, or read from a board) can still be
// changed and shrunk, and room freed is room to use again.
XmlGrowthRefusal admitXmlDocumentChange(const DocumentPlace& place,
                                        const std::shared_ptr<const pugi::xml_document>& document,
                                        const XmlDocumentChange& change);
