#include "qorin_api/top_level_api/services/board_info/board_documents.h"

#include "qorin_api/log/client_file_paths.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/services/board_config/client_files.h"
#include "qorin_api/top_level_api/services/board_config/config_document.h"
#include "qorin_api/top_level_api/services/board_files/eeprom_part_sets.h"
#include "qorin_api/top_level_api/services/board_files/eeprom_write_back.h"
#include "qorin_api/top_level_api/services/board_files/listing_documents.h"
#include "qorin_api/top_level_api/src/listing_lookups.h"
#include "qorin_api/top_level_api/services/board_info/board_info_trace.h"
#include "qorin_api/top_level_api/services/board_info/board_number.h"
#include "qorin_api/top_level_api/services/board_reset/default_config.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/document_cache.h"
#include "qorin_api/top_level_api/src/xml_support.h"
#include "uni/api_support/buffer.h"
#include "xml_wrapper/xpugi_document.h"

#include <fmt/format.h>

#include <string_view>

namespace board_documents {

// The first node of the expression in a document of its own, as element text.
int sectionText(const pugi::xml_node& at, const char* xpath, std::string& sval)
{
    const pugi::xml_node found = at ? selectNode(at, xpath) : pugi::xml_node();
    if (!found)
        return ERR_INTERNAL_ERROR;
    pugi::xml_document copy;
    sval = xpugi::toString(copy.append_copy(found), false);
    return ERR_NONE;
}

// Into the file sval names; sval is emptied once written.
int writeToNamedFile(const pugi::xml_node& node, std::string& sval)
{
    const int written = writeClientXmlFile(node, sval);
    if (written == ERR_NONE)
        sval.clear();
    return written;
}

} // namespace board_documents

using namespace board_documents;

int GetBaseEEPromXML_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    if (isOutsideBoardTable(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    const QorinBoard& board = managedBoard(nBoardNo);
    if (!board.getBaseEepromXml())
        return ERR_PARAM_INVALID;
    const XmlDocumentPtr merged = baseEepromAsRead(board);
    if (!merged)
        return ERR_INTERNAL_ERROR;
    sval = xpugi::toString(*merged, false);
    return ERR_NONE;
}

int answerBoardDocument(int32_t kind, QorinBoard& board, std::string& sval)
{
    if (kind == kConnectorDocument) {
        const XmlDocumentPtr connector = board.getConEepromXml();
        if (!connector)
            return ERR_PARAM_INVALID;
        sval = xpugi::toString(connector->document_element(), false);
        return ERR_NONE;
    }
    const XmlDocumentPtr selfCal = board.getSelfCalEepromXml();
    if (!selfCal)
        return ERR_PARAM_INVALID;
    if (kind == kSelfCalDocument) {
        sval = xpugi::toString(*selfCal, false);
        return ERR_NONE;
    }
    if (const pugi::xml_node found = kind == kBaseCalNode ? board.getCalNode() : board.getSelfCalNode())
        sval = xpugi::toString(found, false);
    return ERR_NONE;
}

int GetBoardConfigXML_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    const QorinBoard& board = managedBoard(nBoardNo);
    const int rebuilt = RefreshBoardConfigXML(nBoardNo);
    const pugi::xml_document* config = board.getConfigDoc();
    if (config == nullptr)
        return ERROR_CONFIG_XML_NULL;
    sval = xpugi::toString(*config, false);
    return rebuilt;
}

int GetLastBoardConfigXML_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    if (isOutsideBoardTable(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    std::string path;
    if (GetLastConfigFileName(nBoardNo, path) != ERR_NONE) {
        sval.clear();
        return WARNING_LAST_CONFIG_NOT_FOUND;
    }
    pugi::xml_document document;
    if (!loadConfigFile(path, document))
        return WARNING_LAST_CONFIG_NOT_FOUND;
    sval = xpugi::toString(document, false);
    return ERR_NONE;
}

int GetBoardXMLKey_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    if (isOutsideBoardTable(nBoardNo))
        return ERR_BOARD_NOT_FOUND;
    sval.clear();
    const auto listing = DocumentCache::boardListing();
    if (!listing)
        return ERR_INTERNAL_ERROR;
    const QorinDeviceRecord* record = deviceRecord(nBoardNo);
    if (record == nullptr)
        return ERR_INTERNAL_ERROR;
    const pugi::xml_node key =
        Key2NodeBoard(listing->document_element(), fmt::format("{:08X}", static_cast<uint32_t>(record->m_connector_model)),
                      fmt::format("{:08X}", static_cast<uint32_t>(record->m_base_model)),
                      fmt::format("{:05X}", record->m_base_version),
                      fmt::format("{:08X}", static_cast<uint32_t>(record->m_feature_bits)));
    if (!key)
        return ERR_INTERNAL_ERROR;
    pugi::xml_document copy;
    copy.append_copy(key);
    sval = xpugi::toString(copy, false);
    return ERR_NONE;
}

