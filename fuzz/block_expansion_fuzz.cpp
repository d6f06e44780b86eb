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
    if (!expandBlockCnt(root)) {
        // Past the budget of created nodes nothing changes.
        FUZZ_CHECK(xpugi::toString(document, false) == before);
        return 0;
    }

    // What is left (blocks of no count, oversized ones) stays as it is when expanded again.
    const std::string expanded = xpugi::toString(document, false);
    pugi::xml_node again = document->document_element();
    expandBlockCnt(again);
    FUZZ_CHECK(xpugi::toString(document, false) == expanded);
    return 0;
}
