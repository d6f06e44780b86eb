/*
 * Writes an enclosure's identity to the place its family keeps it, and removes it from there.
 * SetEnclosureStoreData_Str checks the property document, builds one EncIdentData from the
 * enclosure record and the document, and then picks the destination by family: an encoded image in
 * a file, a controller board's base EEPROM, or the enclosure's own EEPROM. SetEnclosureClear_Str
 * makes its own choice by family and supports fewer of them. The order of the store matters,
 * because building the record completes the enclosure's options and so must follow every check of
 * the document.
 */
#include "qorin_api/top_level_api/services/enclosure_props/enclosure_store.h"

#include "qorin_api/model/config/enclosure_redirect.h"
#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/low_level_api/enclosure_ident/enc_ident.h"
#include "qorin_api/low_level_api/enclosure_ident/enc_ident_xml.h"
#include "qorin_api/low_level_api/enclosure_mgr/enclosure_store.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/top_level_api/services/board_files/eeprom_write_back.h"
#include "qorin_api/top_level_api/services/board_files/enclosure_identity_element.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "xml_wrapper/xpugi.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace enclosure_store_props_detail {

// Size of the encoded image, and so of the file written: 256 bytes, which the tests decode as 128
// words of 16 bits.
constexpr size_t kImageBytes = 256;

// Process-wide and changeable, so that a test can point "Clear" at a file of its own; whoever
// changes it has to put the previous path back.
std::string compactImagePath = "/writeable/Zorvatek/eeprom0";

// A first filter by type; storeOnController asks for more before it takes a board.
bool isControllerType(QorinBoardType type)
{
    return type == TAT_CTRL || type == TAT_CTRL_V2 || type == TAT_CTRL_V2A || type == TAT_PELTRA;
}

// The identity record of the enclosure; completes its option entries on the way.
EncIdentData identityOf(const QorinEnclosureMgr& enclosures, QorinEnclosure& enclosure)
{
    // Serial number and user data are not filled here: they come from the property document, and
    // the caller adds them.
    EncIdentData record;
    record.name = enclosure.getName();
    record.identityCode = enclosure.getEncIdent();
    record.secondIdentityWord = enclosure.getEncOptId();
    // Has to come before the options are copied, or the record would lack the defaults. It changes
    // the enclosure itself, which is why the caller finishes its refusals first. A type and
    // version without a catalogue entry leave the options as they are.
    if (const EncOptionCatalogueEntry* entry =
            enclosures.findOptionCatalogueEntry(enclosure.getEncType(), enclosure.getEncVersion()))
        enclosure.addDefaultOptions(*entry);
    record.options = enclosure.getOptions();
    record.type = enclosure.getEncType();
    record.version = enclosure.getEncVersion();
    record.locationBus = static_cast<int32_t>(enclosure.getBusNo());
    record.locationDev = static_cast<int32_t>(enclosure.getDeviceNo());
    record.imageSize = enclosure.getMaxNettoSize();
    record.physByteOffset = enclosure.getPhysByteOffset();
    return record;
}

// The encoded image into the redirect file, or into "enclosure.dat" when `redirect` is empty.
int32_t storeImage(const EncIdentData& record, const std::string& redirect)
{
    // Encoded in memory first, so a record that cannot be encoded returns its status before any
    // file is written.
    std::array<uint8_t, kImageBytes> image {};
    if (const int status = EncIdentEncode(record, image.data(), image.size()); status != 0)
        return status;
    // The two places fail with different codes: ERROR_EEPROM_WRITE_FAILED for the redirect file,
    // also when its name is refused, and ERROR_EEPROM_WRITE_FAILED_ADMIN_ONLY for "enclosure.dat".
    if (!redirect.empty())
        return writeEnclosureRedirectFile(redirect, image.data(), image.size()) ? 0 : ERROR_EEPROM_WRITE_FAILED;
    return writeEnclosureStore(image.data(), image.size()) ? 0 : ERROR_EEPROM_WRITE_FAILED_ADMIN_ONLY;
}

// The controller board that carries the enclosure identity in its base EEPROM takes the
// identity in a copy of its base document, which it keeps only once its image holds it.
int32_t storeOnController(const EncIdentData& record)
{
    // Converted before the boards are searched, so a record that has no XML form is refused
    // without touching a board.
    pugi::xml_document identity;
    if (!encIdentDataToXml(record, identity))
        return ERR_PARAM_INVALID;
    QorinBoardMgr& boards = *QorinBoardMgr::instance();
    for (int n = 0; n < boards.getBoardCount(); ++n) {
        QorinBoard& board = *boards.getBoard(n);
        const QorinDeviceRecord* device = board.getDeviceRecord();
        // A board qualifies with a controller type, a device record and both the base and the
        // self-calibration document; others are passed over, not reported.
        if (!isControllerType(board.getBoardType()) || device == nullptr || !board.getBaseEepromXml() ||
            !board.getSelfCalEepromXml())
            continue;
        // Except for TAT_PELTRA, the device record must also select this board as the one that
        // carries the identity.
        if (board.getBoardType() != TAT_PELTRA && device->m_enc_ident_select != 1)
            continue;
        const XmlDocumentPtr base = board.getBaseEepromXmlHandle();
        pugi::xml_node root = base->document_element();
        // The loop removes all earlier elements of this name, duplicates included, so no old
        // identity stays beside the one appended next.
        while (pugi::xml_node old = root.child("EncIdentData"))
            root.remove_child(old);
        root.append_copy(identity.document_element());
        // The first board that qualifies decides the result; a failed write does not move on to
        // the next board.
        return BaseEEProm2EEProm(n, base);
    }
    // Reached when no board qualified, so nothing was written.
    return ERROR_EEPROM_WRITE_FAILED;
}

} // namespace enclosure_store_props_detail

