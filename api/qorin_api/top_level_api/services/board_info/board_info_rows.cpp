#include "qorin_api/top_level_api/services/board_info/board_info_rows.h"

#include "qorin_api/top_level_api/PropertyXML/board_property_names.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/data_directories.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/services/board_info/board_info_trace.h"
#include "qorin_api/top_level_api/chips/bus_api/uart_line.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/document_cache.h"
#include "xml_wrapper/xpugi_document.h"

#include <array>
#include <cstring>

namespace board_info_rows {

constexpr uint32_t kReadUartDeadlineMs = 250;
constexpr uint32_t kReadUartLineMs = 100;

using DirectoryFunction = int32_t (*)(std::string& out);

struct SystemPath {
    const char* keyword;
    DirectoryFunction directory;
};

constexpr std::array<SystemPath, 4> kSystemPaths {{
    {systemprop::log, &uni::getLogDirectory},
    {systemprop::systemxml, &uni::getSystemXmlDirectory},
    {systemprop::testresults, &uni::getHwTestDirectory},
    {systemprop::backup, &uni::getBackupDirectory},
}};

} // namespace board_info_rows

using namespace board_info_rows;

int GetReadUartLine_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    const auto start = static_cast<uint32_t>(uni::steadyMs());
    const auto passed = [start] { return static_cast<uint32_t>(uni::steadyMs()) - start >= kReadUartDeadlineMs; };
    std::string line;
    int result = 0;
    do {
        result = readUARTLine(nBoardNo, nChannelNo, kReadUartLineMs, line);
    } while (line.empty() && !passed());
    if (result == 0)
        sval = line;
    return result;
}

int GetBoardConfigResultXML_Str(int nBoardNo, int, std::string& sval)
{
    // A board keeps an empty document until a configuration answered one.
    const pugi::xml_document* result = QorinBoardMgr::instance()->getBoard(nBoardNo)->getConfigResultDoc();
    if (result == nullptr || !result->first_child())
        return ERROR_CONFIG_RESULT_NULL;
    sval = xpugi::toString(*result, false);
    return 0;
}

int GetBoardPropertiesXML_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    const XmlDocumentPtr properties = QorinBoardMgr::instance()->getBoard(nBoardNo)->getPropertyDocShared();
    if (!properties)
        return ERR_PARAM_INVALID;
    xpugi::printWithoutInto(sval, *properties, properties->first_child().child("Variable"));
    return 0;
}

int GetApiPath_Str(const TargetPart& tgt, const TargetPart& stgt, const std::string& pcTarget, std::string& sval)
{
    QN_TARGET_GETTER_TRACE(tgt, stgt, pcTarget, sval);
    if (stgt.keyword == systemprop::config) {
        DocumentCache::apiConfig();
        sval = DocumentCache::dataDirectory();
        return 0;
    }
    for (const SystemPath& path : kSystemPaths) {
        if (stgt.keyword == path.keyword)
            return path.directory(sval);
    }
    return ERR_PARAM_INVALID;
}
