/*
 * Builds pieces of a check getter's answer: the stored result is copied under the caller's holder,
 * not moved, so the stored document stays whole for later getters and the answer owns its nodes.
 */
#include "qorin_api/top_level_api/hwtest/src/check_reports.h"

#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

namespace hwtest {

void appendStoredCheck(pugi::xml_node holder, const pugi::xml_document* stored)
{
    if (stored == nullptr) {
        xpugi::setAttribute(holder, "Passed", "Undone");
        return;
    }
    const pugi::xml_node root = stored->document_element();
    xpugi::setAttribute(holder, "Passed", root.attribute("Passed").value());
    if (root)
        holder.append_copy(root);
}

std::string reportText(const pugi::xml_document& document)
{
    return xpugi::toString(document, false);
}

} // namespace hwtest
