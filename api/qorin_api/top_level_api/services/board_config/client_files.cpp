/*
 * Writes XML to the path the client file rule grants for a name, and loads XML through a
 * size-bounded read before parsing.
 */
#include "qorin_api/top_level_api/services/board_config/client_files.h"

#include "qorin_api/log/client_file_paths.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "uni/safe_file_writer.h"
#include "xml_wrapper/xpugi_document.h"

int writeClientXmlFile(const pugi::xml_node& node, const std::string& name)
{
    std::string path;
    if (const int32_t refused = uni::clientWritePath(name, uni::ClientFileKind::xml, path); refused != ERR_NONE)
        return refused;
    return uni::writeClientFile(path, xpugi::toString(node, false));
}

bool loadConfigFile(const std::string& path, pugi::xml_document& document)
{
    std::string content;
    if (uni::readFileSafely(path, kMaxBoardXmlFileBytes, content))
        return false;
    // The parser works on its own copy, so the document stays valid after content is gone.
    // Malformed XML gives false.
    return bool(document.load_buffer(content.data(), content.size()));
}
