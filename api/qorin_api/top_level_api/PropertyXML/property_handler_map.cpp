/*
 * Dispatches the child elements of an XML node to handler functions by element name. A map is
 * filled once from a static table and kept as a sorted vector, which find searches by binary
 * search, ignoring case. A name ending in digits can also reach an indexed handler, with the
 * digits as its index. ProcessNode ties this together: it looks up each child element, runs the
 * handler found and logs a non-zero result.
 */
#include "qorin_api/top_level_api/PropertyXML/property_handler_map.h"

#include "qorin_api/top_level_api/PropertyXML/property_trace_items.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "uni/api_support/conversion.h"

#include <strings.h>

#include <algorithm>
#include <cctype>

// One mutex serves the building of all maps. As a function-local static it is created on first
// use, so it is ready even if a map is built during static initialization.
std::mutex& propertyHandlerMapMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Calls the first handler form that is set, in the order tested here. With an index only the three
// index forms are considered, without one only the others; if none of them is set the result is
// ERR_INTERNAL_ERROR.
int PropertyHandler::process(pugi::xml_node pNode, Prop::Board* pBd, int nChannelNo, bool hasIndex, int32_t index,
                             void* pPassThrough) const
{
    // Read only by the integer forms: a text pass-through may be shorter than an int.
    const auto passThroughValue = [pPassThrough] {
        return pPassThrough != nullptr ? *static_cast<const int32_t*>(pPassThrough) : 0;
    };
    const auto* passThroughText = static_cast<const char*>(pPassThrough);
    if (hasIndex) {
        if (fnIndex != nullptr)
            return fnIndex(pNode, pBd, index, passThroughValue());
        if (fnChannelIndex != nullptr)
            return fnChannelIndex(pNode, pBd, nChannelNo, index, passThroughValue());
        if (fnChannelIndexPtr != nullptr)
            return fnChannelIndexPtr(pNode, pBd, nChannelNo, index, passThroughText);
        return ERR_INTERNAL_ERROR;
    }
    if (fnChannelPtr != nullptr)
        return fnChannelPtr(pNode, pBd, nChannelNo, passThroughText);
    if (fnParam != nullptr)
        return fnParam(pNode, pBd, passThroughValue());
    if (fnPtr != nullptr)
        return fnPtr(pNode, pBd, passThroughText);
    if (fnLambda)
        return fnLambda(pNode, pBd, nChannelNo, passThroughText);
    return ERR_INTERNAL_ERROR;
}

namespace {

bool nameBefore(const std::pair<const char*, PropertyHandler>& entry, const char* name)
{
    return ::strcasecmp(entry.first, name) < 0;
}

} // namespace

// The table ends at the row with a null name. Only the name pointers are kept, not copies of the
// text, so the names must live as long as the map.
void PropertyHandlerMap::addHandlers(const PropertyHandlerDesc* table)
{
    for (const PropertyHandlerDesc* desc = table; desc->row.name != nullptr; ++desc) {
        // Inserting at the lower bound keeps the entries sorted by the same case-blind order that
        // findExact searches with; another order would make lookups miss.
        const auto at = std::lower_bound(entries_.begin(), entries_.end(), desc->row.name, nameBefore);
        // For names equal but for case, the first row wins and later ones are dropped.
        if (at != entries_.end() && ::strcasecmp(at->first, desc->row.name) == 0)
            continue;
        entries_.insert(at, {desc->row.name, desc->row});
    }
    entries_.shrink_to_fit();
}

void PropertyHandlerMap::buildOnce(const PropertyHandlerDesc* table)
{
    if (isBuilt())
        return;
    const std::lock_guard lock(propertyHandlerMapMutex());
    // Checked again under the lock: another thread may have built the map while this one waited.
    if (built_.load(std::memory_order_relaxed))
        return;
    addHandlers(table);
    // Set last, with release order, so that the flag does not become visible before the entries
    // are complete.
    built_.store(true, std::memory_order_release);
}

const PropertyHandler* PropertyHandlerMap::findExact(const char* name) const
{
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), name, nameBefore);
    if (at == entries_.end() || ::strcasecmp(at->first, name) != 0)
        return nullptr;
    return &at->second;
}

PropertyHandlerLookup PropertyHandlerMap::find(const std::string& name) const
{
    // The whole name goes first, so a handler whose own name ends in digits is not mistaken for an
    // indexed one.
    if (const PropertyHandler* handler = findExact(name.c_str()))
        return {true, handler, false, 0};
    size_t baseEnd = name.size();
    while (baseEnd > 0 && std::isdigit(static_cast<unsigned char>(name[baseEnd - 1])) != 0)
        --baseEnd;
    // Without trailing digits there is no index to split off, and the exact search has already
    // failed.
    if (baseEnd == name.size())
        return {};
    const PropertyHandler* handler = findExact(name.substr(0, baseEnd).c_str());
    int32_t index = 0;
    // For a name such as "item12", the base "item" must have a handler marked indexed, and "12"
    // must parse to the index 12; otherwise the name counts as not found.
    if (handler == nullptr || !handler->indexed || !uni::parseInt32(name.substr(baseEnd), index, 0))
        return {};
    return {true, handler, true, index};
}

// Returns 0 whatever the handlers report: a failing element is logged and its siblings are still
// processed. The map must not be null.
int ProcessNode(pugi::xml_node pNode, const PropertyHandlerMap* map, Prop::Board* pBd, int nChannelNo,
                void* pPassThrough)
{
    QORIN_TRACE_ITEMS(4, trace_items::node(pNode), trace_items::board(pBd), trace_items::channelNo(nChannelNo));
    for (pugi::xml_node child = pNode.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const PropertyHandlerLookup lookup = map->find(child.name());
        // Elements without a handler are passed over without a log entry.
        if (!lookup.found)
            continue;
        const int result = lookup.handler->process(child, pBd, nChannelNo, lookup.hasIndex, lookup.index, pPassThrough);
        // The sign decides the severity: negative results are logged as warnings, positive ones as
        // errors.
        if (result < 0)
            QORIN_LOG_WARNING("{}", LookupErrorConstantText(result));
        else if (result > 0)
            QORIN_LOG_ERROR("{}", LookupErrorConstantText(result));
    }
    return 0;
}
