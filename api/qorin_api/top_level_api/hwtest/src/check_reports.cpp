#include "qorin_api/top_level_api/hwtest/src/check_reports.h"

#include "qorin_api/low_level_api/board/qorin_board.h"

#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

#include <fmt/format.h>

namespace hwtest {

pugi::xml_node appendBoardElement(pugi::xml_node parent, const QorinBoard& board, int boardNo)
{
    pugi::xml_node element = parent.append_child(fmt::format("BoardId{}", boardNo).c_str());
    xpugi::setAttribute(element, "BrdName", board.getDisplayName());
    xpugi::setAttribute(element, "Slot", board.getSlotNoText());
    xpugi::setAttribute(element, "SerialNumber", board.getBaseSerialNumber());
    return element;
}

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
