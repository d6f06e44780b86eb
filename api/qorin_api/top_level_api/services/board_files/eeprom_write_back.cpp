/*
 * Writes the EEPROM documents a board holds to its EEPROMs, restores the base document from a
 * backup, and erases or destroys EEPROM contents. The documents live in the board object, which
 * every path fetches from the board manager. A write goes first to the EEPROM, and only then are
 * the system XML copies and the backup refreshed, so that these follow what was written. Results
 * carry their severity in the sign: positive is an error, negative a warning, 0 success.
 */
#include "qorin_api/top_level_api/services/board_files/eeprom_write_back.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/services/board_files/eeprom_backup_files.h"
#include "qorin_api/top_level_api/src/listing_lookups.h"
#include "qorin_api/top_level_api/e2prom/e2prom_backup.h"
#include "qorin_api/top_level_api/e2prom/e2prom_stream_from_xml.h"
#include "qorin_api/top_level_api/e2prom/e2prom_xml_data_proc.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/services/self_cal/self_cal_data.h"
#include "qorin_api/units/result_merge.h"
#include "uni/api_support/conversion.h"
#include "xml_wrapper/xpugi.h"
#include "xml_wrapper/xpugi_document.h"

#include <filesystem>

namespace eeprom_write_back {

constexpr char kSimulatedSerial[] = "12345678";
// A restore reads no more than this of a backup file.
constexpr uint64_t kMaxBackupBytes = 1U << 20;

// A failing step's code, errors at the error level, warnings at the warning level.
template <class Scope>
int logged(Scope& qorinTraceScope, int result)
{
    // The result comes back unchanged, so a call can be wrapped where its value is returned or
    // combined; 0 logs nothing.
    if (result > 0)
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(result));
    else if (result < 0)
        QORIN_LOG_WARNING("{}", LookupErrorConstantText(result));
    return result;
}

QorinBoard& boardOf(int nBoardNo)
{
    return *QorinBoardMgr::instance()->getBoard(nBoardNo);
}

// The backup of the base image header's serial, parsed; null when there is none to use.
XmlDocumentPtr readBaseBackup(int nBoardNo)
{
    const std::string serial = boardOf(nBoardNo).getBaseSerial();
    // Without a serial of its own the board cannot be matched to a backup, so no file is looked
    // for.
    if (serial.empty() || serial == kSimulatedSerial)
        return nullptr;
    std::string path;
    try {
        if (!HaveEEPROMBackup(nBoardNo, kBaseE2PromKind, path))
            return nullptr;
    } catch (const std::filesystem::filesystem_error&) {
        // A directory that cannot be read counts as holding no backup, so the restore answers with
        // its no-backup code instead of throwing.
        return nullptr;
    }
    const auto text = readEEPROMBackupText(path, kMaxBackupBytes);
    if (!text)
        return nullptr;
    auto document = xpugi::newDocument();
    if (!document->load_string(reinterpret_cast<const char*>(text->data()), pugi::parse_default))
        return nullptr;
    return document;
}

} // namespace eeprom_write_back

using namespace eeprom_write_back;

// A document must hold a serial number, while its base model is optional. A model that is named
// must parse as hexadecimal and equal the board's: for a board of model 1A2B, "1A2B" passes and
// "1A2C" does not. A board whose own model id is 0 takes any model that parses.
bool isBaseEepromDocumentOf(const QorinBoard& board, const pugi::xml_document& document)
{
    const pugi::xml_node info = document.document_element().child("BoardInfo");
    if (!info || !info.child("SerialNumber"))
        return false;
    const pugi::xml_node named = info.child("BaseModel");
    if (!named)
        return true;
    unsigned long long model = 0;
    const auto own = static_cast<uint32_t>(board.getBaseModelId());
    return uni::parseHexUInt64(xpugi::getDeepText(named), model, 0) && (own == 0 || model == own);
}

int BaseEEProm2EEProm(int nBoardNo)
{
    return BaseEEProm2EEProm(nBoardNo, nullptr);
}

int BaseEEProm2EEProm(int nBoardNo, XmlDocumentPtr base)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    QorinBoard& board = boardOf(nBoardNo);
    // Noted before the pointer is filled from the board below, since afterwards both cases look
    // alike.
    const bool replacing = base != nullptr;
    if (!replacing)
        base = board.getBaseEepromXml();
    if (base && !isBaseEepromDocumentOf(board, *base))
        return logged(qorinTraceScope, ERROR_BASEEEPROM_WRITE_ERROR);
    const int written =
        logged(qorinTraceScope, replacing ? board.writeBaseEeprom(std::move(base)) : board.writeBaseEeprom());
    // Copies and a backup of documents the image failed to take would stand for an image that
    // is not there; a replacing document the board did not take keeps its copies as they are.
    if (written > 0 || (replacing && written != 0))
        return written;
    // A failure to refresh the system copies is only logged; the returned result combines the
    // write's code with the backup's. The base backup is forced because one under the same serial
    // may still hold the earlier content.
    logged(qorinTraceScope, BaseEEProm2File(nBoardNo));
    return combineResult(written, logged(qorinTraceScope, EEProm2Backup(nBoardNo, true, false)));
}

