#include "qorin_api/top_level_api/src/xpath_order_count.h"

#include "qorin_api/top_level_api/src/xpath_document_size.h"
#include "qorin_api/top_level_api/src/xpath_order_sort.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

namespace xpath_order_count {

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
constexpr size_t kSaturated = std::numeric_limits<size_t>::max();

// The count's own steps: a look into its table of nodes (a hash, a probe of memory that may miss
// the cache), a node or an attribute passed on a walk, and the bookkeeping of each comparison.
constexpr size_t kLookupWork = 4;
constexpr size_t kPassWork = 1;
constexpr size_t kOwnComparisonWork = 2;

// Nodes and attributes by their address: open addressing, grown by half its load.
class AddressIndex {
public:
    uint32_t find(const void* key) const
    {
        if (keys_.empty())
            return kNone;
        for (size_t slot = slotOf(key);; slot = (slot + 1) & mask()) {
            if (keys_[slot] == key)
                return values_[slot];
            if (keys_[slot] == nullptr)
                return kNone;
        }
    }

    void insert(const void* key, uint32_t value)
    {
        if (2 * (used_ + 1) > keys_.size())
            grow();
        size_t slot = slotOf(key);
        while (keys_[slot] != nullptr && keys_[slot] != key)
            slot = (slot + 1) & mask();
        if (keys_[slot] == nullptr)
            ++used_;
        keys_[slot] = key;
        values_[slot] = value;
    }

private:
    size_t mask() const { return keys_.size() - 1; }
    size_t slotOf(const void* key) const
    {
        const uint64_t bits = reinterpret_cast<uintptr_t>(key);
        return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ULL) >> 32U) & mask();
    }
    void grow()
    {
        std::vector<const void*> keys(std::max<size_t>(64, 2 * keys_.size()), nullptr);
        std::vector<uint32_t> values(keys.size());
        keys.swap(keys_);
        values.swap(values_);
        used_ = 0;
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] != nullptr)
                insert(keys[i], values[i]);
    }

    std::vector<const void*> keys_;
    std::vector<uint32_t> values_;
    size_t used_ = 0;
};

struct Exhausted {};

// The nodes of the set and those they lie in, each with its parent, a jump pointer (Myers' skew
// binary ones: from any node an ancestor of any depth, or the children of the node where two
// paths of equal depth meet, is reached in a number of steps logarithmic in the depth), its depth,
// its place among its parent's children (of every kind, as pugixml walks them) and how many
// children and attributes it has where those count.
class Tree {
public:
    // The node's entry, made with those of the nodes it lies in that the tree lacks.
    uint32_t add(const pugi::xml_node& node)
    {
        chain_.clear();
        uint32_t top = kNone;
        for (pugi::xml_node at = node; at; at = at.parent()) {
            own_ += kLookupWork;
            if (const uint32_t known = index_.find(at.internal_object()); known != kNone) {
                top = known;
                break;
            }
            chain_.push_back(at);
        }
        for (auto it = chain_.rbegin(); it != chain_.rend(); ++it)
            top = append(*it, top);
        return top;
    }

    // Each parent's children walked once, for the place of those in the tree.
    void placeChildren()
    {
        for (uint32_t id = 0; id < nodes_.size(); ++id) {
            if (!hasChildren_[id])
                continue;
            uint32_t place = 0;
            for (pugi::xml_node child = nodes_[id].first_child(); child; child = child.next_sibling(), ++place) {
                own_ += kPassWork + kLookupWork;
                if (const uint32_t known = index_.find(child.internal_object()); known != kNone)
                    links_[known].place = place;
            }
            links_[id].children = place;
        }
    }

    // The attributes of the element, each with its place; how many it has.
    uint32_t placeAttributes(uint32_t id, AddressIndex& places)
    {
        uint32_t place = 0;
        for (pugi::xml_attribute attribute = nodes_[id].first_attribute(); attribute;
             attribute = attribute.next_attribute(), ++place) {
            own_ += kPassWork + kLookupWork;
            places.insert(attribute.internal_object(), place);
        }
        return place;
    }

    size_t own() const { return own_; }
    size_t size() const { return nodes_.size(); }

