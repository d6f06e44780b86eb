/*
 * Turns the manager's stream texts into a base and a self-calibration document and composes them
 * back. Self-calibration data sits in two places, as "SelfCal" children of the root and as
 * "BoardInfo/SelfCal", and the merges decide on each place separately. Version 1 splits one stream
 * apart on reading and, on composing, fills only the places the base leaves empty. Version 2 reads
 * two streams and lets the self-calibration document win both ways. Documents must be read or set
 * before composeStream, which changes the manager's streams but not the held documents.
 */
#include "qorin_api/top_level_api/e2prom/e2prom_xml_data_proc.h"

#include "xml_wrapper/xpugi.h"

#include <cstring>
#include <vector>

namespace e2prom_xml_proc_detail {

constexpr char kSelfCal[] = "SelfCal";
constexpr char kBoardInfo[] = "BoardInfo";
constexpr char kBoardInfoSelfCal[] = "BoardInfo/SelfCal";

// An empty node gives an empty node, so callers can pass a missing root straight in and test only
// the result.
pugi::xml_node firstBelow(const pugi::xml_node& node, const char* xpath)
{
    return node ? xpugi::selectNode(node, xpath).node() : pugi::xml_node();
}

// The matches are gathered into a vector before anything is changed, so the callers can remove
// these nodes from the root while they walk the list.
std::vector<pugi::xml_node> selfCalChildren(const pugi::xml_node& root)
{
    std::vector<pugi::xml_node> nodes;
    if (!root)
        return nodes;
    for (const pugi::xpath_node& found : xpugi::selectNodes(root, kSelfCal))
        nodes.push_back(found.node());
    return nodes;
}

// Folds a null document and one without root element into the same empty node, which the helpers
// above treat as holding nothing.
pugi::xml_node rootOf(const xpugi::DocumentPtr& document)
{
    return document ? document->document_element() : pugi::xml_node();
}

// The children of the self-calibration document's "BoardInfo" into the merged one's.
void mergeBoardInfo(const pugi::xml_node& mergedRoot, const pugi::xml_node& selfCalRoot)
{
    const pugi::xml_node target = firstBelow(mergedRoot, kBoardInfo);
    const pugi::xml_node source = firstBelow(selfCalRoot, kBoardInfo);
    // A base without "BoardInfo" gets none created: the self-calibration document's children are
    // then left out.
    if (target && source)
        xpugi::copyChildren(target, source, true);
}

void mergeSelfCal(const pugi::xml_node& mergedRoot, const pugi::xml_node& selfCalRoot)
{
    for (const pugi::xml_node& node : selfCalChildren(selfCalRoot))
        xpugi::copyNode(mergedRoot, node, true);
}

// Moves the root's "SelfCal" children below selfCalRoot; false when a copy fails.
bool moveSelfCalChildren(const std::vector<pugi::xml_node>& nodes, pugi::xml_node root, pugi::xml_node selfCalRoot)
{
    for (const pugi::xml_node& node : nodes) {
        // Copy first, remove after: a node whose copy fails is still in the root. If the second of
        // three fails, the first has already moved and the other two remain.
        if (!xpugi::copyNode(selfCalRoot, node, true))
            return false;
        root.remove_child(node);
    }
    return true;
}

// Moves "BoardInfo/SelfCal" into a "BoardInfo" element of selfCalRoot's own; true when there
// is none.
bool moveNestedSelfCal(pugi::xml_node root, pugi::xml_node selfCalRoot)
{
    pugi::xml_node nested = firstBelow(root, kBoardInfoSelfCal);
    if (!nested)
        return true;
    pugi::xml_node boardInfo = selfCalRoot.append_child(kBoardInfo);
    if (!boardInfo || !xpugi::copyNode(boardInfo, nested, true))
        return false;
    // Only the nested element goes; "BoardInfo" itself stays in the base, even if empty, and is
    // where mergeBoardInfo later puts the data back.
    nested.parent().remove_child(nested);
    return true;
}

// Self-calibration data the base still holds is never replaced: each of the two places is
// filled from the self-calibration document only while the base has nothing there.
void mergeMissingSelfCal(const pugi::xml_node& root, const pugi::xml_node& selfCalRoot)
{
    // The two places are tested independently. A base with its own root "SelfCal" but no
    // "BoardInfo/SelfCal" still takes the children of the other document's "BoardInfo", and those
    // are all its children, not just "SelfCal".
    if (!firstBelow(root, kBoardInfoSelfCal))
        mergeBoardInfo(root, selfCalRoot);
    if (!firstBelow(root, kSelfCal))
        mergeSelfCal(root, selfCalRoot);
}

// The base's self-calibration data the self-calibration document's stands in for, in each of the
// two places where it holds some; where it holds none the base keeps its own, so that a document
// whose "BoardInfo/SelfCal" stays in its base part (one without "SelfCal" children of its root)
// reads back from the image as it was written.
struct Replaced {
    pugi::xml_node nested;     // the base's "BoardInfo/SelfCal", or none
    bool rootSelfCal = false; // the base root's "SelfCal" children
};

Replaced replacedBy(const pugi::xml_node& root, const pugi::xml_node& selfCalRoot)
{
    // What the self-calibration document holds decides, not what the base holds. With an empty
    // selfCalRoot nothing is replaced and the base is copied whole.
    return {firstBelow(selfCalRoot, kBoardInfoSelfCal) ? firstBelow(root, kBoardInfoSelfCal) : pugi::xml_node(),
            static_cast<bool>(firstBelow(selfCalRoot, kSelfCal))};
}

// The base document into the empty `merged` without what is replaced, which is never copied: a
// self-calibration part is most of a large document.
void copyWithoutReplaced(pugi::xml_document& merged, const pugi::xml_document& base, const Replaced& replaced)
{
    const pugi::xml_node root = base.document_element();
    // Walks the document's top level rather than just the root element, so that comments or other
    // nodes beside the root are kept.
    for (pugi::xml_node top = base.first_child(); top; top = top.next_sibling()) {
        if (top != root) {
            merged.append_copy(top);
            continue;
        }
        // Copies the element with its attributes but without children; the loop below adds those
        // that stay.
        pugi::xml_node mergedRoot = xpugi::copyNode(merged, root, false);
        for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
            // Matches elements directly below the root only. A root with A, SelfCal and BoardInfo
            // (Serial, SelfCal), replaced in both places, comes out as A and BoardInfo (Serial).
            if (replaced.rootSelfCal && child.type() == pugi::node_element && std::strcmp(child.name(), kSelfCal) == 0)
                continue;
            // Without a nested element to replace, parent() is an empty node that equals no child,
            // so "BoardInfo" takes the whole-copy path like the others.
            if (child != replaced.nested.parent()) {
                mergedRoot.append_copy(child);
                continue;
            }
            pugi::xml_node boardInfo = xpugi::copyNode(mergedRoot, child, false);
            for (pugi::xml_node part = child.first_child(); part; part = part.next_sibling())
                if (part != replaced.nested)
                    boardInfo.append_copy(part);
        }
    }
}

