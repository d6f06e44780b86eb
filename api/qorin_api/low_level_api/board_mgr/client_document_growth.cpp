/*
 * Adds up how far the documents changed by clients exceed their own sizes. record() fixes a
 * place's own size at its first change and afterwards updates only the measured one, remeasure()
 * refreshes the measured sizes, and addedWith() works out a total from the entries without
 * changing them.
 */
#include "qorin_api/low_level_api/board_mgr/client_document_growth.h"

#include <algorithm>

namespace {

size_t beyond(size_t size, size_t own)
{
    // The sizes are unsigned, so 3 less 5 would wrap to a huge number; a document that shrank
    // counts 0 and offsets no growth elsewhere.
    return size > own ? size - own : 0;
}

void addBeyond(xpugi::SubtreeSize& total, const xpugi::SubtreeSize& size, const xpugi::SubtreeSize& own)
{
    total.nodes += beyond(size.nodes, own.nodes);
    total.attributes += beyond(size.attributes, own.attributes);
    total.bytes += beyond(size.bytes, own.bytes);
}

} // namespace

xpugi::SubtreeSize ClientDocumentGrowth::addedWith(const DocumentPlace& place, const xpugi::SubtreeSize& before,
                                                   const xpugi::SubtreeSize& after) const
{
    xpugi::SubtreeSize total;
    // Holds for a place with no entry yet. From 10 to 14 nodes adds 4, but if an entry gives 6 as
    // its own size, the same change counts as 8.
    xpugi::SubtreeSize own = before;
    for (const Entry& entry : entries_) {
        if (entry.place == place)
            own = entry.own;
        else
            addBeyond(total, entry.measured, entry.own);
    }
    addBeyond(total, after, own);
    return total;
}

void ClientDocumentGrowth::record(const DocumentPlace& place, const xpugi::SubtreeSize& before,
                                  const xpugi::SubtreeSize& after)
{
    const auto found =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.place == place; });
    if (found != entries_.end())
        found->measured = after;
    else
        entries_.push_back({place, before, after});
}

void ClientDocumentGrowth::remeasure(const Finder& find)
{
    for (Entry& entry : entries_) {
        const std::shared_ptr<const pugi::xml_document> document = find(entry.place);
        // A place without a document counts nothing but keeps its entry, and with it the own size
        // for a document that appears there later.
        entry.measured = document ? xpugi::measureSubtree(*document) : xpugi::SubtreeSize {};
    }
}
