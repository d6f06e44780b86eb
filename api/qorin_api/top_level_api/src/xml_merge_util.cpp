/*
 * Merges an override XML tree into a general one, and separately turns elements that carry block
 * attributes into numbered copies. For a merge, mergeAllToDocument pairs the children of both
 * inputs and mergeNodes merges each pair in a scratch document; replaceGeneralNode then descends
 * along the override tree, calling itself again through mergeDeeperChild. For blocks,
 * expandBlockCnt first counts what would be created, then expands from the innermost block
 * outwards through expandBlockElement, which has updateBlockElements fill in the index of each
 * copy. Nesting depth and node count are checked before either job changes anything.
 */
#include "qorin_api/top_level_api/src/xml_merge_util.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/src/xml_support.h"
#include "qorin_api/top_level_api/src/xml_trace.h"
#include "uni/api_support/conversion.h"
#include "xml_wrapper/xpugi_document.h"
#include "xml_wrapper/xpugi_nesting.h"
#include "xml_wrapper/xpugi_traversal.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr const char* kMergedMarker = "__merged";

// More copies than any board has channels by far; a larger count is a broken document.
constexpr int32_t kMaxBlockCount = 65536;

// A copy's name is cut to this length.
constexpr size_t kMaxBlockName = 255;

// One matching key is enough; the keys need not all agree.
bool hasIdentifyingMatch(const pugi::xml_node& general, const AttribList& keys)
{
    for (const auto& [name, value] : keys) {
        const pugi::xml_attribute attribute = general.attribute(name.c_str());
        // A missing attribute reads as an empty string in pugixml, so without the first test a key
        // with an empty value would match an element that lacks the attribute.
        if (attribute && value == attribute.value())
            return true;
    }
    return false;
}

// The handles are gathered up front, so that pairing by position still holds while children of the
// parent are being replaced.
std::vector<pugi::xml_node> childrenNamed(const pugi::xml_node& parent, const char* name)
{
    std::vector<pugi::xml_node> found;
    for (const pugi::xml_node child : parent.children(name))
        if (child.type() == pugi::node_element)
            found.push_back(child);
    return found;
}

using TraceScope = uni::log::TraceScopeBase;

} // namespace

// With depthChecked true the caller has already measured the override tree. The recursion passes
// true, since measuring again at each level would walk the same subtrees over and over.
static void replaceGeneralNode(pugi::xml_node& pResultNode, const pugi::xml_node& pOverrideNode, bool depthChecked);