xpugi::DocumentPtr parse(const std::string& text)
{
    bool ok = false;
    auto document = xpugi::parseDocument(text, ok);
    // The flag decides: a document from a failed parse is dropped and the caller sees null.
    return ok ? document : nullptr;
}

} // namespace e2prom_xml_proc_detail

namespace xml_parts = e2prom_xml_proc_detail;

bool E2PromXMLDataProcCommon::bindManager(std::shared_ptr<IfE2PromMgr> manager)
{
    if (manager_)
        return false;
    manager_ = std::move(manager);
    return true;
}

std::string e2promStreamText(const pugi::xml_document& document)
{
    return xpugi::toString(static_cast<const pugi::xml_node&>(document), false);
}

bool E2PromXMLDataProcBase_V1::split(pugi::xml_document& document)
{
    // A self-calibration document already held, whether split off or set by a caller, is not
    // overwritten.
    if (selfCal_)
        return false;
    pugi::xml_node root = document.document_element();
    if (!root)
        return false;
    auto selfCal = xpugi::newDocument();
    pugi::xml_node selfCalRoot = xpugi::copyNode(*selfCal, root, false);
    const std::vector<pugi::xml_node> nodes = xml_parts::selfCalChildren(root);
    // selfCal_ stays null on this path although the result is true, so composeStream refuses until
    // setSelfCalDocument has supplied a document.
    if (nodes.empty())
        return true; // nothing to split: "BoardInfo/SelfCal" stays in the base document
    if (!selfCalRoot || !xml_parts::moveSelfCalChildren(nodes, root, selfCalRoot) ||
        !xml_parts::moveNestedSelfCal(root, selfCalRoot))
        return false;
    selfCal_ = std::move(selfCal);
    return true;
}