    // Whether l comes before r (distinct nodes), as node_is_before answers, and the turns of its loops.
    bool before(uint32_t l, uint32_t r, size_t& turns, size_t& own) const
    {
        const uint32_t dl = links_[l].depth;
        const uint32_t dr = links_[r].depth;
        if (dl == dr) {
            // Up both at once until their parents are one.
            const auto [cl, cr] = belowMeeting(l, r, own);
            turns = dl - links_[cl].depth + siblingTurns(cl, cr);
            return links_[cl].place < links_[cr].place;
        }
        // Up both until the higher one's path ends, the lower one on to the same depth; one may
        // be the other's ancestor, else up both to where they meet.
        const uint32_t lower = dl < dr ? dl : dr;
        const uint32_t higher = dl < dr ? dr : dl;
        const uint32_t ln = dl > dr ? ancestorAt(l, dr, own) : l;
        const uint32_t rn = dr > dl ? ancestorAt(r, dl, own) : r;
        if (ln == rn) {
            turns = higher + 1;
            return dl < dr;
        }
        const auto [cl, cr] = belowMeeting(ln, rn, own);
        turns = higher + 1 + lower - links_[cl].depth + siblingTurns(cl, cr);
        return links_[cl].place < links_[cr].place;
    }

private:
    uint32_t append(const pugi::xml_node& node, uint32_t parent)
    {
        const auto id = static_cast<uint32_t>(nodes_.size());
        nodes_.push_back(node);
        index_.insert(node.internal_object(), id);
        own_ += kLookupWork;
        hasChildren_.push_back(false);
        if (parent == kNone) {
            links_.push_back({id, id, 0, 0, 0});
            return id;
        }
        hasChildren_[parent] = true;
        const Links& up = links_[parent];
        const Links& jumped = links_[up.jump];
        const uint32_t jump = up.depth - jumped.depth == jumped.depth - links_[jumped.jump].depth ? jumped.jump : parent;
        const uint32_t depth = up.depth + 1;
        links_.push_back({parent, jump, depth, 0, 0});
        return id;
    }

    uint32_t ancestorAt(uint32_t node, uint32_t depth, size_t& own) const
    {
        while (links_[node].depth > depth) {
            const Links& at = links_[node];
            node = links_[at.jump].depth >= depth ? at.jump : at.parent;
            ++own;
        }
        return node;
    }

    // The children of the node where the paths of two distinct nodes of one depth meet.
    std::pair<uint32_t, uint32_t> belowMeeting(uint32_t a, uint32_t b, size_t& own) const
    {
        while (links_[a].parent != links_[b].parent) {
            const Links& up = links_[a];
            const Links& other = links_[b];
            if (up.jump != other.jump) {
                a = up.jump;
                b = other.jump;
            } else {
                a = up.parent;
                b = other.parent;
            }
            ++own;
        }
        return {a, b};
    }

    // node_is_before_sibling: from both at once until one meets the other or the later one's
    // list ends.
    uint32_t siblingTurns(uint32_t a, uint32_t b) const
    {
        const uint32_t first = std::min(links_[a].place, links_[b].place);
        const uint32_t later = std::max(links_[a].place, links_[b].place);
        return std::min(later - first, links_[links_[a].parent].children - later) + 1;
    }

    // A node's links, in one place for a comparison's look.
    struct Links {
        uint32_t parent; // the root's own
        uint32_t jump;
        uint32_t depth;
        uint32_t place;    // among its parent's children
        uint32_t children; // ... it has, where one of them is in the tree
    };

    AddressIndex index_;
    std::vector<pugi::xml_node> nodes_;
    std::vector<pugi::xml_node> chain_;
    std::vector<Links> links_;
    std::vector<bool> hasChildren_;
    size_t own_ = 0;
};

// An entry of the set: the node it is or whose attribute it is, and the attribute's place.
struct Entry {
    uint32_t node;
    uint32_t attribute;
};

// pugixml's comparison of two entries, counted, until the work passes the limit.
class Comparison {
public:
    Comparison(const Tree& tree, const std::vector<Entry>& entries, const std::vector<uint32_t>& attributes,
               size_t work, size_t limit)
        : tree_(tree), entries_(entries), attributes_(attributes), work_(work), limit_(limit)
    {
    }

    bool operator()(uint32_t x, uint32_t y)
    {
        size_t turns = 0;
        size_t own = kOwnComparisonWork;
        bool alongAttributes = false;
        const bool before = compare(entries_[x], entries_[y], turns, alongAttributes, own);
        ++comparisons_;
        turns_ += turns;
        if (alongAttributes)
            attributeTurns_ += turns;
        own_ += own;
        // No count comes near the largest value: the limit stops it first.
        work_ += kOrderComparisonWork + (alongAttributes ? kAttributeTurnWork : 1) * turns + own;
        if (work_ > limit_)
            throw Exhausted {};
        return before;
    }