int ConEEProm2Stream(int nBoardNo, const E2PromImageBuffer& image)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {},", nBoardNo);
    const XmlDocumentPtr connector = boardOf(nBoardNo).getConEepromXml();
    if (!connector) {
        QORIN_LOG_ERROR("ERROR_CONEEPROM_FILE_NULL");
        return ERROR_CONEEPROM_FILE_NULL;
    }
    // The image is built from a copy, so the build cannot alter the document the board holds.
    const XmlDocumentPtr copy = xpugi::cloneDocument(*connector);
    return generateEEPromStreamFromXml(nBoardNo, kConE2PromKind, *copy, image);
}

int ConEEProm2EEProm(int nBoardNo, bool bWrite)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    // A board type without a connector entry has nothing to write, which counts as success.
    if (!LookupKey2Name(nBoardNo))
        return 0;
    const auto image = std::make_shared<uni::ManagedBuffer>();
    const int built = ConEEProm2Stream(nBoardNo, image);
    // With bWrite false this is a trial run: the image is built and the builder's code returned,
    // but neither EEPROM nor files are touched.
    if (built != 0 || !bWrite)
        return built;
    // Any nonzero code ends the sequence here, warnings included, whereas the base write goes on
    // to its copies after a warning when it writes the board's own document.
    if (const int written = writeConEEPromStream(nBoardNo, image); written != 0)
        return logged(qorinTraceScope, written);
    if (const int copied = ConEEProm2File(nBoardNo); copied != 0)
        return logged(qorinTraceScope, copied);
    return logged(qorinTraceScope, EEProm2Backup(nBoardNo, false, true));
}

int BaseEEProm2SelfCalEEProm(int nBoardNo)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    QorinBoard& board = boardOf(nBoardNo);
    if (!board.isSelfCalFeatureSetSupported())
        return ERROR_BASEEEPROM_WRITE_ERROR;
    // The enclosure identity's fix goes with the write: a failed one takes it back.
    const XmlDocumentPtr base = board.getBaseEepromXml();
    // A deep copy is needed, because the pointer above shares the document the board holds and
    // would show the fix as well.
    const XmlDocumentPtr before = base ? xpugi::cloneDocument(*base) : nullptr;
    const bool fixed = board.fixEncIdentData();
    const int written = board.writeSelfCalEeprom(fixed);
    // Only an error takes the fix back; after a warning the fixed document stays. The restored
    // document keeps the source the board has for it.
    if (written > 0 && fixed)
        board.setBaseEepromXml(before, board.getBaseEepromXmlSource());
    return written;
}

int BaseEEPromBackup2EEProm(int nBoardNo)
{
    if (!QorinBoardMgr::hasInstance())
        return ERR_INTERNAL_ERROR;
    if (isSimulatedBoard(nBoardNo))
        return 0;
    const XmlDocumentPtr document = readBaseBackup(nBoardNo);
    const XmlDocumentPtr selfCal = xpugi::newDocument();
    QorinBoard& board = boardOf(nBoardNo);
    // All conditions are settled before the board is changed, so a missing, foreign or
    // unsplittable backup leaves its documents as they were. The split comes last because it works
    // on the parsed document itself, moving the self-calibration part into the second one.
    if (!document || !isBaseEepromDocumentOf(board, *document) || !splitSelfCalFromBase(document, selfCal))
        return ERROR_BASEEEPROM_NO_BACKUP_FILE;
    // The source is set to the EEPROM because EEProm2Backup saves a base document only with that
    // source.
    board.setBaseEepromXml(document, E2PromSourceE2Prom);
    // A backup without a self-calibration part leaves the second document without a root element,
    // and the board's self-calibration is then reset instead of replaced.
    if (selfCal->document_element())
        board.setSelfCalEepromXml(selfCal, E2PromSourceE2Prom);
    else
        ResetSelfCal(nBoardNo); // a failed reset keeps the document as it was
    // Errors of the write merge into one code and warnings are dropped: a result of -3 is answered
    // with 0.
    return BaseEEProm2EEProm(nBoardNo) > 0 ? ERROR_BASEEEPROM_WRITE_ERROR : 0;
}

int BaseEEPromErase(int nBoardNo)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    return isSimulatedBoard(nBoardNo) ? 0 : eraseEEPROM(nBoardNo, kBaseE2PromKind);
}

int ConEEPromErase(int nBoardNo)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    // Asked before the connector lookup, so a simulated board gets 0 even when its type has no
    // connector entry.
    if (isSimulatedBoard(nBoardNo))
        return 0;
    if (!LookupKey2Name(nBoardNo))
        return ERROR_CONEEPROM_FILE_NULL;
    return eraseEEPROM(nBoardNo, kConE2PromKind);
}

int DestroyBaseEEProm(int nBoardNo)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    // As with the erase functions, a simulated board reports success without any EEPROM access.
    return isSimulatedBoard(nBoardNo) ? 0 : destroyEEPROM(nBoardNo, kBaseE2PromKind);
}
