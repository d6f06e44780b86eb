/*
 * Keeps two ordered maps from key strings to places in parsed documents: ranges of child nodes,
 * filled when a context is indexed, and XPath results stored later. A caller first asks lookup
 * which map holds a key, then fetches from that map with the same key. Both steps go through one
 * search helper that keeps the last position found in each map, so the fetch costs a string
 * comparison.
 */
#include "qorin_api/top_level_api/src/xml_import_cache.h"

void XMLImportResolverCache::indexContext(const pugi::xml_node& root, const std::string& context,
                                          const std::string& pathPrefix)
{
    std::string prefix;
    if (!context.empty())
        prefix = context + ":";
    if (!pathPrefix.empty())
        prefix += pathPrefix + "/";
    for (pugi::xml_node level1 = root.first_child(); level1; level1 = level1.next_sibling()) {
        if (level1.type() != pugi::node_element)
            continue;
        // With context "Lib" and no path prefix, an element B below A is stored under "Lib:A/B".
        const std::string base = prefix + level1.name() + "/";
        for (pugi::xml_node level2 = level1.first_child(); level2; level2 = level2.next_sibling()) {
            if (level2.type() == pugi::node_element)
                childIndex_.emplace(base + level2.name(), level2.children());
        }
    }
}

template <class Map>
typename Map::const_iterator XMLImportResolverCache::find(const Map& map, const std::string& key,
                                                          std::string& lastKey,
                                                          typename Map::const_iterator& lastPosition)
{
    // An empty lastKey means no position is held, so an empty key always takes the search. Adding
    // to a std::map leaves its iterators valid, so a held position survives storeNodeSet.
    if (!lastKey.empty() && lastKey == key)
        return lastPosition;
    const auto position = map.find(key);
    if (position != map.end()) {
        // Misses are not remembered, so a key stored later is found.
        lastKey = key;
        lastPosition = position;
    }
    return position;
}

int XMLImportResolverCache::lookup(const std::string& key)
{
    lastChildKey_.clear();
    lastNodeSetKey_.clear();
    if (find(childIndex_, key, lastChildKey_, lastChildPosition_) != childIndex_.end())
        return ChildIndex;
    if (find(nodeSets_, key, lastNodeSetKey_, lastNodeSetPosition_) != nodeSets_.end())
        return NodeSet;
    return NotFound;
}

XMLImportResolverCache::ChildRange XMLImportResolverCache::children(const std::string& key)
{
    const auto position = find(childIndex_, key, lastChildKey_, lastChildPosition_);
    if (position == childIndex_.end())
        return {pugi::xml_node_iterator(), pugi::xml_node_iterator()};
    return position->second;
}

pugi::xpath_node_set XMLImportResolverCache::nodeSet(const std::string& key)
{
    const auto position = find(nodeSets_, key, lastNodeSetKey_, lastNodeSetPosition_);
    if (position == nodeSets_.end())
        return {};
    return position->second;
}

bool XMLImportResolverCache::storeNodeSet(const std::string& key, const pugi::xpath_node_set& nodes)
{
    return nodeSets_.emplace(key, nodes).second;
}
