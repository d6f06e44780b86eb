// Merging a board family's sub-type part over its general part.

#include "fuzz_document.h"
#include "fuzz_target.h"

#include "qorin_api/top_level_api/src/xml_merge_util.h"

#include <cstring>

QN_FUZZ_TARGET(merge)
{
    // The document element's first two element children are the general and the sub-type part.
    const xpugi::DocumentPtr input = fuzz::parsedInput(data, size);
    if (!input)
        return 0;
    const pugi::xml_node general = input->document_element().first_child();
    const pugi::xml_node subType = general.next_sibling();
    if (general.type() != pugi::node_element || (subType && subType.type() != pugi::node_element))
        return 0;
    const std::string before = xpugi::toString(input, false);

    // Empty for parts nested past the depth limit.
    const std::shared_ptr<pugi::xml_document> merged = mergeAllToDocument(general, subType);
    if (merged)
        FUZZ_CHECK(std::strcmp(merged->document_element().name(), "Properties") == 0);
    FUZZ_CHECK(xpugi::toString(input, false) == before);

    const xpugi::DocumentPtr target = xpugi::newDocument();
    mergeNodes(general, subType, target->append_child("Target"));
    FUZZ_CHECK(xpugi::toString(input, false) == before);
    return 0;
}
