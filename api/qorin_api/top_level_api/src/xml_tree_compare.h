#pragma once

// Leaf-by-leaf comparison and pruning of configuration trees, and writing a result back by
// path. A leaf is a node without children or with one pcdata child.

#include <map>
#include <string>

#include <pugixml.hpp>

struct LeafDifference {
    std::string group;
    std::string name;
    std::string value;

    bool operator==(const LeafDifference&) const = default;
};

// Key: group "/" leaf name, or the leaf name alone for an empty group.
using LeafDifferenceMap = std::map<std::string, LeafDifference>;

bool isLeafNode(const pugi::xml_node& node);
// The trimmed text, except that a "StartCondition" of "Auto" compares as "False".
std::string getCompareValue(const pugi::xml_node& node);
// Equal compare values (exact) and attribute values pairwise in order (ignoring case);
// names take no part.
bool leafNodesEqual(const pugi::xml_node& a, const pugi::xml_node& b);

// Pairs the children of a and b by position and records each leaf of a that differs from its
// partner in b. The group is the leaf parent's name, prefixed by "prefix/" when usePrefix is
// set and the prefix is not empty; with usePrefix and an empty prefix it is the leaf's name.
void collectLeafDifferences(const pugi::xml_node& a, const pugi::xml_node& b, const std::string& prefix,
                            bool usePrefix, LeafDifferenceMap& differences);

// Removes every leaf below the node whose name path and value repeat an earlier leaf.
void pruneDuplicateLeaves(pugi::xml_node node);

// Follows the "/"-separated path, after skipping its first parts, each part found anywhere
// below the previous one (names ignoring case), and sets that node's text. False when a part
// is not found or the path is shorter than the skip count; nothing changes then.
bool setNodeTextByPath(pugi::xml_node root, const std::string& path, size_t skip, const std::string& value);
