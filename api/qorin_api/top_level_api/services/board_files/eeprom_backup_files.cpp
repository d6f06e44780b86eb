#include "qorin_api/top_level_api/services/board_files/eeprom_backup_files.h"

#include "qorin_api/log/data_directories.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_device/board_open_close.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/src/listing_lookups.h"
#include "qorin_api/top_level_api/e2prom/e2prom_backup.h"
#include "qorin_api/top_level_api/e2prom/e2prom_data_functions.h"
#include "qorin_api/top_level_api/e2prom/e2prom_xml_data_proc.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/xml_support.h"
#include "uni/safe_file_writer.h"
#include "xml_wrapper/xpugi_document.h"
#include "xml_wrapper/xpugi_nesting.h"

#include <filesystem>
#include <stdexcept>

namespace eeprom_backup_files {

std::string systemXmlPath(int board, const char* suffix)
{
    std::string directory;
    uni::getSystemXmlDirectory(directory);
    return directory + "/Board" + std::to_string(board) + suffix;
}

// Tabs indent a copy while it nests no deeper than this: a board's documents go a few levels
// deep, and an indented copy stays within about five times the size of the compact one
// (each element's line gains at most this many tabs). A deeper document is written compact,
// for indentation grows with the square of its depth.
constexpr size_t kMaxIndentedLevels = 16;

bool indented(const pugi::xml_node& document)
{
    return xpugi::levelsBelow(document, kMaxIndentedLevels) <= kMaxIndentedLevels;
}

// Every step's failure, an exception while naming or writing included, is ERR_INTERNAL_ERROR.
int saveCopy(const XmlDocumentPtr& document, int board, const char* suffix)
{
    try {
        return saveXmlFile(*document, systemXmlPath(board, suffix), indented(*document)) ? 0 : ERR_INTERNAL_ERROR;
    } catch (const std::exception&) {
        return ERR_INTERNAL_ERROR;
    }
}

bool hasBackup(int board, int kind)
{
    std::string path;
    try {
        return HaveEEPROMBackup(board, kind, path);
    } catch (const std::filesystem::filesystem_error&) {
        return false; // an unreadable backup directory holds no backup; the write will tell
    }
}

// The whole document with its declaration, tab-indented unless deep, through a temporary file.
bool writeBackup(const std::string& directory, const std::string& name, const pugi::xml_document& document)
{
    return !uni::writeFileSafely(directory + "/" + name, xpugi::toString(document, indented(document)),
                                 uni::kSharedFileMode);
}

// Gives the board back the open state it had, also when a step throws.
class OpenStateRestorer {
public:
    OpenStateRestorer(int board, bool wasOpen) : board_(board), wasOpen_(wasOpen) {}
    ~OpenStateRestorer() { restoreOpenState(board_, wasOpen_); }
    OpenStateRestorer(const OpenStateRestorer&) = delete;
    OpenStateRestorer& operator=(const OpenStateRestorer&) = delete;

private:
    int board_;
    bool wasOpen_;
};

} // namespace eeprom_backup_files

using namespace eeprom_backup_files;

std::string backupNamePart(const std::string& text)
{
    std::string part = text;
    for (char& c : part) {
        const bool kept = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
                          c == '-';
        if (!kept)
            c = '_';
    }
    return part;
}

int BaseEEProm2File(int nBoardNo)
{
    const QorinBoard& board = *QorinBoardMgr::instance()->getBoard(nBoardNo);
    const XmlDocumentPtr base = board.getBaseEepromXml();
    const XmlDocumentPtr selfCal = board.getSelfCalEepromXml();
    if (!base || !selfCal)
        return ERROR_BASEEEPROM_FILE_NULL;
    const int master = saveCopy(base, nBoardNo, "_BaseEEProm_Master.XML");
    const int selfCalCopy = saveCopy(selfCal, nBoardNo, "_BaseEEProm_Selfcal.XML");
    return master != 0 ? master : selfCalCopy;
}

int ConEEProm2File(int nBoardNo)
{
    const XmlDocumentPtr connector = QorinBoardMgr::instance()->getBoard(nBoardNo)->getConEepromXml();
    if (!connector)
        return ERROR_CONEEPROM_FILE_NULL;
    return saveCopy(connector, nBoardNo, "_ConEEProm.XML");
}

int EEProm2Backup(int nBoardNo, bool bForceBase, bool bForceCon)
{
    if (!QorinBoardMgr::hasInstance())
        return ERR_INTERNAL_ERROR;
    if (isSimulatedBoard(nBoardNo))
        return 0;
    const QorinDeviceRecord* record = deviceRecord(nBoardNo);
    const bool wasOpen = record != nullptr && record->m_opened != 0;
    if (!wasOpen && !RtOpen(nBoardNo))
        return ERR_BOARD_NOT_OPEN;
    const OpenStateRestorer restorer(nBoardNo, wasOpen);

    const QorinBoard& board = *QorinBoardMgr::instance()->getBoard(nBoardNo);
    std::string directory;
    uni::getBackupDirectory(directory);
    const std::string name = backupNamePart(board.getDisplayName());
    const std::string baseSerial = backupNamePart(board.getBaseSerialNumber());
    int result = 0;

    if (board.getBaseEepromXmlSource() == E2PromSourceE2Prom && (bForceBase || !hasBackup(nBoardNo, kBaseE2PromKind))) {
        XmlDocumentPtr merged = board.getBaseEepromXmlHandle();
        // Without both documents there is nothing whole to back up; the last good backup stays.
        if (!mergeSelfCalIntoBase(merged, board.getSelfCalEepromXmlHandle()))
            return ERR_INTERNAL_ERROR;
        if (!writeBackup(directory, name + "_base_" + baseSerial + ".xml", *merged))
            result = ERR_INTERNAL_ERROR;
    }
    const XmlDocumentPtr connector = board.getConEepromXml();
    if (connector && LookupKey2Name(nBoardNo) && (bForceCon || !hasBackup(nBoardNo, kConE2PromKind))) {
        const std::string conName =
            name + "_" + baseSerial + "_con_" + backupNamePart(board.getConSerialNumber()) + ".xml";
        if (!writeBackup(directory, conName, *connector))
            result = ERR_INTERNAL_ERROR;
    }
    return result;
}