namespace {

// Steps of replaceGeneralNode: their messages carry its trace scope.
void mergeLeafOnlyChild(pugi::xml_node& result, const pugi::xml_node& child, TraceScope& qorinTraceScope)
{
    QORIN_LOG_DEBUG("Found a Target Node with Leafs only");
    const AttribList keys = getKeyAttribList(child);
    const pugi::xml_node target = findNamedChild(result, child.name(), keys);
    bool placed = true;
    // Three cases: without a counterpart the child is appended whole, a counterpart with leaves
    // only is replaced whole, and one with deeper children keeps them and has the child's content
    // copied in.
    if (!target) {
        placed = static_cast<bool>(result.append_copy(child));
    } else if (HasNodeOnlyLeafs(target)) {
        QORIN_LOG_DEBUG(" Target has only Leafes - so simply replace it");
        placed = static_cast<bool>(xpugi::replaceChild(result, child, target));
    } else {
        QORIN_LOG_DEBUG(" Target has childs other than Leafes - copy elements in");
        placed = ReplaceOrAddChilds(target, child) == 0;
    }
    if (!placed)
        QORIN_LOG_ERROR("Replacing of Node has failed const char* p1.name() = '{}' (0x{:x}),", child.name(),
                        tracedAddress(child.name()));
}

void mergeDeeperChild(pugi::xml_node& result, const pugi::xml_node& child, TraceScope& qorinTraceScope)
{
    QORIN_LOG_DEBUG("Did not find a Target Node with Leafs only");
    const AttribList keys = getKeyAttribList(child);
    const std::vector<pugi::xml_node> ours = childrenNamed(result, child.name());
    const std::vector<pugi::xml_node> theirs = childrenNamed(child.parent(), child.name());
    // Without key attributes nothing tells same-named siblings apart, so position decides, but
    // only when both sides hold the same number of them. Two "Port" elements against two pair
    // first with first and second with second; two against three fall through to the lookup by
    // name below.
    if (keys.empty() && ours.size() > 1 && ours.size() == theirs.size()) {
        // Same-named groups pair by position. The marker keeps the group from being merged
        // again when the loop meets its other members.
        for (size_t i = 0; i < ours.size(); ++i) {
            if (ours[i].attribute(kMergedMarker))
                continue;
            pugi::xml_node merged = ours[i];
            replaceGeneralNode(merged, theirs[i], true);
            // When both nodes have leaves only, replaceGeneralNode changes no document and just
            // points merged at the override node. The changed handle is the sign that the
            // replacement in result still has to be made here.
            if (merged != ours[i])
                merged = xpugi::replaceChild(result, theirs[i], ours[i]);
            xpugi::setAttribute(merged, kMergedMarker, "true");
        }
        return;
    }
    pugi::xml_node target = findNamedChild(result, child.name(), keys);
    // A child without a counterpart is appended whole and looked up again, so the merge below then
    // runs against its own copy.
    if (!target) {
        result.append_copy(child);
        target = findNamedChild(result, child.name(), keys);
    }
    if (target)
        replaceGeneralNode(target, child, true);
    else
        QORIN_LOG_ERROR("ZAVUZ");
}

// Anything but "false", in whatever case, counts as set, an empty value included.
bool isFlagSet(const char* value)
{
    return ::strcasecmp(value, "false") != 0;
}

void replaceAll(std::string& text, std::string_view from, const std::string& to)
{
    // The search resumes behind the inserted text, so the loop ends even if the replacement
    // contains the searched text.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool isBlockAttribute(std::string_view name, bool keepRelativeIndex)
{
    return name == "BlockCnt" || name == "BlockStart" || name == "BlockSuffix" ||
           (!keepRelativeIndex && name == "BlockRelativeIndex");
}

// Removing each of many attributes would walk the element's attributes once for each.
void keepOtherAttributes(pugi::xml_node element, bool keepRelativeIndex)
{
    // Names and values are copied into strings because remove_attributes frees the storage they
    // point to. Appending them in turn keeps their order.
    std::vector<std::pair<std::string, std::string>> kept;
    for (const pugi::xml_attribute attribute : element.attributes()) {
        if (!isBlockAttribute(attribute.name(), keepRelativeIndex))
            kept.emplace_back(attribute.name(), attribute.value());
    }
    element.remove_attributes();
    for (const auto& [name, value] : kept)
        element.append_attribute(name.c_str()).set_value(value.c_str());
}

// Every attribute of a block name goes, a repeated one too (a document read from a file may
// repeat an attribute), so that no copy is a block again: the first one of a name is the one a
// block is read by, and a later one left behind would make the copy a block of its own.
void removeBlockAttributes(pugi::xml_node element, bool keepRelativeIndex)
{
    // There are four block names, so a fifth match proves that one is repeated, and the element is
    // then rebuilt by keepOtherAttributes. The handles are collected first because removing an
    // attribute during the loop would invalidate the one that next_attribute is called on.
    std::array<pugi::xml_attribute, 4> found;
    size_t count = 0;
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        if (!isBlockAttribute(attribute.name(), keepRelativeIndex))
            continue;
        if (count == found.size()) {
            keepOtherAttributes(element, keepRelativeIndex);
            return;
        }
        found[count++] = attribute;
    }
    for (size_t i = 0; i < count; ++i)
        element.remove_attribute(found[i]);
}

int32_t blockNumber(const pugi::xml_node& element, const char* name)
{
    int32_t value = 0;
    uni::parseInt32(element.attribute(name).value(), value, 0);
    return value;
}

// An element whose BlockCnt is missing or empty is no block. One with a count of zero is a block,
// and expanding it removes it.
bool isBlock(const pugi::xml_node& node)
{
    return node.type() == pugi::node_element && *node.attribute("BlockCnt").value() != '\0';
}

// Left whole, inner blocks included.
bool isOversizedBlock(const pugi::xml_node& node)
{
    return isBlock(node) && blockNumber(node, "BlockCnt") > kMaxBlockCount;
}

// Sums and products that stop growing once past the budget, so that nothing overflows.
uint64_t cappedSum(uint64_t a, uint64_t b)
{
    return std::min(a + b, kMaxBlockNodes + 1);
}

uint64_t cappedProduct(uint64_t a, uint64_t b)
{
    // Dividing first finds the overflow without causing it. If the cap were 100, a = 3 and b = 34
    // would give 100, as 34 is above 100 / 3 = 33, while b = 33 would give 99.
    return a != 0 && b > (kMaxBlockNodes + 1) / a ? kMaxBlockNodes + 1 : std::min(a * b, kMaxBlockNodes + 1);
}

// The nodes that expanding the blocks of the subtree (the top included) would create, counted
// without changing anything; past kMaxBlockNodes the count stops at kMaxBlockNodes + 1.
uint64_t nodesCreatedByBlocks(const pugi::xml_node& top)
{
    if (isOversizedBlock(top))
        return 0;
    // An explicit stack takes the place of recursion, so a deeply nested document does not use up
    // the call stack.
    struct Level {
        pugi::xml_node node;
        pugi::xml_node next; // the child to count next
        uint64_t size;       // the node and its children counted so far, as expanded
    };
    uint64_t created = 0;
    // What a finished node adds to its parent: nothing when it goes, its copies when it is a block.
    auto expandedSize = [&created](const Level& level) -> uint64_t {
        if (!isBlock(level.node))
            return level.size;
        // An inner block is expanded before the outer one copies it, so its copies count in both.
        // A block of 3 with two leaf children has size 3 and creates 9 nodes; inside a block of 2
        // with no other children the outer size is 1 + 9 = 10, which creates 20 more, 29 in total.
        const int32_t count = blockNumber(level.node, "BlockCnt");
        if (count <= 0)
            return 0;
        const uint64_t copies = cappedProduct(static_cast<uint64_t>(count), level.size);
        created = cappedSum(created, copies);
        return copies;
    };
    std::vector<Level> levels{{top, top.first_child(), 1}};
    while (!levels.empty()) {
        Level& level = levels.back();
        if (const pugi::xml_node child = level.next) {
            // The step to the next sibling comes before push_back, which may move the vector's
            // storage and leave level dangling.
            level.next = child.next_sibling();
            // An oversized block is not expanded, but a block around it still copies it, so it
            // counts with its plain node count.
            if (isOversizedBlock(child))
                level.size = cappedSum(level.size, countNodes(child));
            else
                levels.push_back({child, child.first_child(), 1});
            continue;
        }
        // The size is taken before pop_back destroys the entry that level refers to.
        const uint64_t size = expandedSize(level);
        levels.pop_back();
        if (!levels.empty())
            levels.back().size = cappedSum(levels.back().size, size);
    }
    return created;
}

// Inner blocks are expanded before the block that holds them copies them: the walk visits a
// node after everything below it, and does not enter oversized blocks.
pugi::xml_node firstToExpand(pugi::xml_node node)
{
    // Goes down along first children to the node with nothing left to expand below it. An
    // oversized block is returned itself, so its content is not reached.
    while (node && !isOversizedBlock(node) && node.first_child())
        node = node.first_child();
    return node;
}

void expandBlocksBelow(const pugi::xml_node& top)
{
    pugi::xml_node node = firstToExpand(top.first_child());
    while (node && node != top) {
        // Sibling and parent are read first because expanding a block removes the node. The copies
        // are inserted before it, so the walk, which goes on at the old sibling, does not visit
        // them. Without a sibling the parent is next, its children being done by then.
        const pugi::xml_node sibling = node.next_sibling();
        const pugi::xml_node parent = node.parent();
        pugi::xml_node position = node;
        expandBlockElement(position);
        node = sibling ? firstToExpand(sibling) : parent;
    }
}

// The merge recurses once per level of the override tree, so this limit also bounds the use of the
// call stack.
bool withinMergeDepth(const pugi::xml_node& node, TraceScope& qorinTraceScope)
{
    if (xpugi::levelsBelow(node, kMaxMergeDepth) <= kMaxMergeDepth)
        return true;
    QORIN_LOG_ERROR("{} is nested deeper than {} levels: merge refused", node.name(), kMaxMergeDepth);
    return false;
}

} // namespace

