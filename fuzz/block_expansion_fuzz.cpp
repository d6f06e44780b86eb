// Expanding repeated blocks ("BlockCnt") into numbered copies.

#include "fuzz_target.h"

#include "qorin_api/top_level_api/src/xml_merge_util.h"
#include "xml_wrapper/xpugi_document.h"

QN_FUZZ_TARGET(block_expansion)
{
    bool ok = false;
    const xpugi::DocumentPtr document = xpugi::parseDocument(std::string(fuzz::textOf(data, size)), ok);
    if (!ok)
        return 0;
    pugi::xml_node root = document->document_element();
    FUZZ_CHECK(expandBlockCnt(root));

    // What is left (blocks of no count, oversized ones) stays as it is when expanded again.
    const std::string expanded = xpugi::toString(document, false);
    pugi::xml_node again = document->document_element();
    expandBlockCnt(again);
    FUZZ_CHECK(xpugi::toString(document, false) == expanded);
    return 0;
}
