/*
 * Decides whether a connector document may replace the board's own, going from checks on its text
 * to a trial build of the image, and stores nothing. The steps lean on their order: the word check
 * bounds the model to 32 bits before it is looked up, and the image is built only for a model the
 * catalogue lists. Refusals are logged with their reason, and the code of the first one goes back
 * to the caller.
 */
#include "qorin_api/top_level_api/services/board_files/con_eeprom_candidate.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/e2prom/e2prom_access_24lcxx.h"
#include "qorin_api/top_level_api/e2prom/e2prom_stream_from_xml.h"
#include "qorin_api/top_level_api/services/board_files/catalogue_eeprom_match.h"
#include "qorin_api/top_level_api/src/listing_lookups.h"
#include "uni/api_support/conversion.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

#include <string>

namespace con_eeprom_candidate {

constexpr uint32_t kNoConnector = 0xFFFFFFFF;
// What the image header and the catalogue read of the document, the model first.
constexpr const char* kNeeded[] = {"BoardInfo/ConModel", "BoardInfo/SerialNumber"};

int32_t refused(int32_t code, const std::string& why)
{
    QORIN_LOG_WARNING("Connector EEPROM document refused: {} ({})", why, LookupErrorConstantText(code));
    return code;
}

} // namespace con_eeprom_candidate

int32_t checkConEepromCandidate(const QorinBoard& board, const pugi::xml_document& document)
{
    using namespace con_eeprom_candidate;
    const pugi::xml_node root = document.document_element();
    // The board reads the first "BoardInfo" only.
    if (root.child("BoardInfo").next_sibling("BoardInfo"))
        return refused(ERROR_BASE_EEPROM_READ, "it holds two \"BoardInfo\"");
    for (const char* path : kNeeded)
        if (!isEepromWord(root.first_element_by_path(path).text().get()))
            return refused(ERROR_BASE_EEPROM_READ,
                           std::string("its \"") + path + "\" is no hexadecimal word of at most 8 digits");
    unsigned long long conModel = 0;
    // The word check above let at most eight hexadecimal digits through, so the later cast to 32
    // bits loses nothing. FFFFFFFF passes that check too, which is why it is compared separately.
    uni::parseHexUInt64(xpugi::getDeepText(root.first_element_by_path(kNeeded[0])), conModel, 0);
    if (conModel == kNoConnector ||
        !listsConnectorModel(board.getBoardNo(), static_cast<uint32_t>(conModel)))
        return refused(ERROR_BOARD_NAME_UNKNOWN, "the catalogue names no board by its connector model");

    const auto image = std::make_shared<uni::ManagedBuffer>();
    // The builder works on a copy, so the caller's candidate stays as it was checked, whatever the
    // build does to its input.
    const xpugi::DocumentPtr copy = xpugi::cloneDocument(document);
    if (const int built = generateEEPromStreamFromXml(board.getBoardNo(), kConE2PromKind, *copy, image); built != 0)
        return refused(built, "no EEPROM image is made of it");
    const uint32_t capacity = e2promSizeOfChannel(E2PromAccess_24LCXX::kConnectorBoardChannel);
    // An image of exactly the capacity still fits: with room for 256 bytes, 256 pass and 257 are
    // refused.
    if (image->size() > capacity)
        return refused(ERROR_E2PROM_SIZE, "its image of " + std::to_string(image->size()) +
                                              " bytes does not fit the connector EEPROM of " +
                                              std::to_string(capacity));
    return ERR_NONE;
}