// Answers an empty pointer when either tree is nested too deeply. Otherwise the result holds the
// general elements in their order, merged with their partners, followed by the sub-type elements
// that found none.
std::shared_ptr<pugi::xml_document> mergeAllToDocument(xpugi::xml_element pGeneralNode,
                                                       xpugi::xml_element pSubTypeNode)
{
    QORIN_TRACE_SCOPE(3, " xpugi::xml_element pGeneralNode = {}, xpugi::xml_element pSubTypeNode = {},",
                      TracedNode{pGeneralNode}, TracedNode{pSubTypeNode});
    if (!withinMergeDepth(pGeneralNode, qorinTraceScope) || !withinMergeDepth(pSubTypeNode, qorinTraceScope))
        return {};
    auto document = xpugi::newDocument();
    std::vector<std::pair<pugi::xml_node, pugi::xml_node>> pairs;
    for (const pugi::xml_node general : pGeneralNode.children())
        if (general.type() == pugi::node_element)
            pairs.emplace_back(general, pugi::xml_node());
    for (const pugi::xml_node subType : pSubTypeNode.children()) {
        if (subType.type() != pugi::node_element)
            continue;
        const AttribList keys = getKeyAttribList(subType);
        bool paired = false;
        for (auto& [general, partner] : pairs) {
            // Pairs added for unmatched sub-type elements have no general node and are passed
            // over, so two sub-type elements are not paired with each other.
            if (!general || std::strcmp(general.name(), subType.name()) != 0)
                continue;
            // With equal names, a general element without attributes or a sub-type element without
            // keys pairs at once; otherwise one key value has to agree. The first general element
            // that qualifies is taken.
            if (!general.first_attribute() || keys.empty() || hasIdentifyingMatch(general, keys)) {
                partner = subType;
                paired = true;
                break;
            }
        }
        if (!paired)
            pairs.emplace_back(pugi::xml_node(), subType);
    }
    const pugi::xml_node properties = document->append_child("Properties");
    for (const auto& [general, subType] : pairs)
        mergeNodes(general, subType, properties);
    return document;
}

