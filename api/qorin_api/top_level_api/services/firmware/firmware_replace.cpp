#include "qorin_api/top_level_api/services/firmware/firmware_replace.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/parameters/api_props/param_xml_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xpugi.h"

#include <fmt/format.h>
#include <strings.h>

namespace firmware_replace_detail {

constexpr size_t kPrefixLength = 9; // "__API_XML"
constexpr size_t kMaxPath = 255;
constexpr size_t kMaxName = 63;
constexpr size_t kMaxTarget = 511;
constexpr size_t kMaxElementName = 127;

bool startsWithIgnoringCase(const std::string& text, const char* prefix, size_t length)
{
    return text.size() >= length && strncasecmp(text.c_str(), prefix, length) == 0;
}

XmlDocumentPtr eepromDocument(int nBoardNo, const std::string& subTarget)
{
    const QorinBoard* board = QorinBoardMgr::instance()->getBoard(nBoardNo);
    if (startsWithIgnoringCase(subTarget, "Base", 4))
        return board->getBaseEepromXml();
    if (startsWithIgnoringCase(subTarget, "Con", 3))
        return board->getConEepromXml();
    return nullptr;
}

int replaceElement(int nBoardNo, const std::string& subTarget, const std::string& path, const std::string& name,
                   pugi::xml_node replace)
{
    // A path part without any "/" names no element below the root.
    if (path.empty() || (path.front() != '/' && path.find('/') == std::string::npos))
        return ERR_TARGET_UNKNOWN;
    const XmlDocumentPtr document = eepromDocument(nBoardNo, subTarget);
    if (!document)
        return ERR_TARGET_UNKNOWN;
    const std::string relative = path.front() == '/' ? path.substr(1) : path.substr(path.find('/') + 1);
    pugi::xml_node parent = xpugi::selectChildPath(document->document_element(), relative);
    const pugi::xml_node child = parent.child(name.c_str());
    if (!child)
        return ERR_INTERNAL_ERROR;
    if (!parent.insert_copy_before(replace, child))
        return ERR_INTERNAL_ERROR;
    const std::string replacedName = std::string(child.name()).substr(0, kMaxElementName);
    parent.remove_child(child);
    pugi::xml_node copy = parent.child("Replace");
    copy.set_name(replacedName.c_str());
    copy.remove_attribute("Target");
    return 0;
}

} // namespace firmware_replace_detail

using namespace firmware_replace_detail;

int applyFirmwareReplace(int nBoardNo, const std::string& subTarget, pugi::xml_node replace)
{
    const std::string target = replace.attribute("Target").value();
    if (target.empty())
        return ERR_INTERNAL_ERROR;
    if (!startsWithIgnoringCase(target, "__API_XML", kPrefixLength))
        return ERR_TARGET_UNKNOWN;
    const std::string rest = target.substr(kPrefixLength);
    if (rest.empty())
        return ERR_PARAM_INVALID;
    const size_t split = rest.rfind('/');
    if (split == std::string::npos)
        return ERR_TARGET_UNKNOWN;
    const std::string path = rest.substr(0, split).substr(0, kMaxPath);
    const std::string name = rest.substr(split + 1).substr(0, kMaxName);
    if (!name.empty() && name.front() == '@') {
        const std::string boardTarget = fmt::format("BoardId{}/{}", nBoardNo, path).substr(0, kMaxTarget);
        return InternalSetParamXML_str(boardTarget, name, xpugi::getNodeText(replace));
    }
    return replaceElement(nBoardNo, subTarget, path, name, replace);
}
