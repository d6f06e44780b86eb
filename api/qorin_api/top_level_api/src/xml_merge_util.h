#pragma once

// Laying the sub-type part of a board family over its general part, and expanding repeated
// blocks ("BlockCnt") into numbered copies.

#include <cstddef>
#include <cstdint>
#include <memory>

#include <pugixml.hpp>

#include "xml_wrapper/xpugi.h"

// The merge follows the override side one element level at a time on the stack; parts nested
// deeper than this are refused (board documents go about a dozen levels deep).
constexpr size_t kMaxMergeDepth = 256;

// Nodes that one expandBlockCnt may create. The largest board document (32 channels of each
// of eight kinds, a few hundred nodes per channel) expands to well under 200,000.
constexpr uint64_t kMaxBlockNodes = 2'000'000;

// A new document whose root "Properties" holds the general part's elements, each merged with
// its sub-type partner, then the sub-type elements that found no partner. The inputs stay as
// they are. Empty, with an error logged, when either part is nested deeper than kMaxMergeDepth.
std::shared_ptr<pugi::xml_document> mergeAllToDocument(xpugi::xml_element pGeneralNode,
                                                       xpugi::xml_element pSubTypeNode);
// Appends the merge of the pair (either may be empty) to the target as its last child; nothing
// (an error logged) when either is nested deeper than kMaxMergeDepth.
void mergeNodes(xpugi::xml_element pBaseNode, xpugi::xml_element pOverrideNode, pugi::xml_node target);
// Merges the override into the result element in place. When both hold only leaves the
// documents are left alone and the handle is redirected to the override, whose copy the
// caller then puts where the result element stood. An override nested deeper than
// kMaxMergeDepth changes nothing (an error is logged).
void replaceGeneralNode(pugi::xml_node& pResultNode, const pugi::xml_node& pOverrideNode);

// Indices of copies may pass the 32-bit range that "BlockStart" is read in.
struct BlockInfo {
    int64_t start;
    int64_t index;
};

// Replaces every element of the subtree that carries a "BlockCnt" by that many numbered copies,
// inner blocks first. A block is read by the first of a repeated block attribute, and no copy
// keeps any of them, so that a second expansion changes nothing. When the node itself is a
// block, the handle moves to its last copy (to its parent when there is none). False, with the document unchanged and an error logged, when
// the expansion would create more than kMaxBlockNodes nodes.
bool expandBlockCnt(pugi::xml_node& pNode);
// One block, whose inner blocks are expanded already: its copies go before it, then it is
// removed; the position moves to the last copy, or to the parent when there is none. Elements
// without a non-empty "BlockCnt" stay as they are.
void expandBlockElement(pugi::xml_node& position);
// Fills the index placeholders of one copy and of every element below it.
void updateBlockElements(pugi::xml_node copy, const BlockInfo& info);