void mergeNodes(xpugi::xml_element pBaseNode, xpugi::xml_element pOverrideNode, pugi::xml_node target)
{
    QORIN_TRACE_SCOPE(4, " xpugi::xml_element pBaseNode = {}, xpugi::xml_element pOverrideNode = {},",
                      TracedNode{pBaseNode}, TracedNode{pOverrideNode});
    if (!pBaseNode && !pOverrideNode) {
        QORIN_LOG_ERROR("Neither Base nor OverrideNode given");
        pugi::xml_node none;
        // Called with an empty result node, this only logs its own error; target stays as it was.
        replaceGeneralNode(none, pOverrideNode);
        return;
    }
    if (!withinMergeDepth(pBaseNode, qorinTraceScope) || !withinMergeDepth(pOverrideNode, qorinTraceScope))
        return;
    if (!pOverrideNode) {
        target.append_copy(pBaseNode);
        return;
    }
    if (!pBaseNode) {
        target.append_copy(pOverrideNode);
        return;
    }
    // The merge works on a copy, so the base node's document is not changed.
    pugi::xml_document scratch;
    pugi::xml_node merged = scratch.append_copy(pBaseNode);
    replaceGeneralNode(merged, pOverrideNode, true);
    // When both nodes have leaves only, merged now names the override node itself and not a node
    // in scratch. Copying through the handle gives the right content either way.
    target.append_copy(merged);
}