    size_t work() const { return work_; }
    size_t comparisons() const { return comparisons_; }
    size_t turns() const { return turns_; }
    size_t attributeTurns() const { return attributeTurns_; }
    size_t own() const { return own_; }

private:
    // document_order_comparator, for nodes not parsed in place: an attribute comes after its
    // element, attributes of one element in their order (one comes before itself there, as the
    // loop that looks for the second from the first finds it at once).
    bool compare(const Entry& a, const Entry& b, size_t& turns, bool& alongAttributes, size_t& own) const
    {
        if (a.attribute != kNone && b.attribute != kNone) {
            if (a.node == b.node) {
                alongAttributes = true;
                if (b.attribute >= a.attribute) {
                    turns = b.attribute - a.attribute + 1;
                    return true;
                }
                turns = attributes_[a.node] - a.attribute + 1;
                return false;
            }
        } else if (a.attribute != kNone) {
            if (a.node == b.node)
                return false;
        } else if (b.attribute != kNone) {
            if (a.node == b.node)
                return true;
        }
        if (a.node == b.node)
            return false;
        return tree_.before(a.node, b.node, turns, own);
    }

    const Tree& tree_;
    const std::vector<Entry>& entries_;
    const std::vector<uint32_t>& attributes_;
    size_t work_;
    size_t limit_;
    size_t comparisons_ = 0;
    size_t turns_ = 0;
    size_t attributeTurns_ = 0;
    size_t own_ = 0;
};

} // namespace xpath_order_count

XPathOrderWork countXPathOrderWork(const pugi::xpath_node_set& nodes, size_t limit)
{
    using namespace xpath_order_count;
    XPathOrderWork result;
    const size_t n = nodes.size();
    result.order.resize(n);
    std::iota(result.order.begin(), result.order.end(), 0U);
    // pugixml checks and sorts only a set it does not know in order; one in reverse it reverses.
    if (nodes.type() == pugi::xpath_node_set::type_sorted_reverse)
        std::reverse(result.order.begin(), result.order.end());
    if (nodes.type() != pugi::xpath_node_set::type_unsorted || n < 2)
        return result;
    if (n >= kNone) {
        result = {kSaturated, 0, 0, 0, 0, {}};
        return result;
    }

    Tree tree;
    std::vector<Entry> entries(n);
    bool attributes = false;
    for (size_t i = 0; i < n; ++i) {
        const pugi::xpath_node& entry = nodes[i];
        entries[i] = {tree.add(entry.attribute() ? entry.parent() : entry.node()), entry.attribute() ? 0U : kNone};
        attributes = attributes || entry.attribute();
    }
    tree.placeChildren();
    std::vector<uint32_t> attributeCounts;
    if (attributes) {
        AddressIndex places;
        attributeCounts.assign(tree.size(), 0);
        for (size_t i = 0; i < n; ++i) {
            const uint32_t owner = entries[i].node;
            if (entries[i].attribute != kNone && attributeCounts[owner] == 0)
                attributeCounts[owner] = tree.placeAttributes(owner, places);
        }
        for (size_t i = 0; i < n; ++i)
            if (entries[i].attribute != kNone)
                entries[i].attribute = places.find(nodes[i].attribute().internal_object());
    }

    Comparison less(tree, entries, attributeCounts, tree.own(), limit);
    std::vector<uint32_t>& order = result.order;
    bool stopped = false;
    try {
        if (tree.own() > limit)
            throw Exhausted {};
        const xpath_order_sort::SetOrder found = xpath_order_sort::orderOf(order.data(), order.data() + n, less);
        if (found == xpath_order_sort::SetOrder::reversed)
            std::reverse(order.begin(), order.end());
        else if (found == xpath_order_sort::SetOrder::unsorted)
            xpath_order_sort::quicksort(order.data(), order.data() + n, less);
    } catch (const Exhausted&) {
        stopped = true;
        order.clear();
    }
    result.work = stopped ? kSaturated : less.work();
    result.comparisons = less.comparisons();
    result.turns = less.turns();
    result.attributeTurns = less.attributeTurns();
    result.ownWork = saturatingAdd(tree.own(), less.own());
    return result;
}
