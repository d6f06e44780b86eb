#include "qorin_api/top_level_api/services/board_info/config_targets.h"

#include "qorin_api/top_level_api/PropertyXML/board_property_names.h"
#include "qorin_api/log/client_file_paths.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/services/board_config/client_files.h"
#include "qorin_api/top_level_api/services/board_config/config_load.h"
#include "qorin_api/top_level_api/services/board_files/base_eeprom_candidate.h"
#include "qorin_api/top_level_api/services/board_files/con_eeprom_candidate.h"
#include "qorin_api/top_level_api/services/board_files/eeprom_write_back.h"
#include "qorin_api/top_level_api/services/board_files/listing_documents.h"
#include "qorin_api/top_level_api/services/board_info/board_info_trace.h"
#include "qorin_api/top_level_api/services/board_info/board_number.h"
#include "qorin_api/top_level_api/services/board_reset/default_config.h"
#include "qorin_api/top_level_api/e2prom/default_e2prom_loader.h"
#include "qorin_api/top_level_api/e2prom/e2prom_xml_data_proc.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/xml_support.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"
#include "xml_wrapper/xpugi_nesting.h"

#include <fmt/format.h>

#include <strings.h>

#include <array>
#include <filesystem>
#include <functional>
#include <system_error>

namespace config_targets {

constexpr size_t kDefaultPrefixLength = sizeof(boardprop::defaultPrefix) - 1;

bool parseDocument(const std::string& text, pugi::xml_document& document)
{
    const pugi::xml_parse_result parsed = document.load_string(text.c_str());
    if (!parsed)
        LogParsingErrors(parsed);
    return bool(parsed);
}

bool equalsNoCase(const char* a, const char* b)
{
    return ::strcasecmp(a, b) == 0;
}

std::string trimmed(const char* text)
{
    std::string value(text);
    const size_t first = value.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string::npos)
        return {};
    const size_t last = value.find_last_not_of(" \t\r\n\v\f");
    return value.substr(first, last - first + 1);
}

} // namespace config_targets

using namespace config_targets;

namespace config_targets {

// Where a set's EEPROM document comes from: 0 with the document read, else the set's answer.
using DocumentReader = std::function<int(pugi::xml_document&)>;

DocumentReader fromText(const std::string& text)
{
    return [&text](pugi::xml_document& document) {
        return document.load_string(text.c_str()) ? ERR_NONE : ERROR_BASE_EEPROM_READ;
    };
}

// A file the client names, bounded in size.
DocumentReader fromFile(const std::string& name)
{
    return [&name](pugi::xml_document& document) -> int {
        std::string path;
        if (const int32_t refused = uni::clientReadPath(name, path, uni::kBoardDocumentRead); refused != ERR_NONE)
            return refused;
        return loadConfigFile(path, document) ? ERR_NONE : ERROR_BASE_EEPROM_READ;
    };
}

// The document read, nested no deeper than a client's may be; else the set's answer.
int readDocument(const DocumentReader& read, pugi::xml_document& document)
{
    if (const int refused = read(document); refused != ERR_NONE)
        return refused;
    return xpugi::fitsClientDepth(document) ? ERR_NONE : ERR_PARAM_INVALID;
}

// The one way a document, a text or a file's, replaces the board's base documents: split
// into its base and self-calibration parts once the board may take it whole.
int setBaseEeprom(QorinBoard& board, const DocumentReader& read)
{
    if (!board.getBaseEepromXml())
        return ERR_PARAM_INVALID;
    pugi::xml_document given;
    if (const int refused = readDocument(read, given); refused != ERR_NONE)
        return refused;
    XmlDocumentPtr base;
    XmlDocumentPtr selfCal;
    if (const int refused = splitBaseEepromCandidate(board, given, base, selfCal); refused != ERR_NONE)
        return refused;
    board.setBaseEepromXml(base, E2PromSourceE2Prom);
    board.setSelfCalEepromXml(selfCal, E2PromSourceE2Prom);
    return ERR_NONE;
}

// The one way a document replaces the board's connector document, which it must have.
int setConEeprom(QorinBoard& board, const DocumentReader& read)
{
    if (!board.getConEepromXml())
        return ERR_PARAM_INVALID;
    auto connector = std::make_shared<pugi::xml_document>();
    if (const int refused = readDocument(read, *connector); refused != ERR_NONE)
        return refused;
    if (const int refused = checkConEepromCandidate(board, *connector); refused != ERR_NONE)
        return refused;
    board.setConEepromXml(connector, E2PromSourceE2Prom);
    return ERR_NONE;
}

} // namespace config_targets