using namespace enclosure_store_props_detail;

std::string setCompactEnclosureImagePath(std::string path)
{
    // After the swap the parameter holds the old path, which is returned for the caller to restore
    // later.
    std::swap(compactImagePath, path);
    return path;
}

int32_t SetEnclosureStoreData_Str(int32_t nEnclosureNo, int32_t, const std::string&)
{
    QorinEnclosureMgr& enclosures = *QorinEnclosureMgr::instance();
    QorinEnclosure& enclosure = enclosures.getEnclosure(nEnclosureNo);
    if (!enclosures.isValidEnclosure(nEnclosureNo))
        return ERR_BOARD_NOT_FOUND;
    // Held through the call, because the nodes below are handles into this document and do not
    // keep it alive.
    const QorinEnclosure::DocumentPtr document = enclosure.getXmlDocument();
    if (!document)
        return ERR_INTERNAL_ERROR;
    // The document is read and checked whole before the record changes or anything is built.
    const pugi::xml_node info = document->document_element();
    // The paths start below the root element, whatever its name: the tests use both "Enclosure"
    // and "E".
    const pugi::xml_node serial = info.select_node("EnclosureInfo/SerialNumber").node();
    const pugi::xml_node userDataNode = info.select_node("EnclosureInfo/UserData").node();
    // A missing element is an error, but an empty serial number element is not: it ends as
    // 0xFFFFFFFF below.
    if (!serial || !userDataNode)
        return ERR_INTERNAL_ERROR;
    std::string userData = xpugi::getValue(userDataNode);
    // Refused here, the enclosure keeps its options and the stored image stays. "010" and "0G"
    // answer ERR_INVALID_VALUE; text past the size the identity holds answers ERR_PARAM_INVALID.
    if (const int32_t refused = enclosureUserDataAnswer(userData, enclosure.getMaxNettoSize()); refused != ERR_NONE)
        return refused;

    EncIdentData record = identityOf(enclosures, enclosure);
    // The serial number is read as hexadecimal, "1A" giving 26. Text without a leading hexadecimal
    // digit, such as "zz", is stored as 0xFFFFFFFF and does not fail the call.
    unsigned int serialNumber = 0xFFFFFFFF;
    if (std::sscanf(xpugi::getValue(serial).c_str(), "%X", &serialNumber) != 1)
        serialNumber = 0xFFFFFFFF;
    record.serialNumber = static_cast<int32_t>(serialNumber);
    record.userData = std::move(userData);

    const QorinConfig& config = QorinConfig::instance();
    // Without the key the call ends with 0 and nothing is written. A key that is present with an
    // empty value goes on and selects the family's place without a redirect file.
    if (!config.contains(kEnclosureRedirectKey))
        return 0;
    const std::string redirect = config.getString(kEnclosureRedirectKey);
    // UNKNOWN and FENRA write an image file, "enclosure.dat" when no redirect is named. KALO3 and
    // PELTRA go to the controller board and ignore the redirect. The remaining families prefer a
    // named redirect file and otherwise write through the enclosure's handle.
    switch (enclosure.getEncFamily()) {
    case ENC_FAMILY_UNKNOWN:
    case ENC_FAMILY_FENRA:
        return storeImage(record, redirect);
    case ENC_FAMILY_KALO3:
    case ENC_FAMILY_PELTRA:
        return storeOnController(record);
    default:
        if (!redirect.empty())
            return storeImage(record, redirect);
        return EncIdentWrite(enclosure.GetEncHandle(), record);
    }
}

int32_t SetEnclosureClear_Str(int32_t nEnclosureNo, int32_t, const std::string&)
{
    QorinEnclosureMgr& enclosures = *QorinEnclosureMgr::instance();
    const QorinEnclosure& enclosure = enclosures.getEnclosure(nEnclosureNo);
    if (!enclosures.isValidEnclosure(nEnclosureNo))
        return ERR_BOARD_NOT_FOUND;
    // KALO3 can be stored but falls to the default here, so clearing it is answered as not
    // supported.
    switch (enclosure.getEncFamily()) {
    case ENC_FAMILY_UNKNOWN:
    case ENC_FAMILY_FENRA:
        return deleteEnclosureStore() ? 0 : ERROR_EEPROM_WRITE_FAILED;
    case ENC_FAMILY_PELTRA: {
        std::error_code error;
        // This overload reports through `error` and the return value instead of throwing. It also
        // returns false when there is no file, so a second "Clear" in a row answers
        // ERROR_EEPROM_WRITE_FAILED.
        return std::filesystem::remove(compactImagePath, error) ? 0 : ERROR_EEPROM_WRITE_FAILED;
    }
    default:
        return ERR_NOT_SUPPORTED_FUNCTION;
    }
}
