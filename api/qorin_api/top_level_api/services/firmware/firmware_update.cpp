#include "qorin_api/top_level_api/services/firmware/firmware_update.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/services/firmware/firmware_replace.h"
#include "qorin_api/top_level_api/services/firmware/firmware_updater.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/src/document_cache.h"
#include "qorin_api/top_level_api/src/listing_archive.h"
#include "qorin_api/units/result_merge.h"
#include "uni/safe_file_writer.h"

#include <strings.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace firmware_update_detail {

constexpr uint32_t kHighestBoardNo = 128;
constexpr int kWriteAttempts = 3;
// Far above any flash a board carries; bounds what a client's path can make us read.
constexpr size_t kMaxImageBytes = 64 << 20;

// Stem and extension of the last path component, split at its last dot.
bool hasStemAndExtension(const fs::path& path)
{
    const std::string name = path.filename().string();
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && dot > 0;
}

bool hasExtension(const std::string& value)
{
    return fs::path(value).filename().string().find('.') != std::string::npos;
}

fs::path libraryDirectory()
{
    const std::string library = DocumentCache::currentLocations()->apiLibraryPath();
    return library.empty() ? fs::path() : fs::path(library).parent_path();
}

// Below dir after resolving every component but the last (which must not be a link).
bool isBelow(const fs::path& path, const fs::path& dir)
{
    std::error_code error;
    const fs::path parent = fs::weakly_canonical(path.parent_path(), error);
    const fs::path base = fs::weakly_canonical(dir, error);
    if (error || base.empty())
        return false;
    const auto mismatch = std::mismatch(base.begin(), base.end(), parent.begin(), parent.end());
    return mismatch.first == base.end();
}

// The image file: the bytes, or the result code. A FIFO or device at the path neither blocks
// the call nor is read.
int readImage(const char* path, std::vector<uint8_t>& image)
{
    std::error_code error;
    if (!fs::exists(fs::symlink_status(path, error)))
        return WARNING_FIRMWARE_FILE_NOT_FOUND;
    std::string content;
    if (const std::error_code read = uni::readFileSafely(path, kMaxImageBytes, content)) {
        const bool unfit = read == std::errc::too_many_symbolic_link_levels || read == std::errc::invalid_argument ||
                           read == std::errc::file_too_large || read == std::errc::io_error;
        return unfit ? ERROR_FIRMWARE_FILE_ERROR : WARNING_FIRMWARE_FILE_NOT_FOUND;
    }
    if (content.empty())
        return ERROR_FIRMWARE_FILE_ERROR;
    image.assign(content.begin(), content.end());
    return 0;
}

std::unique_ptr<IfFirmwareUpdater> createUpdater(int nBoardNo, FirmwareTarget target)
{
    if (target == FirmwareTarget::Base)
        return CreateBaseFirmwareUpdater(nBoardNo);
    if (target != FirmwareTarget::MCU)
        return nullptr;
    const QorinBoard* board = QorinBoardMgr::instance()->getBoard(nBoardNo);
    const std::string type = board->getBaseBoardSetup().child("McuType").text().get();
    if (strcasecmp(type.c_str(), "MCU_STM32_PTP_TIMING_V3") != 0 && strcasecmp(type.c_str(), "MCU_STM32_PTP_CC2") != 0)
        return nullptr;
    const auto backends = board->getBackends();
    return CreateMcuFirmwareUpdater(backends != nullptr ? backends->getMcuAccess() : nullptr);
}

std::unique_ptr<IfFirmwareUpdater> createBaseUpdater(int nBoardNo)
{
    try {
        return CreateBaseFirmwareUpdater(nBoardNo);
    } catch (const std::runtime_error&) {
        return nullptr;
    }
}

