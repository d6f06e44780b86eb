#include "qorin_api/top_level_api/parameters/api_props/xml_target_root.h"

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/model/result_codes/api_error_code.h"

namespace {

// The root of the document, or the code that tells it is missing.
int32_t rootOf(const pugi::xml_document* document, int32_t missing, pugi::xml_node* root)
{
    if (document == nullptr || !document->document_element())
        return missing;
    *root = document->document_element();
    return 0;
}

QorinBoard& boardOf(int32_t number)
{
    return *QorinBoardMgr::instance()->getBoard(number);
}

} // namespace

int32_t GetXmlTargetRoot(pugi::xml_node* root, int32_t number, int32_t index, int32_t type)
{
    if (root == nullptr)
        return ERR_PARAM_INVALID;
    if (number < 0 || number > 129)
        return ERR_BOARD_NO_NOT_VALID;
    switch (type) {
    case 29:
        return rootOf(boardOf(number).getBaseEepromXml().get(), ERR_TARGET_UNKNOWN, root);
    case 30:
        return rootOf(boardOf(number).getConEepromXml().get(), ERR_TARGET_UNKNOWN, root);
    case 31:
        return rootOf(boardOf(number).getPropertyDoc(), ERR_INTERNAL_ERROR, root);
    case 32:
        return rootOf(QorinEnclosureMgr::instance()->getEnclosure(number).getXmlDocument().get(), ERR_INTERNAL_ERROR,
                      root);
    case 33:
        return rootOf(boardOf(number).getSelfCalEepromXml().get(), ERR_TARGET_UNKNOWN, root);
    case 34:
        return rootOf(boardOf(number).getTedsDoc(), ERR_INTERNAL_ERROR, root);
    case 68: {
        const std::vector<PeripheralDevice>& devices = boardOf(number).getPeripheralDevices();
        if (index < 0 || static_cast<size_t>(index) >= devices.size())
            return ERR_TARGET_UNKNOWN;
        return rootOf(devices[static_cast<size_t>(index)].getEEPromDoc().get(), ERR_TARGET_UNKNOWN, root);
    }
    default:
        return ERR_TARGET_UNKNOWN;
    }
}
