// Expanding repeated blocks ("BlockCnt") into numbered copies.

#include "fuzz_document.h"
#include "fuzz_target.h"

#include "qorin_api/top_level_api/src/xml_merge_util.h"

QN_FUZZ_TARGET(block_expansion)
{
    const xpugi::DocumentPtr document = fuzz::parsedInput(data, size);
    if (!document)
        return 0;
    const std::string before = xpugi::toString(document, false);
    pugi::xml_node root = document->document_element();
    // A document may hold further roots after the first; only the first is expanded, and its
    // copies (a root that is a block itself) take its place before them.
    const pugi::xml_node following = root.next_sibling();
    if (!expandBlockCnt(root)) {
        // Past the budget of created nodes nothing changes.
        FUZZ_CHECK(xpugi::toString(document, false) == before);
        return 0;
    }

    // What is left (blocks of no count, oversized ones) stays as it is when expanded again.
    const std::string expanded = xpugi::toString(document, false);
    for (pugi::xml_node node = document->first_child(); node != following;) {
        const pugi::xml_node next = node.next_sibling();
        pugi::xml_node again = node;
        expandBlockCnt(again);
        node = next;
    }
    FUZZ_CHECK(xpugi::toString(document, false) == expanded);
    return 0;
}
