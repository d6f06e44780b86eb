#include "qorin_api/top_level_api/services/board_info/board_identity_targets.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/top_level_api/services/board_info/board_info_trace.h"
#include "qorin_api/top_level_api/services/board_info/board_number.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/xml_support.h"
#include "xml_wrapper/xpugi.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdlib>

namespace board_identity_targets {

// The record field as an unsigned 32-bit number.
using Field = uint32_t (*)(const QorinDeviceRecord& record);

// The getters' shared steps: board check, then the field in the row's format.
template <class Format>
int answerField(int nBoardNo, std::string& sval, Field field, Format format)
{
    if (isOutsideBoardTable(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    sval = format(field(*deviceRecord(nBoardNo)));
    return 0;
}

std::string hexText(uint32_t value)
{
    return fmt::format("{:X}", value);
}

std::string decimalText(uint32_t value)
{
    return std::to_string(value);
}

uint32_t unsignedOf(int32_t value)
{
    return static_cast<uint32_t>(value);
}

// The trimmed text of the first node of the path below the document's root; false when the
// document or the node is missing.
bool nodeTextOf(const std::shared_ptr<pugi::xml_document>& document, const char* path, std::string& text)
{
    if (!document)
        return false;
    const pugi::xml_node node = selectNode(document->document_element(), path);
    if (!node)
        return false;
    text = xpugi::getDeepText(node);
    return true;
}

// strtoul with base 0, the whole text: "0x20" 32, "010" 8, leading blanks and a sign as strtoul
// takes them.
bool parseWholeCode(const std::string& text, uint32_t& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const unsigned long number = std::strtoul(begin, &end, 0);
    if (end == begin || *end != '\0' || errno == ERANGE)
        return false;
    value = static_cast<uint32_t>(number);
    return true;
}

// The setters' shared steps; the field is the one the getter of the same item reads.
template <class Store>
int storeCode(int nBoardNo, const std::string& value, Store store)
{
    if (isOutsideBoardTable(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    uint32_t code = 0;
    if (!parseWholeCode(value, code))
        return ERR_PARAM_INVALID;
    store(*deviceRecord(nBoardNo), code);
    return 0;
}

} // namespace board_identity_targets

using namespace board_identity_targets;

int GetBoardTypeInfoBoardName_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    if (isOutsideBoardTable(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    sval = QorinBoardMgr::instance()->getBoard(nBoardNo)->getDisplayName();
    return 0;
}

int GetBoardTypeInfoSerialNumber_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    const auto base = QorinBoardMgr::instance()->getBoard(nBoardNo)->getBaseEepromXml();
    return nodeTextOf(base, "BoardInfo/SerialNumber", sval) ? 0 : ERR_INTERNAL_ERROR;
}

int GetBoardTypeInfoBoardAssembly_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return ERR_FUNCTION_NOT_IMPLEMENTED;
}

int GetBoardTypeInfoBaseModel_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return answerField(nBoardNo, sval, [](const QorinDeviceRecord& r) { return unsignedOf(r.m_base_model); }, hexText);
}

int GetBoardTypeInfoBaseVersion_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return answerField(nBoardNo, sval, [](const QorinDeviceRecord& r) { return r.m_base_version; }, hexText);
}

int GetBoardTypeInfoBaseFWRevision_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return answerField(
        nBoardNo, sval, [](const QorinDeviceRecord& r) { return r.BoardFWRevision; }, hexText);
}

int GetBoardTypeInfoConnectorPanelModel_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return answerField(
        nBoardNo, sval, [](const QorinDeviceRecord& r) { return unsignedOf(r.m_connector_model); },
        [](uint32_t value) { return fmt::format("{:08X}", value); });
}

int GetBoardTypeInfoConnectorPanelVersion_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return answerField(
        nBoardNo, sval, [](const QorinDeviceRecord& r) { return r.m_connector_version; },
        [](uint32_t value) { return fmt::format("{:04X}", value); });
}

int GetSystemInfoChassisName_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    if (isOutsideBoardTable(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    const QorinEnclosureMgr& enclosures = *QorinEnclosureMgr::instance();
    const auto document = enclosures.getEnclosure(deviceRecord(nBoardNo)->m_enclosure_no).getXmlDocument();
    return nodeTextOf(document, "EnclosureInfo/Name", sval) ? 0 : ERR_PARAM_INVALID;
}

int GetSystemInfoChassisNo_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return answerField(
        nBoardNo, sval, [](const QorinDeviceRecord& r) { return unsignedOf(r.m_enclosure_no); }, decimalText);
}

int GetSystemInfoPCIBusNo_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return answerField(
        nBoardNo, sval, [](const QorinDeviceRecord& r) { return unsignedOf(r.m_pci_bus_no); }, decimalText);
}

int GetSystemInfoDevNo_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    return answerField(
        nBoardNo, sval, [](const QorinDeviceRecord& r) { return unsignedOf(r.m_pci_dev_no); }, decimalText);
}

int GetSystemInfoSlotNo_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    if (!isOutsideBoardTable(nBoardNo) && deviceRecord(nBoardNo)->m_slot_no == 0)
        return WARNING_PXISLOTNO_INVALID;
    return answerField(nBoardNo, sval, [](const QorinDeviceRecord& r) { return unsignedOf(r.m_slot_no); }, decimalText);
}

int SetBoardTypeInfoBaseModel_Str(int nBoardNo, int, const std::string& value)
{
    return storeCode(nBoardNo, value, [](QorinDeviceRecord& r, uint32_t code) { r.m_base_model = static_cast<int32_t>(code); });
}

int SetBoardTypeInfoBaseVersion_Str(int nBoardNo, int, const std::string& value)
{
    return storeCode(nBoardNo, value, [](QorinDeviceRecord& r, uint32_t code) { r.m_base_version = code; });
}

int SetBoardTypeInfoConnectorPanelModel_Str(int nBoardNo, int, const std::string& value)
{
    return storeCode(nBoardNo, value,
                     [](QorinDeviceRecord& r, uint32_t code) { r.m_connector_model = static_cast<int32_t>(code); });
}

int SetBoardTypeInfoConnectorPanelVersion_Str(int nBoardNo, int, const std::string& value)
{
    return storeCode(nBoardNo, value, [](QorinDeviceRecord& r, uint32_t code) { r.m_connector_version = code; });
}
