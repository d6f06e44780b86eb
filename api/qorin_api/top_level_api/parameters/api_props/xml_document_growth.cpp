#include "qorin_api/top_level_api/parameters/api_props/xml_document_growth.h"

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/parameters/api_props/xml_target_root.h"

#include <algorithm>
#include <utility>

namespace {

// Nodes and attributes together: each takes about as much memory.
size_t heldNodes(const xpugi::SubtreeSize& size)
{
    return size.nodes + size.attributes;
}

bool growsNodes(const XmlDocumentChange& change)
{
    return heldNodes(change.added) > heldNodes(change.removed);
}

bool growsBytes(const XmlDocumentChange& change)
{
    return change.added.bytes > change.removed.bytes;
}

xpugi::SubtreeSize changedBy(const xpugi::SubtreeSize& now, const XmlDocumentChange& change)
{
    const auto count = [](size_t size, size_t added, size_t removed) { return size - std::min(size, removed) + added; };
    return {count(now.nodes, change.added.nodes, change.removed.nodes),
            count(now.attributes, change.added.attributes, change.removed.attributes),
            count(now.bytes, change.added.bytes, change.removed.bytes)};
}

// Whether the size keeps within the bounds in each count that the change grows.
bool fitsBounds(const xpugi::SubtreeSize& size, const XmlDocumentChange& change, size_t maxNodes, size_t maxBytes)
{
    return (!growsNodes(change) || heldNodes(size) <= maxNodes) && (!growsBytes(change) || size.bytes <= maxBytes);
}

} // namespace

XmlGrowthRefusal admitXmlDocumentChange(const DocumentPlace& place,
                                        const std::shared_ptr<const pugi::xml_document>& document,
                                        const XmlDocumentChange& change)
{
    if (!growsNodes(change) && !growsBytes(change))
        return XmlGrowthRefusal::None;
    const xpugi::SubtreeSize now = xpugi::measureSubtree(*document);
    const xpugi::SubtreeSize after = changedBy(now, change);
    if (!fitsBounds(after, change, kMaxXmlDocumentNodes, kMaxXmlDocumentBytes))
        return XmlGrowthRefusal::PastDocumentBounds;
    ClientDocumentGrowth& growth = QorinBoardMgr::instance()->clientDocumentGrowth();
    const auto fitsNode = [&] {
        return fitsBounds(growth.addedWith(place, now, after), change, kMaxClientAddedNodes, kMaxClientAddedBytes);
    };
    // The last measures of the other places miss what left them since (a client's change that
    // grew nothing, a document the library replaced, emptied or reloaded): they are taken again
    // before a change is refused on them.
    if (!fitsNode()) {
        growth.remeasure([](const DocumentPlace& other) {
            std::shared_ptr<pugi::xml_document> found;
            GetXmlTargetDocument(found, other.number, other.index, other.type);
            return std::shared_ptr<const pugi::xml_document>(std::move(found));
        });
        if (!fitsNode())
            return XmlGrowthRefusal::PastNodeBounds;
    }
    growth.record(place, now, after);
    return XmlGrowthRefusal::None;
}
