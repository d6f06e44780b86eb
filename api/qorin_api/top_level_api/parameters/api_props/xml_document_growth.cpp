#include "qorin_api/top_level_api/parameters/api_props/xml_document_growth.h"

#include <algorithm>

namespace {

// Whether a count that the change grows stays within its bound.
bool staysWithin(size_t now, size_t added, size_t removed, size_t bound)
{
    return added <= removed || now - std::min(now, removed) + added <= bound;
}

} // namespace

bool fitsXmlDocumentBounds(const pugi::xml_node& node, const XmlDocumentChange& change)
{
    const SubtreeSize& added = change.added;
    const SubtreeSize& removed = change.removed;
    if (added.nodes <= removed.nodes && added.bytes <= removed.bytes)
        return true;
    const SubtreeSize now = measureSubtree(node.root());
    return staysWithin(now.nodes, added.nodes, removed.nodes, kMaxXmlDocumentNodes) &&
           staysWithin(now.bytes, added.bytes, removed.bytes, kMaxXmlDocumentBytes);
}