void replaceGeneralNode(pugi::xml_node& pResultNode, const pugi::xml_node& pOverrideNode)
{
    replaceGeneralNode(pResultNode, pOverrideNode, false);
}

static void replaceGeneralNode(pugi::xml_node& pResultNode, const pugi::xml_node& pOverrideNode, bool depthChecked)
{
    QORIN_TRACE_SCOPE(4, " pugi::xml_node pResultNode = {}, pugi::xml_node pOverrideNode = {},",
                      TracedNode{pResultNode}, TracedNode{pOverrideNode});
    if (!pResultNode || !pOverrideNode) {
        QORIN_LOG_ERROR("pResultNode == NULL || pOverrideNode == NULL");
        return;
    }
    // Only the override tree is measured, since the recursion follows its children and not those
    // of the result.
    if (!depthChecked && !withinMergeDepth(pOverrideNode, qorinTraceScope))
        return;
    if (HasNodeOnlyLeafs(pOverrideNode)) {
        QORIN_LOG_DEBUG("Override Node is a Leaf by itself  const char* pOverrideNode.name() = '{}' (0x{:x}),",
                        pOverrideNode.name(), tracedAddress(pOverrideNode.name()));
        if (HasNodeOnlyLeafs(pResultNode)) {
            QORIN_LOG_DEBUG(" Target has only Leafes - so simply replace it");
            // Only the caller's handle changes here; the result's document keeps its old node. A
            // caller has to compare or copy the handle afterwards, as mergeDeeperChild and
            // mergeNodes do.
            pResultNode = pOverrideNode;
        } else {
            QORIN_LOG_DEBUG(" Target has childs other than Leafes - copy elements in");
            if (ReplaceOrAddChilds(pResultNode, pOverrideNode) != 0)
                QORIN_LOG_ERROR("Replacing of Node has failed const char* pOverrideNode.name() = '{}' (0x{:x}),",
                                pOverrideNode.name(), tracedAddress(pOverrideNode.name()));
        }
        return;
    }
    for (const pugi::xml_node child : pOverrideNode.children()) {
        if (child.type() != pugi::node_element)
            continue;
        if (HasNodeOnlyLeafs(child))
            mergeLeafOnlyChild(pResultNode, child, qorinTraceScope);
        else
            mergeDeeperChild(pResultNode, child, qorinTraceScope);
    }
}

// False means that the node budget would be exceeded and the document is unchanged. After an
// expansion pNode names the last copy, or the parent when the count left no copies, because the
// original element is gone.
bool expandBlockCnt(pugi::xml_node& pNode)
{
    QORIN_TRACE_SCOPE(3, " pugi::xml_node pNode = {},", TracedNode{pNode});
    if (!pNode)
        return true;
    // Counting first makes the expansion all or nothing; stopping halfway would leave some blocks
    // expanded and others not.
    if (nodesCreatedByBlocks(pNode) > kMaxBlockNodes) {
        QORIN_LOG_ERROR("Blocks below {} would create more than {} nodes: nothing expanded", pNode.name(),
                        kMaxBlockNodes);
        return false;
    }
    // An oversized block keeps its inner blocks too. The call below then logs the error and leaves
    // the element.
    if (!isOversizedBlock(pNode))
        expandBlocksBelow(pNode);
    expandBlockElement(pNode);
    return true;
}

