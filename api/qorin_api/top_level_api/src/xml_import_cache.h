#pragma once

#include "uni/non_copyable.h"

#include <pugixml.hpp>

#include <map>
#include <string>

// Answers the ImportFrom resolver without XPath where it can: a child index of every
// two-level element path below each registered context, and the node sets already selected
// under a key. Keys are byte strings; the first entry stored for a key stays. Entries point
// into documents owned by others and are valid as long as those nodes exist.
class XMLImportResolverCache : uni::NonCopyable {
public:
    using ChildRange = pugi::xml_object_range<pugi::xml_node_iterator>;

    enum Lookup : int { NotFound = 0, ChildIndex = 1, NodeSet = 2 };

    // Keys "<context>:" (when named) "<pathPrefix>/" (when given) "<level1>/<level2>" for each
    // element grandchild of root, mapped to that element's children.
    void indexContext(const pugi::xml_node& root, const std::string& context, const std::string& pathPrefix);

    // ChildIndex when the child index holds the key, NodeSet when only the node-set cache does.
    int lookup(const std::string& key);
    // Empty when the table lacks the key.
    ChildRange children(const std::string& key);
    pugi::xpath_node_set nodeSet(const std::string& key);
    // False, with nothing changed, when the key is already present.
    bool storeNodeSet(const std::string& key, const pugi::xpath_node_set& nodes);

private:
    using ChildIndexMap = std::map<std::string, ChildRange>;
    using NodeSetMap = std::map<std::string, pugi::xpath_node_set>;

    // The lookup that chooses the table remembers where it found the key, so the fetch that
    // follows needs no second search.
    template <class Map>
    typename Map::const_iterator find(const Map& map, const std::string& key, std::string& lastKey,
                                      typename Map::const_iterator& lastPosition);

    ChildIndexMap childIndex_;
    NodeSetMap nodeSets_;
    std::string lastChildKey_;
    ChildIndexMap::const_iterator lastChildPosition_;
    std::string lastNodeSetKey_;
    NodeSetMap::const_iterator lastNodeSetPosition_;
};
