/*
 * Maps a target type and number to the shared XML document of a board, enclosure or peripheral
 * device. Both public calls take the same path: the range check, the lookup by type, then a test
 * that the document has an element. The root call adds only the step from document to element.
 */
#include "qorin_api/top_level_api/parameters/api_props/xml_target_root.h"

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace {

QorinBoard& boardOf(int32_t number)
{
    return *QorinBoardMgr::instance()->getBoard(number);
}

XmlDocumentPtr documentOf(int32_t number, int32_t index, int32_t type)
{
    switch (type) {
    case 29:
        return boardOf(number).getBaseEepromXml();
    case 30:
        return boardOf(number).getConEepromXml();
    case 31:
        return boardOf(number).getPropertyDocShared();
    case 32:
        return QorinEnclosureMgr::instance()->getEnclosure(number).getXmlDocument();
    case 33:
        return boardOf(number).getSelfCalEepromXml();
    case 34:
        return boardOf(number).getTedsDocShared();
    case 68: {
        const std::vector<PeripheralDevice>& devices = boardOf(number).getPeripheralDevices();
        // The sign is tested before the cast, since a negative index would turn into a huge size.
        // With two devices, index 2 gives null and so ERR_TARGET_UNKNOWN.
        if (index < 0 || static_cast<size_t>(index) >= devices.size())
            return nullptr;
        return devices[static_cast<size_t>(index)].getEEPromDoc();
    }
    default:
        return nullptr;
    }
}

// The code that tells a document of the type is missing.
int32_t missingCode(int32_t type)
{
    return type == 31 || type == 32 || type == 34 ? ERR_INTERNAL_ERROR : ERR_TARGET_UNKNOWN;
}

} // namespace

int32_t GetXmlTargetDocument(std::shared_ptr<pugi::xml_document>& document, int32_t number, int32_t index,
                             int32_t type)
{
    // Cleared first, so a caller never keeps an earlier document after an error.
    document.reset();
    if (number < 0 || number > 129)
        return ERR_BOARD_NO_NOT_VALID;
    XmlDocumentPtr found = documentOf(number, index, type);
    if (!found || !found->document_element())
        return missingCode(type);
    document = std::move(found);
    return 0;
}

int32_t GetXmlTargetRoot(pugi::xml_node* root, int32_t number, int32_t index, int32_t type)
{
    if (root == nullptr)
        return ERR_PARAM_INVALID;
    std::shared_ptr<pugi::xml_document> document;
    const int32_t result = GetXmlTargetDocument(document, number, index, type);
    // On failure *root stays as it was. The node does not own the document: the local pointer ends
    // here, so the node is usable only while another owner keeps it.
    if (result == 0)
        *root = document->document_element();
    return result;
}
