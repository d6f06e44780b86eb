#include "qorin_api/top_level_api/e2prom/e2prom_backup.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/data_directories.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/e2prom/e2prom_stream_from_xml.h"
#include "qorin_api/top_level_api/e2prom/e2prom_stream_zip.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "uni/file_functions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace e2prom_backup_detail {

namespace fs = std::filesystem;

bool endsWithNoCase(const std::string& text, const std::string& suffix)
{
    if (suffix.size() > text.size())
        return false;
    return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

// A directory from the environment counts only when nobody else could have planted files.
bool isUsableBackupDirectory(const std::string& dir)
{
    if (std::getenv("ZORVATEK_QORIN_BACKUP_DIR") == nullptr)
        return true;
    struct stat info {};
    return ::stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && uni::isTrustedStatus(info);
}

bool isBackupFile(const fs::directory_entry& entry, const std::string& suffix)
{
    const fs::path& path = entry.path();
    if (!endsWithNoCase(path.extension().string(), ".xml") || path.extension().string().size() != 4 ||
        !endsWithNoCase(path.stem().string(), suffix))
        return false;
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && uni::isTrustedStatus(info);
}

struct FdClose {
    int fd;
    ~FdClose()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

std::shared_ptr<pugi::xml_document> parseText(const uni::Buffer& text)
{
    auto document = std::make_shared<pugi::xml_document>();
    const char* chars = text.size() != 0 ? reinterpret_cast<const char*>(text.data()) : nullptr;
    if (chars != nullptr && document->load_string(chars, pugi::parse_default).status == pugi::status_ok)
        return document;
    return nullptr;
}

} // namespace e2prom_backup_detail

namespace backup_parts = e2prom_backup_detail;

std::shared_ptr<uni::ManagedBuffer> readEEPROMBackupText(const std::string& path, uint64_t maxBytes)
{
    const backup_parts::FdClose file {::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
    struct stat info {};
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) || !uni::isTrustedStatus(info) ||
        info.st_size <= 0 || static_cast<uint64_t>(info.st_size) > maxBytes)
        return nullptr;
    const auto size = static_cast<size_t>(info.st_size);
    auto text = std::make_shared<uni::ManagedBuffer>();
    if (text->allocate(size + 1) != size + 1)
        return nullptr;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(file.fd, text->data() + done, size - done);
        if (n <= 0)
            return nullptr;
        done += static_cast<size_t>(n);
    }
    return text;
}

bool HaveEEPROMBackup(int nBoardNo, int kind, std::string& backup_file_path)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {},", nBoardNo);
    if (!QorinBoardMgr::hasInstance())
        return false;
    QorinBoard* board = QorinBoardMgr::instance()->getBoard(nBoardNo);
    std::string serial;
    std::string suffix;
    if (kind == kBaseE2PromKind) {
        serial = board->getBaseSerial();
        suffix = "_base_" + serial;
    } else if (kind == kConE2PromKind) {
        serial = board->getHeaderSerial();
        suffix = "_con_" + serial;
    }
    if (serial.empty()) {
        QORIN_LOG_DEBUG("Failed because no serial number in EEPROM Header");
        return false;
    }
    QORIN_LOG_DEBUG("Looking for backup for serial number:  std::string ser_no = '{}',", serial);
    std::string dir;
    if (uni::getBackupDirectory(dir) != ERR_NONE)
        return false;
    if (!backup_parts::isUsableBackupDirectory(dir)) {
        QORIN_LOG_WARNING("backup directory {} ignored: not owned by root or this user, or writable by others", dir);
        return false;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (backup_parts::isBackupFile(entry, suffix)) {
            backup_file_path = (std::filesystem::path(dir) / entry.path().filename()).string();
            return true;
        }
    }
    return false;
}