bool CopySelfCalNode(const pugi::xml_document& source, pugi::xml_document& base, pugi::xml_document& selfcal)
{
    if (!source.document_element())
        return false;
    base.reset(source);
    pugi::xml_node root = base.document_element();
    // The split-off part is built in a local document and handed to selfcal only at the end.
    pugi::xml_document split;
    pugi::xml_node splitRoot = xpugi::copyNode(split, root, false);
    const std::vector<pugi::xml_node> nodes = xml_parts::selfCalChildren(root);
    if (nodes.empty()) {
        // Nothing to split: "BoardInfo/SelfCal" stays where it is.
        selfcal.reset(split);
        return true;
    }
    if (!splitRoot || !xml_parts::moveSelfCalChildren(nodes, root, splitRoot)) {
        base.reset();
        selfcal.reset();
        return false;
    }
    if (!xml_parts::moveNestedSelfCal(root, splitRoot))
        return false;
    selfcal.reset(split);
    return true;
}

bool splitSelfCalFromBase(const xpugi::DocumentPtr& document, const xpugi::DocumentPtr& selfcal)
{
    if (!document || !selfcal)
        return false;
    pugi::xml_node root = document->document_element();
    if (!root)
        return false;
    // Cleared before the document is searched, so the two arguments must be different documents;
    // otherwise the root just read would be gone.
    selfcal->reset();
    const pugi::xml_node selfCalRoot = xpugi::copyNode(*selfcal, root, false);
    const std::vector<pugi::xml_node> nodes = xml_parts::selfCalChildren(root);
    if (nodes.empty()) {
        // Without them "BoardInfo/SelfCal" is not looked at: the caller resets to defaults.
        selfcal->reset();
        return true;
    }
    if (!selfCalRoot || !xml_parts::moveSelfCalChildren(nodes, root, selfCalRoot) ||
        !xml_parts::moveNestedSelfCal(root, selfCalRoot)) {
        selfcal->reset();
        return false;
    }
    return true;
}

xpugi::DocumentPtr mergeSelfCalOverBase(const xpugi::DocumentPtr& base, const xpugi::DocumentPtr& selfcal)
{
    const pugi::xml_node root = xml_parts::rootOf(base);
    if (!root)
        return nullptr;
    const pugi::xml_node selfCalRoot = xml_parts::rootOf(selfcal);
    xpugi::DocumentPtr merged = xpugi::newDocument();
    // Places the self-calibration document fills are left out here, which is why both merges below
    // can run without testing the base. If base has "SelfCal" a and "BoardInfo/SelfCal" b, and
    // selfcal only a root "SelfCal" c, the result holds c and b. A null selfcal gives a plain copy
    // of base.
    xml_parts::copyWithoutReplaced(*merged, *base, xml_parts::replacedBy(root, selfCalRoot));
    xml_parts::mergeBoardInfo(merged->document_element(), selfCalRoot);
    xml_parts::mergeSelfCal(merged->document_element(), selfCalRoot);
    return merged;
}

bool holdsSelfCalPart(const pugi::xml_document& document)
{
    const pugi::xml_node root = document.document_element();
    return xml_parts::firstBelow(root, xml_parts::kSelfCal) || xml_parts::firstBelow(root, xml_parts::kBoardInfoSelfCal);
}

bool mergeAddsSelfCal(const pugi::xml_document& base, const pugi::xml_document& selfcal)
{
    const pugi::xml_node root = base.document_element();
    const pugi::xml_node selfCalRoot = selfcal.document_element();
    if (!root || !selfCalRoot)
        return false;
    const pugi::xml_node boardInfo = xml_parts::firstBelow(selfCalRoot, xml_parts::kBoardInfo);
    // Follows the conditions of mergeMissingSelfCal and mergeBoardInfo, so a change there belongs
    // here too. The base needs a "BoardInfo" to receive anything, and an empty "BoardInfo" in
    // selfcal has nothing to give.
    const bool nested = !xml_parts::firstBelow(root, xml_parts::kBoardInfoSelfCal) &&
                        xml_parts::firstBelow(root, xml_parts::kBoardInfo) && boardInfo.first_child();
    return nested || (!xml_parts::firstBelow(root, xml_parts::kSelfCal) &&
                      xml_parts::firstBelow(selfCalRoot, xml_parts::kSelfCal));
}

