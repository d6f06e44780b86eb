#pragma once

// What clients have added to the node's documents (boards' and enclosures' alike) through the
// XML parameter calls, in the measure of xpugi::measureSubtree. Each place a client grew a
// document in keeps the size its document had before (its own) beside the size after the last
// change a client made there; what the place holds beyond its own size is the clients'. A
// place is measured again with whatever document it holds then, so that a document replaced,
// emptied or reloaded counts for what it holds: one read back from a copy that a client grew
// still counts, one rebuilt from the catalogue gives the room back. Used under the API mutex.

#include "xml_wrapper/xpugi_size.h"

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Where a document lies, as an XML target names it: its target type, the number of its board
// or enclosure, and its index there.
struct DocumentPlace {
    int32_t type = 0;
    int32_t number = 0;
    int32_t index = 0;

    bool operator==(const DocumentPlace&) const = default;
};

class ClientDocumentGrowth {
public:
    // The document a place holds now; null for none.
    using Finder = std::function<std::shared_ptr<const pugi::xml_document>(const DocumentPlace&)>;

    // What clients would have added to the node's documents once the place's document,
    // measured `before` now, measures `after`; the other places as last measured.
    xpugi::SubtreeSize addedWith(const DocumentPlace& place, const xpugi::SubtreeSize& before,
                                 const xpugi::SubtreeSize& after) const;
    // Records that a client's change took the place's document from `before` to `after`.
    void record(const DocumentPlace& place, const xpugi::SubtreeSize& before, const xpugi::SubtreeSize& after);
    // Measures every place again with the document it holds now: the library may have replaced,
    // emptied or reloaded some since.
    void remeasure(const Finder& find);

private:
    struct Entry {
        DocumentPlace place;
        xpugi::SubtreeSize own;
        xpugi::SubtreeSize measured;
    };

    std::vector<Entry> entries_;
};