bool RestoreEEPROMBackup(int nBoardNo, int kind, const std::string& backup_file_path, const E2PromImageBuffer& out)
{
    QORIN_TRACE_SCOPE(4, " int nBoardNo = {}, std::string backup_file_path = '{}',", nBoardNo, backup_file_path);
    if (backup_file_path.empty() || !out)
        return false;
    const auto text = readEEPROMBackupText(backup_file_path, kMaxE2PromXmlTextSize);
    if (!text)
        return false;
    const auto document = backup_parts::parseText(*text);
    if (!document || out->allocate(text->size()) != text->size())
        return false;
    std::memcpy(out->data(), text->data(), text->size());
    if (kind != kBaseE2PromKind && kind != kConE2PromKind)
        return false;
    const std::string serial =
        document->document_element().child("BoardInfo").child("SerialNumber").text().as_string();
    auto image = std::make_shared<uni::ManagedBuffer>();
    int result = buildE2PromImageFromXml(*document, e2promImageName(nBoardNo), serial, image);
    if (result == ERR_NONE)
        result = kind == kBaseE2PromKind ? writeBaseEEPromStream(nBoardNo, image) : writeConEEPromStream(nBoardNo, image);
    if (result != ERR_NONE) {
        QORIN_LOG_DEBUG("unable to re-persist file");
        return false;
    }
    if (kind == kConE2PromKind)
        storeConHeaderSerial(nBoardNo, serial);
    return true;
}

namespace e2prom_backup_detail {

// The command-log line and the developer-log message of a damaged connector image.
void reportDamagedImage(int boardNo, const char* commandText, const char* message)
{
    const std::string line = "Board" + std::to_string(boardNo) + " con" + commandText;
    uni::log::LogCommandResult(ERROR_E2PROM_I2C_ERROR, uni::steadyMs(), "_getEEPromXML", 0, 0, 0, line.c_str(), "",
                               "");
    QORIN_LOG_NOTICE("{}", message);
}

std::shared_ptr<pugi::xml_document> parseOrLog(const uni::Buffer& text)
{
    auto document = parseText(text);
    if (!document) {
        const char* chars = text.size() != 0 ? reinterpret_cast<const char*>(text.data()) : nullptr;
        if (chars != nullptr)
            QORIN_LOG_DEBUG("Failed to parse XML document const char* xml_stream->CPtr() = '{}' (0x{}),", chars,
                            fmt::ptr(chars));
        else
            QORIN_LOG_DEBUG("Failed to parse XML document const char* xml_stream->CPtr() = *NA* (0x0),");
    }
    return document;
}

} // namespace e2prom_backup_detail

std::shared_ptr<pugi::xml_document> _getEEPromXML(int nBoardNo, const char* BinStream, size_t dwBinStreamSize)
{
    QORIN_TRACE_SCOPE(3, " int nBoardNo = {}, int eEEPromType = {},", nBoardNo, kConE2PromKind);
    const int count = e2promBoardCount();
    if (count <= 0 || nBoardNo < 0 || nBoardNo >= count)
        return nullptr;
    auto text = std::make_shared<uni::ManagedBuffer>();
    if (DevReadEepromXmlFile(nBoardNo, kConE2PromKind, text, kConE2PromChannel, BinStream, dwBinStreamSize) ==
        ERR_NONE)
        return backup_parts::parseOrLog(*text);
    if (isSimulatedBoard(nBoardNo))
        return nullptr;
    std::string path;
    if (!HaveEEPROMBackup(nBoardNo, kConE2PromKind, path)) {
        backup_parts::reportDamagedImage(nBoardNo, " Eprom Zip file corrupted but no backup found",
                                         "Eprom Zip file corrupted but no backup found");
        return nullptr;
    }
    auto restored = std::make_shared<uni::ManagedBuffer>();
    if (RestoreEEPROMBackup(nBoardNo, kConE2PromKind, path, restored)) {
        backup_parts::reportDamagedImage(nBoardNo, " Eprom Zip file corrupted but restored successfully",
                                         "Eprom Zip file corrupted but restored successfully");
    } else {
        backup_parts::reportDamagedImage(nBoardNo, " Eprom Zip file corrupted and could not be restord",
                                         "Eprom Zip file corrupted and could not be restord");
        // A backup that parsed but could not be written is still the board's document.
        if (restored->size() == 0)
            return nullptr;
    }
    return backup_parts::parseOrLog(*restored);
}

std::shared_ptr<pugi::xml_document> getConEEPromXML(int nBoardNo)
{
    const int count = e2promBoardCount();
    if (count <= 0 || nBoardNo < 0 || nBoardNo >= count)
        return nullptr;
    return _getEEPromXML(nBoardNo, nullptr, 0);
}