void expandBlockElement(pugi::xml_node& position)
{
    pugi::xml_node block = position;
    if (!isBlock(block))
        return;
    const int32_t count = blockNumber(block, "BlockCnt");
    if (count > kMaxBlockCount) {
        QORIN_LOG_ERROR("BlockCnt {} of {} is above {}: block not expanded", count, block.name(), kMaxBlockCount);
        return;
    }
    // Held in 64 bits because start + count may pass the 32-bit range, as with a start of
    // 2147483647 and a count of 2.
    const int64_t start = blockNumber(block, "BlockStart");
    // Has to come before the copying, or each copy would be a block again. BlockRelativeIndex
    // stays until updateBlockElements strips it from the copies.
    removeBlockAttributes(block, true);
    pugi::xml_node parent = block.parent();
    pugi::xml_node last;
    const std::string name = block.name();
    // Inserting before the block keeps the copies in ascending order. "Port" with BlockStart 5 and
    // BlockCnt 3 becomes Port5, Port6 and Port7, with relative indices 0, 1 and 2. A count of zero
    // or less makes no copy.
    for (int64_t index = start; index < start + count; ++index) {
        pugi::xml_node copy = parent.insert_copy_before(block, block);
        if (!copy)
            break;
        copy.set_name((name + std::to_string(index)).substr(0, kMaxBlockName).c_str());
        updateBlockElements(copy, BlockInfo{start, index});
        last = copy;
    }
    // The block is both the source and the insertion point of the copies, so it can go only after
    // the loop.
    parent.remove_child(block);
    position = last ? last : parent;
}

// Placeholders of an inner block already hold that block's own index when the outer block is
// copied, because expandBlockCnt works from the inside out.
void updateBlockElements(pugi::xml_node copy, const BlockInfo& info)
{
    const std::string index = std::to_string(info.index);
    const std::string relative = std::to_string(info.index - info.start);
    xpugi::Traversal::special::TreeWalker walker(
        xpugi::Traversal::MaskElement,
        [&](pugi::xml_node& element) {
            bool suffix = false;
            bool relativeSuffix = false;
            for (pugi::xml_attribute attribute : element.attributes()) {
                // The quick search spares values without a placeholder the string copy and the
                // write back.
                if (std::strstr(attribute.value(), "[Block") != nullptr) {
                    std::string value = attribute.value();
                    replaceAll(value, "[BlockIndex]", index);
                    replaceAll(value, "[BlockRelativeIndex]", relative);
                    attribute.set_value(value.c_str());
                }
                // The flags are found by part of the name, so an attribute that merely contains
                // "BlockSuffix" counts too. If several match, the last one decides.
                const std::string_view name = attribute.name();
                if (name.find("BlockSuffix") != std::string_view::npos)
                    suffix = isFlagSet(attribute.value());
                if (name.find("BlockRelativeIndex") != std::string_view::npos)
                    relativeSuffix = isFlagSet(attribute.value());
            }
            // With start 5 and index 7, an element "Pin" with BlockSuffix set becomes "Pin7", or
            // "Pin2" if BlockRelativeIndex is set as well. BlockRelativeIndex alone renames
            // nothing.
            if (suffix)
                element.set_name((std::string(element.name()) + (relativeSuffix ? relative : index)).c_str());
            // Reaches the text directly inside this element. Child elements have an empty value in
            // pugixml and are skipped here; their own text is handled when the walk visits them.
            for (pugi::xml_node child : element.children()) {
                if (std::strstr(child.value(), "$Block") == nullptr)
                    continue;
                std::string text = child.value();
                replaceAll(text, "$BlockIndex", index);
                replaceAll(text, "$BlockRelativeIndex", relative);
                child.set_value(text.c_str());
            }
            // Comes last because the loop above still reads the suffix flags from these
            // attributes.
            removeBlockAttributes(element, false);
        },
        {});
    xpugi::Traversal::special::traverse(copy, walker);
}
