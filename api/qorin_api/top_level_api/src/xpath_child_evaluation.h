#pragma once

// Clients' XPath texts compiled and evaluated by pugixml in a child process
// (uni/limited_child.h), a copy of this one that holds the documents as they stand, the very
// nodes the caller would see: this process reads no more of a text than its length. The texts of
// a request from one on are evaluated in one child, in order, each from its node or from the
// first node an earlier one found (xpath_texts.h): a request pays one fork. The child writes
// into an anonymous memory file, which it alone maps, each text's value, or of a node set how
// many nodes it holds and the place of the first in document order (xpath_node_place.h); this
// process reads what the child wrote and no more, so that it reserves for the child no more
// than its answers. The child is ended once it has spent the processor time it was given or
// would map more than kMaxXPathChildBytes; its allocations come from an arena it makes itself
// (xpath_child_arena.h), so it takes no lock another thread may have held.

#include "qorin_api/top_level_api/src/xpath_texts.h"

#include <chrono>
#include <cstddef>
#include <span>
#include <string>

// What a child may map at once for its evaluations. A quarter second of evaluation grows
// pugixml's node sets by some 200 to 250 MB here (0.8 to 1 GB a second, in memory the child
// writes afresh): twice that, so that the processor time ends a text before its memory does on a
// faster processor.
inline constexpr size_t kMaxXPathChildBytes = size_t {512} << 20U;
// The longest string a child hands back.
inline constexpr size_t kMaxXPathAnswerBytes = size_t {64} << 20U;

struct XPathChildEvaluation {
    std::chrono::nanoseconds cpu {0};
    // Where no child could be started.
    int error = 0;
};

// The texts from `first` on evaluated in one child within `cpu`, their answers filled in: those
// the child reached answered (a text that stands in for an earlier one as that one), the text it
// was evaluating when it ended as its end says, the others notEvaluated. The answers before
// `first` are the ones this process found.
XPathChildEvaluation evaluateXPathTextsInChild(std::span<const XPathText> texts, size_t first,
                                               std::span<XPathAnswer> answers, std::chrono::nanoseconds cpu);
