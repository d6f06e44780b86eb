/*
 * Produces the default configuration of a board as text and finds the configuration file last
 * saved for it. GetDefaultConfig really resets the stored settings under a DefaultsOnlyGuard,
 * renders them as XML and then puts the saved settings back. GetLastConfigFileName accepts a file
 * only if the board name inside it matches the present board.
 */
#include "qorin_api/top_level_api/services/board_reset/default_config.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/data_directories.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/PropertyXML/board_property_names.h"
#include "qorin_api/top_level_api/services/board_config/client_files.h"
#include "qorin_api/top_level_api/services/board_config/config_document.h"
#include "qorin_api/top_level_api/services/board_reset/board_reset.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/xml_support.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

#include <fmt/format.h>

#include <memory>
#include <optional>

namespace default_config_detail {

constexpr int kVirtualBoard = 128;

} // namespace default_config_detail

int GetDefaultConfig(int nBoardNo, std::string& out)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    QorinBoard* board = QorinBoardMgr::instance()->getBoard(nBoardNo);
    QorinDeviceRecord* record = deviceRecord(nBoardNo);
    // The settings only: the identity and the device handle are read without the API mutex.
    std::optional<QorinDeviceSettings> saved;
    // Copies only the QorinDeviceSettings part of the record; without a copy, as for the virtual
    // board, nothing is restored at the end.
    if (nBoardNo != default_config_detail::kVirtualBoard && record != nullptr)
        saved.emplace(*record);
    {
        // The block ends the guard as soon as the reset is done. The reset's result is ignored, so
        // a document is still produced after a partly failed one.
        const DefaultsOnlyGuard settingsOnly(nBoardNo);
        (void)ResetBoardLogical(nBoardNo);
    }
    (void)RefreshBoardConfigXML(nBoardNo);
    int result = ERR_INTERNAL_ERROR;
    if (const pugi::xml_document* document = board->getConfigDoc()) {
        out = xpugi::toString(*document, false);
        result = ERR_NONE;
    }
    // Restored only after the text is taken, and also when no document was found.
    if (saved)
        static_cast<QorinDeviceSettings&>(*record) = std::move(*saved);
    return result;
}

// Board 3 gives a path ending in "Board3_Config.XML"; whether the file exists is not checked here.
std::string lastConfigFilePath(int nBoardNo)
{
    std::string directory;
    uni::getSystemXmlDirectory(directory);
    return directory + "/" + fmt::format("Board{}_Config.XML", nBoardNo);
}

int GetLastConfigFileName(int nBoardNo, std::string& out)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    const std::string path = lastConfigFilePath(nBoardNo);
    out.clear();
    pugi::xml_document document;
    if (!loadConfigFile(path, document))
        return WARNING_LAST_CONFIG_NOT_FOUND;
    const pugi::xml_node saved = selectNode(document.document_element(), "BoardInfo/BoardName");
    if (!saved)
        return WARNING_LAST_CONFIG_NOT_FOUND;
    std::string name;
    // Here even a warning counts as failure, since the comparison below needs a name that was
    // really read.
    if (InternalGetParamStruct_str(fmt::format("BoardId{}", nBoardNo), boardprop::boardname, name) != ERR_NONE)
        return ERR_INTERNAL_ERROR;
    if (xpugi::getNodeText(saved) != name)
        return WARNING_LAST_CONFIG_NOT_FOUND;
    out = path;
    return ERR_NONE;
}