bool mergeSelfCalIntoBase(xpugi::DocumentPtr& base, const xpugi::DocumentPtr& selfcal)
{
    const pugi::xml_node selfCalRoot = xml_parts::rootOf(selfcal);
    if (!xml_parts::rootOf(base) || !selfCalRoot)
        return false;
    // The merge works on a clone and then repoints base. Other holders of the former document keep
    // seeing it unmerged.
    xpugi::DocumentPtr merged = xpugi::cloneDocument(base);
    xml_parts::mergeMissingSelfCal(merged->document_element(), selfCalRoot);
    base = std::move(merged);
    return true;
}

bool E2PromXMLDataProcBase_V1::readDocuments()
{
    if (!manager_ || manager_->getXmlStreamCount() != 1)
        return false;
    auto document = xml_parts::parse(manager_->getXmlStream(0));
    if (!document || !split(*document))
        return false;
    // Stored only after the split, so a text that does not parse or split leaves base_ as it was.
    base_ = std::move(document);
    return true;
}

xpugi::DocumentPtr E2PromXMLDataProcCommon::cloneOfBase() const
{
    return xml_parts::rootOf(base_) ? xpugi::cloneDocument(base_) : nullptr;
}

xpugi::DocumentPtr E2PromXMLDataProcBase_V1::merge() const
{
    auto merged = cloneOfBase();
    if (!merged)
        return nullptr;
    // After a read that split the stream, both places are empty in the base, so the data goes back
    // in. A base set with its own self-calibration data keeps that instead.
    xml_parts::mergeMissingSelfCal(merged->document_element(), xml_parts::rootOf(selfCal_));
    return merged;
}

bool E2PromXMLDataProcBase_V1::composeStream(size_t index)
{
    if (!manager_ || !base_ || !selfCal_ || index != 0)
        return false;
    const auto merged = merge();
    if (!merged)
        return false;
    // The text is ready before anything is erased, so a failed merge leaves the manager's streams
    // untouched.
    const std::string text = e2promStreamText(*merged);
    manager_->eraseXmlStream(0);
    manager_->eraseRawStream(0);
    return manager_->setXmlStream(0, text);
}

bool E2PromXMLDataProcBase_V2::readDocuments()
{
    if (!manager_ || manager_->getXmlStreamCount() != 2)
        return false;
    auto base = xml_parts::parse(manager_->getXmlStream(0));
    if (!base || !base->document_element())
        return false;
    base_ = std::move(base);
    // An empty document is set before stream 1 is parsed: if that parse fails, the call answers
    // false but the base and an empty self-calibration document remain held.
    selfCal_ = xpugi::newDocument();
    bool ok = false;
    auto selfCal = xpugi::parseDocument(manager_->getXmlStream(1), ok);
    if (!ok)
        return false;
    selfCal_ = std::move(selfCal);
    // merge() works on the two members, so both have to be assigned before this call.
    auto merged = merge();
    if (!merged)
        return false;
    // Unlike version 1, the base then carries the current self-calibration data itself. Composing
    // merges once more without doubling the root's "SelfCal" children, since the old ones are left
    // out and copied in afresh.
    base_ = std::move(merged);
    return true;
}

xpugi::DocumentPtr E2PromXMLDataProcBase_V2::merge() const
{
    return mergeSelfCalOverBase(base_, selfCal_);
}

bool E2PromXMLDataProcBase_V2::composeStream(size_t index)
{
    if (!manager_ || !base_ || !selfCal_ || index > 1)
        return false;
    manager_->eraseXmlStream(index);
    manager_->eraseRawStream(index);
    // Stream 1 takes the self-calibration document alone, while stream 0 carries its data merged
    // into the base. After a change to that data both indexes have to be composed, or the two
    // streams disagree.
    if (index == 1)
        return manager_->setXmlStream(1, e2promStreamText(*selfCal_));
    const auto merged = merge();
    return merged && manager_->setXmlStream(0, e2promStreamText(*merged));
}