// Removes the extracted copy of a listed image on every path.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    ~TemporaryFile()
    {
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A listed image: extracted, written, its History's settings applied, the copy removed.
int updateListed(int nBoardNo, const TargetPart& item, const std::string& fileName, pugi::xml_node history)
{
    std::string extracted;
    if (const int result = extractListingFile("firmware", fileName, extracted); result != 0)
        return result;
    const TemporaryFile copy(extracted);
    int result = DownloadFirmware(nBoardNo, ParseFirmwareTarget(item.keyword), copy.path().c_str());
    if (result == 0) {
        for (pugi::xml_node replace : history.children("Replace"))
            result = combineResult(result, applyFirmwareReplace(nBoardNo, item.written, replace));
    }
    return result;
}

int selectAndUpdate(int nBoardNo, const TargetPart& item, uint32_t wanted, bool revisionGiven, bool force)
{
    FirmwareSelection selection;
    const int result = SelectFirmwareFromListing(nBoardNo, item.written, wanted, revisionGiven, force, selection);
    if (selection.fileName.empty() || result != 0)
        return result;
    return updateListed(nBoardNo, item, selection.fileName, selection.history);
}

// The path forms and the hexadecimal revision of a value that names no listed file.
int updateFromValue(int nBoardNo, const TargetPart& item, const std::string& value)
{
    const fs::path path(value);
    if (value.front() == '/' && path.has_parent_path() && hasStemAndExtension(path)) {
        if (!isBelow(path, libraryDirectory()))
            return ERR_PARAM_INVALID;
        return DownloadFirmware(nBoardNo, ParseFirmwareTarget(item.keyword), value.c_str());
    }
    if (value.find('/') == std::string::npos && hasStemAndExtension(path)) {
        const fs::path directory = libraryDirectory();
        if (directory.empty())
            return WARNING_FIRMWARE_PATH_NOT_FOUND;
        return DownloadFirmware(nBoardNo, ParseFirmwareTarget(item.keyword), (directory / path).c_str());
    }
    unsigned revision = 0;
    if (hasExtension(value) || std::sscanf(value.c_str(), "%X", &revision) != 1)
        return ERR_PARAM_INVALID;
    return selectAndUpdate(nBoardNo, item, revision, true, false);
}

} // namespace firmware_update_detail

using namespace firmware_update_detail;

int SetFirmwareUpdate_Str(const TargetPart& board, const TargetPart& item, const std::string&, const std::string& value)
{
    const int nBoardNo = board.nNo;
    if (static_cast<uint32_t>(nBoardNo) > kHighestBoardNo)
        return ERR_BOARD_NOT_FOUND;
    if (const QorinDeviceRecord* record = deviceRecord(nBoardNo); record != nullptr && record->m_acq_running != 0)
        return ERR_BOARD_ALREADY_STARTED;
    if (value.empty() || strcasecmp(value.c_str(), "force") == 0)
        return selectAndUpdate(nBoardNo, item, 0, false, !value.empty());
    if (value.find('/') != std::string::npos) {
        DocumentCache::DocumentPtr listing;
        try {
            listing = DocumentCache::firmwareListing();
        } catch (const std::runtime_error&) {
        }
        if (listing) {
            if (const pugi::xml_node history = FindListedFirmwareFile(*listing, value); history)
                return updateListed(nBoardNo, item, value, history);
        }
    }
    return updateFromValue(nBoardNo, item, value);
}

int DownloadFirmware(int nBoardNo, FirmwareTarget target, const char* FirmwareFile)
{
    QORIN_TRACE_ITEMS(0, uni::log::intItem(" int BoardNo = %d,", nBoardNo),
                      uni::log::hexItem(" uint32 static_cast<uint32>(target) = 0x%08.8X,", static_cast<uint32_t>(target)),
                      uni::log::CStringItem {" const char* FirmwareFile = '%s' (0x%p),", " const char* FirmwareFile = %s (0x%p),",
                                             FirmwareFile});
    std::unique_ptr<IfFirmwareUpdater> updater;
    try {
        updater = createUpdater(nBoardNo, target);
    } catch (const std::runtime_error&) {
    }
    if (!updater || FirmwareFile == nullptr)
        return ERR_INTERNAL_ERROR;
    std::vector<uint8_t> image;
    int result = readImage(FirmwareFile, image);
    if (result != 0) {
        logNonZero(qorinTraceScope, result);
        return result;
    }
    const uint32_t checksum = std::accumulate(image.begin(), image.end(), uint32_t {0});
    if (isSimulatedBoard(nBoardNo) && !updater->supportsSimulation())
        return 0;
    for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
        result = updater->WriteFirmware(image.data(), image.size(), checksum);
        if (result == 0)
            break;
        logNonZero(qorinTraceScope, result);
    }
    return result;
}

int SetFirmwareWriteProtect(int nBoardNo, int protect)
{
    const auto updater = createBaseUpdater(nBoardNo);
    if (!updater)
        return ERR_INTERNAL_ERROR;
    if (!updater->hasWriteProtection())
        return ERR_FUNCTION_NOT_VALID_FOR_BOARD;
    if (isSimulatedBoard(nBoardNo) && !updater->supportsSimulation())
        return 0;
    return updater->setWriteEnable(protect == 1 ? 0 : 1);
}

int GetFirmwareWriteProtect(int nBoardNo, uint8_t* isProtected)
{
    const auto updater = createBaseUpdater(nBoardNo);
    if (!updater)
        return ERR_INTERNAL_ERROR;
    if (!updater->hasWriteProtection())
        return ERR_FUNCTION_NOT_VALID_FOR_BOARD;
    int writable = 0;
    const int result = updater->getWriteEnable(writable);
    if (result == 0 && isProtected != nullptr)
        *isProtected = writable == 0 ? 1 : 0;
    return result;
}