int SetBaseEEPromXML_Str(int nBoardNo, int nChannelNo, const std::string& value)
{
    if (isOutsideBoardTable(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    if (value.empty())
        return ERR_PARAM_INVALID;
    QorinBoard& board = managedBoard(nBoardNo);
    QORIN_TRACE_ITEMS(3, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo),
                      ::uni::log::intItem(" int nChannelNo = %d,", nChannelNo),
                      (::uni::log::CStringItem {" const char* String = '%s' (0x%p),", " const char* String = %s (0x%p),",
                                                value.c_str()}));
    return setBaseEeprom(board, fromText(value));
}

int storeEepromFile(int32_t kind, QorinBoard& board, const std::string& value)
{
    if (value.empty())
        return ERR_PARAM_INVALID;
    return kind == kConEepromFile ? setConEeprom(board, fromFile(value)) : setBaseEeprom(board, fromFile(value));
}

int SetConEEPromXML_Str(int nBoardNo, int nChannelNo, const std::string& value)
{
    if (isOutsideBoardTable(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    if (value.empty())
        return ERR_PARAM_INVALID;
    QorinBoard& board = managedBoard(nBoardNo);
    QN_BOARD_SETTER_TRACE(nBoardNo, nChannelNo, value);
    return setConEeprom(board, fromText(value));
}

int SetBoardConfigXML_Str(int nBoardNo, int, const std::string& value)
{
    // Without the board manager the call throws before it looks at the value.
    (void)managedBoard(nBoardNo);
    if (value.empty())
        return ERR_PARAM_INVALID;
    auto document = std::make_shared<pugi::xml_document>();
    if (!parseDocument(value, *document))
        return ERR_INTERNAL_ERROR;
    if (!xpugi::fitsClientDepth(*document))
        return ERR_PARAM_INVALID;
    return BoardLoadParameters(nBoardNo, document);
}

int SetBoardConfigXMLFile_Str(int nBoardNo, int, const std::string& value)
{
    QorinBoard& board = managedBoard(nBoardNo);
    if (value.empty())
        return ERR_PARAM_INVALID;
    std::string path;
    if (const int32_t refused = uni::clientReadPath(value, path, uni::kBoardDocumentRead); refused != ERR_NONE)
        return refused;
    if (std::error_code error; !std::filesystem::exists(path, error))
        return ERROR_CONFIG_FILE_NOT_FOUND;
    auto document = std::make_shared<pugi::xml_document>();
    const bool loaded = loadConfigFile(path, *document);
    if (loaded && !xpugi::fitsClientDepth(*document))
        return ERR_PARAM_INVALID;
    if (!loaded) {
        board.setConfigDoc(nullptr);
        return ERR_INTERNAL_ERROR;
    }
    return BoardLoadParameters(nBoardNo, document);
}

int SetDefaultBoardConfigXML_Str(int nBoardNo, int nChannelNo, const std::string& value)
{
    QN_BOARD_SETTER_TRACE(nBoardNo, nChannelNo, value);
    QorinBoard& board = managedBoard(nBoardNo);
    std::string text;
    if (GetDefaultConfig(nBoardNo, text) != ERR_NONE)
        return ERROR_DEFAULT_CONFIG_NOT_FOUND;
    auto document = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result parsed = document->load_string(text.c_str());
    board.setConfigDoc(document);
    if (!parsed) {
        LogParsingErrors(parsed);
        return ERROR_DEFAULT_CONFIG_FAILED;
    }
    return BoardLoadParameters(nBoardNo) > 0 ? ERROR_DEFAULT_CONFIG_FAILED : ERR_NONE;
}

int GetDefaultBoardConfigXML_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    if (isOutsideBoardTable(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    return GetDefaultConfig(nBoardNo, sval);
}

int GetLastBoardConfigXMLFile_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    std::string path;
    if (GetLastConfigFileName(nBoardNo, path) != ERR_NONE)
        return WARNING_LAST_CONFIG_NOT_FOUND;
    pugi::xml_document document;
    if (!loadConfigFile(path, document))
        return WARNING_LAST_CONFIG_NOT_FOUND;
    const int written = writeClientXmlFile(document, sval);
    if (written == ERR_NONE)
        sval.clear();
    return written;
}

int GetDefaultBoardConfigXMLFile_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    std::string text;
    if (GetDefaultConfig(nBoardNo, text) != ERR_NONE)
        return ERROR_DEFAULT_CONFIG_NOT_FOUND;
    pugi::xml_document document;
    if (!parseDocument(text, document))
        return ERROR_DEFAULT_CONFIG_FAILED;
    const int written = writeClientXmlFile(document, sval);
    if (written != ERR_NONE && written != ERR_INTERNAL_ERROR)
        return written; // refused before anything was written: the name stays
    sval.clear();
    return written == ERR_NONE ? ERR_NONE : ERROR_DEFAULT_CONFIG_FAILED;
}

int SetLastBoardConfigXML_Str(int nBoardNo, int, const std::string&)
{
    if (isOutsideBoardTable(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    std::string path;
    if (GetLastConfigFileName(nBoardNo, path) != ERR_NONE)
        return ERROR_LAST_CONFIG_NOT_FOUND;
    // A load that only warns (a reference output read back at its real step loads adjusted to
    // its nominal one) has put the configuration back.
    if (InternalSetParamStruct_str(fmt::format("BoardId{}", nBoardNo), boardprop::configfile, path) > ERR_NONE)
        return ERROR_LAST_CONFIG_FAILED;
    return ERR_NONE;
}

int GetDeviceEEPROM_Str(const TargetPart& tgt, const TargetPart& stgt, const std::string& item, std::string& sval)
{
    QN_TARGET_GETTER_TRACE(tgt, stgt, item, sval);
    QorinBoard& board = managedBoard(tgt.nNo);
    if (!board.isOpen()) {
        QORIN_LOG_DEBUG("Board not open");
        return ERROR_EEPROM_READ_FAILED;
    }
    const std::vector<PeripheralDevice> devices = board.getPeripheralDevices();
    if (stgt.nNo < 0 || static_cast<size_t>(stgt.nNo) >= devices.size())
        return ERROR_EEPROM_READ_FAILED;
    const PeripheralDevice& device = devices[static_cast<size_t>(stgt.nNo)];
    if (const XmlDocumentPtr eeprom = device.getEEPromDoc()) {
        sval = xpugi::toString(*eeprom, false);
        QORIN_LOG_DEBUG("Device EEPROM std::string sval = '{}',", sval);
        return ERR_NONE;
    }
    pugi::xml_document fallback;
    pugi::xml_node root = fallback.append_child("EEPROM");
    xpugi::setNodeText(root.append_child("DisplayName"), device.getName());
    root.append_child("Model").text().set(fmt::format("{:08X}", device.getModel()).c_str());
    sval = xpugi::toString(fallback, false);
    QORIN_LOG_DEBUG("Fallback std::string xpugi::toXML(doc) = '{}',", sval);
    return ERR_NONE;
}

int SetDeviceEEPROM_Str(const TargetPart& tgt, const TargetPart& stgt, const std::string& item,
                        const std::string& value)
{
    QN_TARGET_GETTER_TRACE(tgt, stgt, item, value);
    QorinBoard& board = managedBoard(tgt.nNo);
    if (!board.isOpen()) {
        QORIN_LOG_DEBUG("Board not open");
        return ERROR_EEPROM_WRITE_FAILED;
    }
    const std::vector<PeripheralDevice> devices = board.getPeripheralDevices();
    if (stgt.nNo < 0 || static_cast<size_t>(stgt.nNo) >= devices.size())
        return ERROR_EEPROM_WRITE_FAILED;
    const auto backends = board.getBackends();
    const auto box = backends != nullptr ? backends->getKM43DAccess() : nullptr;
    if (box == nullptr || !box->isPresent())
        return ERROR_EEPROM_WRITE_FAILED;
    auto document = std::make_shared<pugi::xml_document>();
    const bool read = document->load_string(value.c_str());
    if (read && !xpugi::fitsClientDepth(*document))
        return ERR_PARAM_INVALID;
    if (!read || !box->setDeviceXML(value))
        return ERROR_EEPROM_WRITE_FAILED;
    PeripheralDevice device = devices[static_cast<size_t>(stgt.nNo)];
    device.setEEPromDoc(document);
    board.replacePeripheralDevice(device);
    return ERR_NONE;
}

int GetPeripheralEEPROMDefault_Str(const TargetPart& tgt, const TargetPart& stgt, const std::string& pcTarget,
                                   std::string& sval)
{
    QN_TARGET_GETTER_TRACE(tgt, stgt, pcTarget, sval);
    const auto listings = listingDocuments();
    if (!listings)
        return ERROR_BASEEEPROM_FILE_NULL;
    if (::strncasecmp(pcTarget.c_str(), boardprop::defaultPrefix, kDefaultPrefixLength) != 0)
        return ERR_PARAM_INVALID;
    pugi::xml_document request;
    if (!request.load_string(pcTarget.c_str() + kDefaultPrefixLength))
        return ERR_PARAM_INVALID;
    const pugi::xml_node root = request.document_element();
    const pugi::xml_node model = root ? root.child("BaseModel") : pugi::xml_node();
    if (!root || !equalsNoCase(root.name(), "DeviceEEPROM") || !model)
        return ERR_PARAM_INVALID;
    const auto& listing = listings->peripheralListing;
    if (!listing || !listing->document_element())
        return ERR_INTERNAL_ERROR;
    // The model compared as a plain value, never as part of a query.
    const std::string wanted = xpugi::getNodeText(model);
    sval.clear();
    for (const pugi::xml_node device : listing->child("Peripherals").child("Listing").children("PeripheralDevice")) {
        if (wanted == device.attribute("Model").value()) {
            if (const pugi::xml_node eeprom = device.child("EEPROM"))
                sval = xpugi::toString(eeprom, false);
            break;
        }
    }
    return ERR_NONE;
}

namespace config_targets {

using LoadDefault = bool (DefaultE2PromLoader::*)(const std::string&, const std::string&, bool,
                                                  pugi::xml_document&) const;

// A kind's request element, its attributes and the loader's step.
struct EepromDefault {
    const char* element;
    const char* model;
    const char* version;
    LoadDefault load;
};

constexpr std::array<EepromDefault, 2> kEepromDefaults {{
    {"BaseEEPROM", "BaseModel", "BaseVersion", &DefaultE2PromLoader::loadBaseEEPromDefault},
    {"ConEEPROM", "ConModel", "ConVersion", &DefaultE2PromLoader::loadConEEPromDefault},
}};

} // namespace config_targets

int answerEepromDefault(int32_t kind, const std::string& request, std::string& sval, int32_t withoutListings)
{
    const EepromDefault& wanted = kEepromDefaults.at(static_cast<size_t>(kind));
    if (!listingDocuments())
        return withoutListings;
    if (::strncasecmp(request.c_str(), boardprop::defaultPrefix, kDefaultPrefixLength) != 0)
        return ERR_PARAM_INVALID;
    pugi::xml_document asked;
    if (!asked.load_string(request.c_str() + kDefaultPrefixLength))
        return ERR_PARAM_INVALID;
    const pugi::xml_node root = asked.document_element();
    if (!root || !equalsNoCase(root.name(), wanted.element))
        return ERR_PARAM_INVALID;
    const pugi::xml_attribute model = root.attribute(wanted.model);
    const pugi::xml_attribute version = root.attribute(wanted.version);
    if (!model || !version)
        return ERR_PARAM_INVALID;
    pugi::xml_document result;
    const DefaultE2PromLoader loader;
    if (!(loader.*wanted.load)(trimmed(model.value()), trimmed(version.value()), true, result))
        return ERR_PARAM_INVALID;
    if (!result.document_element())
        return ERR_INTERNAL_ERROR;
    if (!loader.resolveVariables(result))
        return ERR_INTERNAL_ERROR;
    sval = xpugi::toString(result, false);
    return ERR_NONE;
}
