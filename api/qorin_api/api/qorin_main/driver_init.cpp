#include "qorin_api/api/qorin_main/driver_init.h"

#include "qorin_api/model/config/exclusive_lock_folder.h"
#include "qorin_api/model/config/library_files.h"
#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/api/qorin_main/qorin_main.h"
#include "qorin_api/api/qorin_main/version_manifest.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/log_settings.h"
#include "qorin_api/log/start_up_failure.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/services/param_int/int_dispatch.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/board_type_info/board_identity.h"
#include "qorin_api/top_level_api/parameters/sim_config/api_configuration.h"
#include "qorin_api/top_level_api/src/document_cache.h"
#include "uni/api_support/lock_file.h"

#include <fmt/format.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

namespace driver_init_detail {

constexpr int kCloseBoardAll = 1105;

std::shared_ptr<uni::LockFile>& lockHandle()
{
    static std::shared_ptr<uni::LockFile> handle;
    return handle;
}

std::string& defaultLockDirectory()
{
    static std::string directory = "/run/lock";
    return directory;
}

// Step D of start-up and shutdown.
void releaseExclusiveLock()
{
    std::shared_ptr<uni::LockFile>& handle = lockHandle();
    if (handle && handle->isLocked())
        handle->unlock();
    handle.reset();
}

uni::log::SourceLocation initLocation()
{
    return {__FILE__, __LINE__, "KaLoDriverInit"};
}

int boardCountValue()
{
    return std::abs(deviceTable().count);
}

void logResult(int result, int startMs)
{
    const std::string count = std::to_string(boardCountValue());
    uni::log::LogCommandResult(result, startMs, "KaLoDriverInit", 0, 0, 0, "", "", count.c_str());
}

// Takes the driver down after a failed start-up; the next call starts afresh.
void takeDown()
{
    if (QorinMain::hasInstance())
        QorinMain::instance()->shutdown();
    QorinMain::DestroyInstance();
    releaseExclusiveLock();
}

// Tells the operator what failed, then takes the driver down and with it the loggers, which a
// start-up that failed before setting them up sets up for the record: nothing of the failed
// start-up is left, and the next call starts afresh.
int failStartUp(const uni::log::StartUpFailure& failure)
{
    try {
        if (!uni::log::isInitialized())
            uni::log::logPreamble();
    } catch (const std::exception&) {
        // No log file to be had: the line on standard error still tells.
    }
    if (QorinMain::hasInstance())
        QorinMain::instance()->reportStartUpWarnings();
    uni::log::reportStartUpFailure(failure);
    try {
        takeDown();
        uni::log::shutdownLogging();
    } catch (...) {
        // What is left goes with the process; the failure has been told.
    }
    return failure.code;
}

// For a board whose key the board listing lacks: the key as it was looked up, where it came
// from and the listing that lacks it; empty for any other board.
std::string missingKeyText(int board)
{
    const QorinDeviceRecord& record = *deviceRecord(board);
    if (lookupBoardDisplayName(record).found)
        return {};
    std::string listing;
    DocumentCache::boardListing(listing);
    const std::string origin = isSimulatedBoard(board)
                                   ? fmt::format("given by ID{} in {}", board, apiRuntimeSettings().simulatedBoardsSource)
                                   : std::string("read from its EEPROM");
    return fmt::format("its KEY BaseModel=\"{:08X}\" BaseVersion=\"{:05X}\" ConModel=\"{:08X}\" FeatureSet=\"{:08X}\" "
                       "{} is not in the board listing {}",
                       static_cast<uint32_t>(record.m_base_model), record.m_base_version,
                       static_cast<uint32_t>(record.m_connector_model), static_cast<uint32_t>(record.m_feature_bits),
                       origin, listing.empty() ? std::string("(none read)") : listing);
}

// The boards whose initialisation ended in an error, each with its result unless it is the one
// start-up answers, and for a board of an unknown name the key that named none.
std::string failedBoards(int count, int answered)
{
    std::string boards;
    int failed = 0;
    for (int i = 0; i < count; ++i) {
        const int result = QorinBoardMgr::instance()->getBoard(i)->getOpenResult();
        if (result <= 0)
            continue;
        boards += fmt::format("{}board {}", failed == 0 ? "" : "; ", i);
        if (result != answered)
            boards += fmt::format(" ({})", LookupErrorConstantText(result));
        if (result == ERROR_BOARD_NAME_UNKNOWN)
            if (const std::string missing = missingKeyText(i); !missing.empty())
                boards += ": " + missing;
        ++failed;
    }
    return fmt::format("{} of {} boards did not initialise: {}", failed, count, boards);
}

int secondInit(int* boardCount)
{
    QorinMain& main = *QorinMain::instance();
    const bool simulated = simulationActive.load();
    *boardCount = simulated ? -deviceTable().count : deviceTable().count;
    if (simulated && main.getSimulationKind() == 1)
        releaseExclusiveLock();
    main.applyThreadSettings();
    return ERR_NONE;
}

// Steps 3 to 19 of a first start-up; the result line is the caller's.
int firstInit(int* boardCount)
{
    LookupErrorConstantText(0);
    uni::log::commandIdToName(1);
    QorinMain::CreateInstance();
    QorinMain& main = *QorinMain::instance();
    main.start();
    if (const uni::log::StartUpFailure failure = main.setupEnvironment())
        return failStartUp(failure);
    // A missing or broken listing or configuration would leave boards without names and the
    // node without its settings: start-up ends before anything is built on them.
    if (const uni::log::StartUpFailure failure = main.readStartUpDocuments())
        return failStartUp(failure);
    main.loadBoardListings();
    main.loadEnclosureListings();
    main.startLogging();
    main.loadApiConfiguration();
    main.initTeds();

    const QorinConfig& config = QorinConfig::instance();
    const bool forced =
        config.contains("simulation/mode") && ParseSimMode(config.getString("simulation/mode")) == SIMMODE_FORCE;
    if (!forced) {
        const std::string lockDirectory = exclusiveLockDirectory();
        lockHandle() = uni::createLockFile(lockDirectory, library_files::kExclusiveLock);
        if (!lockHandle() || !lockHandle()->isLocked()) {
            auto qorinTraceScope = uni::log::makeItemTraceScope(3, 0, initLocation());
            QORIN_LOG_NOTICE("DriverInit() failed to get exclusive driver access");
            const std::string lockPath = lockDirectory + "/" + uni::lockFileName(library_files::kExclusiveLock);
            const int failure = lockHandle() ? lockHandle()->failure() : 0;
            std::string reason = "it cannot be opened";
            if (failure == EWOULDBLOCK) {
                const std::optional<int> owner = uni::lockFileOwner(lockPath);
                reason = owner ? fmt::format("process {} holds it", *owner) : "another process holds it";
            } else if (failure != 0) {
                reason = std::strerror(failure);
            }
            uni::log::reportStartUpFailure(
                {ERR_HARDWARE_ALREADY_IN_USE, "cannot take the exclusive lock " + lockPath + ": " + reason});
            main.shutdown();
            QorinMain::DestroyInstance();
            releaseExclusiveLock();
            writeVersionManifest();
            return ERR_HARDWARE_ALREADY_IN_USE;
        }
    }

    int result = ERR_NONE;
    {
        auto qorinTraceScope = uni::log::makeItemTraceScope(3, 0, initLocation());
        // Written at every log level, as information: a start is no failure.
        QORIN_LOG(uni::log::LogNotice, uni::log::RecordLevel::info, "DriverInit() Start");
        if (config.contains("asserts/silent") && config.getBool("asserts/silent"))
            uni::setAssertionHandler(&uni::silentAssertionHandler);
        main.initEnclosures();
        int kind = 0;
        main.selectSimulation(kind);
        if (kind != 0)
            deviceTable().count = main.getSimulatedBoardCount();
        *boardCount = kind != 0 ? -deviceTable().count : deviceTable().count;
        result = main.initBoards();
        if (kind == 1)
            releaseExclusiveLock();
        QORIN_LOG(uni::log::LogNotice, uni::log::RecordLevel::info, "DriverInit() End");
    }
    // The boards that did initialise stay usable; the caller sees the result.
    if (result > 0)
        uni::log::reportStartUpFailure({result, failedBoards(boardCountValue(), result)});
    main.writeManifest();
    return result;
}

void logUnhandled(const std::exception* error)
{
    auto qorinTraceScope = uni::log::makeItemTraceScope(3, 0, initLocation());
    if (error != nullptr) {
        const char* text = error->what();
        QORIN_LOG_ITEM(7, ::uni::log::RecordLevel::err, "KaloDriverInit: Unhandled exception",
                       (uni::log::CStringItem {" const char* e.what() = '%s' (0x%p),",
                                               " const char* e.what() = %s (0x%p),", text}));
    } else {
        QORIN_LOG(7, ::uni::log::RecordLevel::err, "KaloDriverInit: Unhandled exception");
    }
}

} // namespace driver_init_detail