int answerListingSection(int32_t kind, std::string& sval)
{
    if (kind == kSectionEncKey2Name) {
        const auto listings = listingDocuments();
        const auto listing = listings ? listings->enclosureListing : nullptr;
        return sectionText(listing ? pugi::xml_node(*listing) : pugi::xml_node(), "EnclosureListing/Key2Name", sval);
    }
    const auto listing = DocumentCache::boardListing();
    return sectionText(listing ? listing->document_element() : pugi::xml_node(),
                       kind == kSectionListing ? "Listing" : "Key2Name", sval);
}

int answerBoardDocumentFile(int32_t kind, const QorinBoard& board, std::string& sval, int missing)
{
    const XmlDocumentPtr properties = kind == kPropertiesFile ? board.getPropertyDocShared() : nullptr;
    const pugi::xml_document* document = kind == kPropertiesFile ? properties.get() : board.getConfigResultDoc();
    if (document == nullptr)
        return missing;
    return writeToNamedFile(*document, sval);
}

int GetBaseEEPromXMLFile_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    const QorinBoard& board = managedBoard(nBoardNo);
    if (!board.getBaseEepromXml())
        return ERR_PARAM_INVALID;
    const XmlDocumentPtr merged = baseEepromAsRead(board);
    if (!merged)
        return ERR_INTERNAL_ERROR;
    return sval.empty() ? ERR_NONE : writeToNamedFile(*merged, sval);
}

int GetConEEPromXMLFile_Str(int nBoardNo, int nChannelNo, std::string& sval)
{
    QN_BOARD_GETTER_TRACE(nBoardNo, nChannelNo, sval);
    const XmlDocumentPtr connector = managedBoard(nBoardNo).getConEepromXml();
    if (!connector)
        return ERR_PARAM_INVALID;
    if (sval.empty() || !connector->document_element())
        return ERR_NONE;
    return writeToNamedFile(connector->document_element(), sval);
}

namespace board_documents {

// The configuration document rebuilt and handed to `write`: the rebuild's code once written,
// else the writer's.
template <class Write>
int writeRefreshedConfig(int nBoardNo, const Write& write)
{
    const QorinBoard& board = managedBoard(nBoardNo);
    const int rebuilt = RefreshBoardConfigXML(nBoardNo);
    const pugi::xml_document* config = board.getConfigDoc();
    if (config == nullptr)
        return ERROR_CONFIG_XML_NULL;
    const int written = write(*config);
    return written != ERR_NONE ? written : rebuilt;
}

} // namespace board_documents

int GetBoardConfigXMLFile_Str(int nBoardNo, int, const std::string& filename, std::string& sval)
{
    QORIN_TRACE_ITEMS(4, ::uni::log::intItem(" int nBoardNo = %d,", nBoardNo),
                      (::uni::log::TextItem {" std::string filename = '%s',", filename}));
    (void)sval;
    return writeRefreshedConfig(nBoardNo, [&filename](const pugi::xml_document& config) {
        return writeClientXmlFile(config, filename);
    });
}

int SaveLastBoardConfig(int nBoardNo)
{
    const std::string path = lastConfigFilePath(nBoardNo);
    return writeRefreshedConfig(nBoardNo, [&path](const pugi::xml_document& config) {
        return saveXmlFile(config, path, false) ? ERR_NONE : ERR_INTERNAL_ERROR;
    });
}

int WriteFile(const char* String, const uint8_t* data, int64_t length)
{
    QORIN_TRACE_ITEMS(3, (::uni::log::CStringItem {" const char* String = '%s' (0x%p),",
                                                   " const char* String = %s (0x%p),", String}));
    if (length < 0 || String == nullptr)
        return ERR_INTERNAL_ERROR;
    const std::string_view bytes(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
    const int32_t written = uni::writeClientFile(String, bytes);
    if (written == ERR_INTERNAL_ERROR)
        QORIN_LOG_ERROR("Write operation failed:  const char* String = '{}' ({}),", String,
                        static_cast<const void*>(String));
    return written;
}

int answerConImageFile(int nBoardNo, std::string& sval, size_t skip)
{
    auto image = std::make_shared<uni::ManagedBuffer>();
    if (const int built = ConEEProm2Stream(nBoardNo, image); built != ERR_NONE)
        return built;
    std::string path;
    const auto kind = skip == 0 ? uni::ClientFileKind::bin : uni::ClientFileKind::zip;
    if (const int32_t refused = uni::clientWritePath(sval, kind, path); refused != ERR_NONE)
        return refused;
    const int64_t length = static_cast<int64_t>(image->size()) - static_cast<int64_t>(skip);
    const uint8_t* data = image->size() >= skip ? image->data() + skip : image->data();
    const int written = WriteFile(path.c_str(), data, length);
    if (written == ERR_NONE || written == ERR_INTERNAL_ERROR)
        sval.clear();
    return written;
}
