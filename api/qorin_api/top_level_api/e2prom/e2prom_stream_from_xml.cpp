#include "qorin_api/top_level_api/e2prom/e2prom_stream_from_xml.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/e2prom/e2prom_header.h"
#include "qorin_api/top_level_api/e2prom/e2prom_stream_zip.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/xml_support.h"
#include "xml_wrapper/xpugi_document.h"

#include <cstring>
#include <random>

std::string uniqueE2PromEntryName(const std::string& name)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::random_device source;
    std::string result = name;
    for (int group = 0; group < 3; ++group) {
        if (group > 0)
            result += '-';
        for (int i = 0; i < 4; ++i)
            result += kDigits[source() & 0xF];
    }
    return result + ".xml";
}

std::string e2promImageName(int nBoardNo)
{
    if (QorinBoardMgr::hasInstance() && QorinBoardMgr::instance()->isValidBoard(nBoardNo))
        return QorinBoardMgr::instance()->getBoard(nBoardNo)->getDisplayName();
    return "QORIN_UNKNOWN";
}

namespace e2prom_from_xml_detail {

std::string boardSerialOfKind(int boardNo, int kind)
{
    if (!QorinBoardMgr::hasInstance())
        return {};
    QorinBoard* board = QorinBoardMgr::instance()->getBoard(boardNo);
    return kind == kBaseE2PromKind ? board->getBaseSerialNumber()
           : kind == kConE2PromKind ? board->getConSerialNumber()
                                    : std::string {};
}

// The document as saveXmlFile writes it unindented, zipped; null when there is no text.
std::shared_ptr<uni::ManagedBuffer> zipDocument(const pugi::xml_node& document, const std::string& name)
{
    const std::string text = xpugi::toString(document, false);
    const std::string entry = uniqueE2PromEntryName(name);
    return zipE2PromStream(reinterpret_cast<const uint8_t*>(text.data()), text.size(), entry.c_str());
}

} // namespace e2prom_from_xml_detail

namespace from_xml_parts = e2prom_from_xml_detail;

int wrapZipIntoE2PromImage(const uni::Buffer& zip, const std::string& serial, const E2PromImageBuffer& out)
{
    const uint64_t n = zip.size();
    if (n == 0 || n > UINT32_MAX)
        return kE2PromZipEmpty;
    if (!out || out->allocate(n + kE2PromStream0Offset) != n + kE2PromStream0Offset)
        return kE2PromImageAllocationFailed;
    uint8_t* image = out->data();
    std::memcpy(image, kE2PromMagic, kE2PromMagicSize);
    image[12] = static_cast<uint8_t>(n >> 24);
    image[13] = static_cast<uint8_t>(n >> 16);
    image[14] = static_cast<uint8_t>(n >> 8);
    image[15] = static_cast<uint8_t>(n);
    std::memcpy(image + 16, serial.data(), std::min<size_t>(serial.size(), 8));
    std::memcpy(image + kE2PromStream0Offset, zip.data(), n);
    return ERR_NONE;
}

int _generateBinStreamFromZip(int nBoardNo, int kind, const uni::Buffer& zip, const E2PromImageBuffer& out)
{
    QORIN_TRACE_SCOPE(4, " size_t zipSize = {},", zip.size());
    QORIN_LOG_DEBUG("API : DevWriteBaseEepromZipFile");
    if (zip.size() == 0) {
        QORIN_LOG_ERROR("API : DevWriteBaseEepromZipFile<> : Invalid Zip File Size! int nZipFileSize = {},", 0);
        return kE2PromZipEmpty;
    }
    return wrapZipIntoE2PromImage(zip, from_xml_parts::boardSerialOfKind(nBoardNo, kind), out);
}

int buildE2PromImageFromXml(const pugi::xml_node& document, const std::string& name, const std::string& serial,
                            const E2PromImageBuffer& out)
{
    const auto zip = from_xml_parts::zipDocument(document, name);
    return zip ? wrapZipIntoE2PromImage(*zip, serial, out) : kE2PromXmlZipFailed;
}

int generateEEPromStreamFromXml(int nBoardNo, int kind, pugi::xml_document& document, const E2PromImageBuffer& out)
{
    const int count = e2promBoardCount();
    if (count <= 0)
        return ERR_BOARD_NOT_FOUND;
    if (nBoardNo < 0 || nBoardNo >= count)
        return ERR_INVALID_BOARD_NO;
    pugi::xml_node root = document.document_element();
    if (const pugi::xml_node source = root ? selectNode(root, "Source") : pugi::xml_node())
        root.remove_child(source);
    const auto zip = from_xml_parts::zipDocument(document, e2promImageName(nBoardNo));
    return zip ? _generateBinStreamFromZip(nBoardNo, kind, *zip, out) : kE2PromXmlZipFailed;
}