using namespace driver_init_detail;

std::string setDefaultLockDirectory(std::string directory)
{
    std::swap(defaultLockDirectory(), directory);
    return directory;
}

std::string exclusiveLockDirectory()
{
    const std::string& custom = QorinConfig::instance().getString(kExclusiveLockFolderKey);
    if (custom.empty())
        return defaultLockDirectory();
    if (const std::optional<std::string> folder = trustedLockFolder(custom))
        return *folder;
    QORIN_LOG_WARNING("exclusive_lock/custom_path is not a folder the library trusts, the default is used:  "
                      "std::string path = '{}',",
                      custom);
    return defaultLockDirectory();
}

int driverInit(int* boardCount)
{
    const int startMs = uni::steadyMs();
    if (boardCount == nullptr)
        return ERR_PARAM_INVALID;
    // An exception in a first start-up leaves it half done: it is taken down like any failure.
    // A second call only answers again and keeps the driver it finds.
    const bool first = !QorinMain::hasInstance();
    try {
        *boardCount = 0;
        int result = ERR_NONE;
        if (!first) {
            result = secondInit(boardCount);
        } else {
            result = firstInit(boardCount);
            // A start-up that failed before the exclusive lock logs no result line.
            if (!QorinMain::hasInstance() && result != ERR_HARDWARE_ALREADY_IN_USE)
                return result;
        }
        logResult(result, startMs);
        return result;
    } catch (const std::exception& error) {
        logUnhandled(&error);
        if (first)
            failStartUp({ERR_INTERNAL_EXCEPTION, std::string("unhandled exception: ") + error.what()});
    } catch (...) {
        logUnhandled(nullptr);
        if (first)
            failStartUp({ERR_INTERNAL_EXCEPTION, "unhandled exception"});
    }
    return ERR_INTERNAL_EXCEPTION;
}

int driverDeInit()
{
    const int startMs = uni::steadyMs();
    try {
        if (QorinMain::hasInstance()) {
            InternalSetParam_i32(0, kCloseBoardAll, 0, true);
            QorinMain::instance()->shutdown();
            QorinMain::DestroyInstance();
            releaseExclusiveLock();
        }
        uni::log::LogCommandResult(ERR_NONE, startMs, "KaLoDriverDeInit", 0, 0, 0, "", "", "");
        uni::log::shutdownLogging();
        return ERR_NONE;
    } catch (...) {
        return ERR_INTERNAL_EXCEPTION;
    }
}
