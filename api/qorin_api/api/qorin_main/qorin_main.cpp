/*
 * Carries the driver from start-up to shutdown. start creates the singletons, installs the
 * services that lower layers call through interfaces and sets up the thread pool; shutdown takes
 * these services and singletons down again. initBoards sends the boards through initBoardTask, on
 * the pool or one after the other, and gathers the results stored in them. start must come before
 * initTeds and initBoards, which throw when a singleton they test for is missing.
 * loadBoardListings must come before loadEnclosureListings, which publishes the listing set that
 * both fill.
 */
#include "qorin_api/api/qorin_main/qorin_main.h"

#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/model/export_mutex/driver_gate.h"
#include "qorin_api/api/qorin_main/library_board_services.h"
#include "qorin_api/api/qorin_main/version_manifest.h"
#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/data_directories.h"
#include "qorin_api/log/log_settings.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/enclosure_ident/enc_ident.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/top_level_api/services/cmd_functions/board_open_commands.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_test_ai_singleton.h"
#include "qorin_api/top_level_api/services/api_support/board_rebuild.h"
#include "qorin_api/top_level_api/services/board_config/config_document.h"
#include "qorin_api/top_level_api/services/board_files/board_open_xml.h"
#include "qorin_api/top_level_api/parameters/board_type_info/board_type_info.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/sim_config/api_configuration.h"
#include "qorin_api/top_level_api/src/document_cache.h"
#include "qorin_api/low_level_api/teds_parser_mgr/qorin_tedsparser_mgr.h"
#include "qorin_api/units/configurable_sleep.h"
#include "uni/process_time.h"

#include <algorithm>
#include <clocale>
#include <stdexcept>

namespace qorin_main_detail {

// More threads than this would only queue on each other.
constexpr int kMaxPoolThreads = 256;

// A service that start-up installs unless a test has installed its own, and that shutdown takes
// out again only when start-up installed it.
template <class Interface>
class StartUpService {
public:
    using Install = Interface* (*)(Interface*);
    using Find = Interface* (*)();

    StartUpService(Interface& own, Install install, Find find) : own_(own), install_(install), find_(find) {}

    // A second start without a shutdown finds the service in place and leaves installed_ true, so
    // remove still takes it out.
    void installUnlessPresent()
    {
        if (find_() == nullptr) {
            install_(&own_);
            installed_ = true;
        }
    }
    void remove()
    {
        // Once the flag is cleared a repeated remove does nothing, and a service that other code
        // installs later stays.
        if (installed_) {
            install_(nullptr);
            installed_ = false;
        }
    }

private:
    // Must outlive the installation, because install_ receives its address.
    Interface& own_;
    Install install_;
    Find find_;
    bool installed_ = false;
};

// Channel-module identification looks its modules up in the listing archive's TEDS part.
class ListingChannelModuleTeds final : public IfChannelModuleTeds {
public:
    std::shared_ptr<const pugi::xml_document> tedsListing() override { return DocumentCache::tedsListing(); }
};

// The configurable sleeps may skip their waits only while the boards are simulated.
class DriverSleepContext final : public IfSleepContext {
public:
    // Read on each call, because selectSimulation can change the flag while this object is
    // installed.
    bool boardsSimulated() const override { return simulationActive.load(); }
    void sleepMs(uint32_t milliseconds) const override { uni::sleepMs(milliseconds); }
};

// These objects have static lifetime, so the raw pointers given to the install functions stay
// valid as long as the services are installed.
BoardPropertyDocuments libraryBoardDocuments(&RefreshBoardConfigXML);
qorin::BoardLifecycleCommands libraryBoardCommands;
EncIdentService libraryEnclosureIdentification;
LibraryBoardServices libraryBoardServices;
ListingChannelModuleTeds libraryChannelModuleTeds;
DriverSleepContext librarySleepContext;

StartUpService<IfBoardDocuments> startUpDocuments(libraryBoardDocuments, &setBoardDocuments,
                                                  [] { return board_standins_detail::documents.find(); });
StartUpService<IfBoardCommands> startUpCommands(libraryBoardCommands, &setBoardCommands,
                                                [] { return board_standins_detail::commands.find(); });
StartUpService<IfEnclosureIdentification> startUpIdentification(
    libraryEnclosureIdentification, &setEnclosureIdentification,
    [] { return enclosure_identification_detail::installed.find(); });
StartUpService<IfBoardServices> startUpBoardServices(libraryBoardServices, &setBoardServices,
                                                     [] { return board_services_detail::installed.find(); });
StartUpService<IfChannelModuleTeds> startUpChannelModuleTeds(
    libraryChannelModuleTeds, &setChannelModuleTeds, [] { return board_standins_detail::channelModuleTeds.find(); });
StartUpService<IfSleepContext> startUpSleeps(librarySleepContext, &setSleepContext, &sleepContext);

[[noreturn]] void notInstantiated()
{
    throw std::runtime_error("Singleton not instantiated");
}

// A board whose initialisation throws on the pool counts as finished with that result.
void runPooledTask(int board)
{
    try {
        initBoardTask(board);
    } catch (const std::exception& error) {
        QORIN_LOG_ERROR("Board initialisation failed:  int nBoardNo = {}, const char* e.what() = '{}',", board,
                        error.what());
        // initBoards gathers results from the boards, so the failure has to be stored there; the
        // pool task itself returns nothing.
        QorinBoardMgr::instance()->getBoard(board)->setOpenResult(ERR_INTERNAL_EXCEPTION);
    } catch (...) {
        QORIN_LOG_ERROR("Board initialisation failed:  int nBoardNo = {},", board);
        QorinBoardMgr::instance()->getBoard(board)->setOpenResult(ERR_INTERNAL_EXCEPTION);
    }
}

bool isControllerType(int32_t type)
{
    // Board types are stored signed, where 0x8200000B is a negative number; the cast lets the
    // range test compare the plain bit patterns. 0x8200000B, 0x8200000C and 0x8200000D pass.
    const auto word = static_cast<uint32_t>(type);
    return word >= 0x8200000B && word <= 0x8200000D;
}

// Controllers first, one after the other, in a single KALO3 enclosure that is undefined,
// simulated or of the known controller identities.
void controllerPrePass(QorinEnclosureMgr& enclosures, QorinBoardMgr& boards, const QorinEnclosure& first)
{
    const uint32_t ident = first.getEncIdent();
    const bool known = ident == 0xFFFFFFF0 || ident == 0x01FFFFF0 || ident == 0x01040899 || simulationActive.load();
    if (!known || first.getController() <= 0)
        return;
    const int count = boards.getBoardCount();
    for (int i = 0; i < count; ++i) {
        // The FPGA read comes first, so that the test below sees the board's current type.
        TypeInfoFromFPGA(i);
        if (!isControllerType(deviceRecord(i)->m_board_type))
            continue;
        initBoardTask(i);
        QorinBoard& board = *boards.getBoard(i);
        // Closed again with its documents dropped, because initBoards takes the controller through
        // initBoardTask once more along with the other boards.
        board.close();
        board.releaseDocuments();
        // ident comes from the copy made before this pass. Once the manager reports another
        // identity, the remaining controllers need no early turn.
        if (enclosures.getEnclosure(0).getEncIdent() != ident)
            break;
    }
}

} // namespace qorin_main_detail

using namespace qorin_main_detail;

QorinMain::QorinMain()
    : listings_(std::make_shared<ListingDocuments>()), pool_(std::make_unique<uni::thread::ThreadPool>("QorinMain"))
{
}

QorinMain::~QorinMain()
{
    // The board commands must let go of the pool before it is destroyed, or they would keep a
    // dangling pointer.
    qorin::setBoardCommandPool(nullptr);
    pool_.reset();
    clearListingDocuments();
    listings_.reset();
}

int QorinMain::start()
{
    // Numbers in text then use a decimal point whatever the user's locale is; with a decimal
    // comma, strtod would read "2.5" as 2. The setting holds for the whole process.
    std::setlocale(LC_NUMERIC, "C");
    // Comes first because applyThreadSettings below throws without QorinConfig.
    createSingletons();
    if (!DocumentCache::hasInstance())
        DocumentCache::CreateInstance();
    startUpDocuments.installUnlessPresent();
    startUpCommands.installUnlessPresent();
    startUpIdentification.installUnlessPresent();
    startUpBoardServices.installUnlessPresent();
    startUpChannelModuleTeds.installUnlessPresent();
    startUpSleeps.installUnlessPresent();
    qorin::setBoardCommandPool(pool_.get());
    applyThreadSettings();
    // Kept so that shutdown can put back the handler that was in force here.
    savedAssertionHandler_ = uni::getAssertionHandler();
    return 1;
}

int QorinMain::createSingletons()
{
    // The result is dropped; the call is there to bring the configuration into being before the
    // others are created.
    QorinConfig::instance();
    QorinBoardMgr::CreateInstance();
    QorinEnclosureMgr::CreateInstance();
    QorinTEDSParserMgr::CreateInstance();
    sim::QorinSystemSim::CreateInstance();
    SelfTestAISingleton::CreateInstance();
    return 1;
}

// With "thread/enabled" off the pool keeps its present thread count, and initBoards then works
// serially.
int QorinMain::applyThreadSettings()
{
    if (!QorinConfig::hasInstance())
        notInstantiated();
    const QorinConfig& config = QorinConfig::instance();
    if (!config.getBool("thread/enabled"))
        return 1;
    // Out-of-range settings are pulled to the nearest limit: -3 becomes 0 and 1000 becomes 256.
    const int size = std::clamp(config.getInt("thread/poolsize"), 0, kMaxPoolThreads);
    if (pool_->threadCount() != static_cast<uint64_t>(size))
        pool_->setThreadCount(static_cast<uint64_t>(size));
    return 1;
}

uni::log::StartUpFailure QorinMain::setupEnvironment()
{
    uni::log::StartUpFailure failure;
    // Warnings are collected in startUpWarnings_ and wait there until loadApiConfiguration reports
    // them.
    failure.code = uni::resolveStartUpDirectories(failure.what, startUpWarnings_);
    return failure;
}

uni::log::StartUpFailure QorinMain::readStartUpDocuments()
{
    return DocumentCache::readStartUpDocuments();
}

// Fills only the board half of listings_; nothing is installed until loadEnclosureListings has
// added the rest.
void QorinMain::loadBoardListings()
{
    listings_->baseEepromListing = ProcessBoardListing_Base();
    listings_->conEepromListing = ProcessBoardListing_Con();
    listings_->key2NameListing = ProcessBoardListing_Key2Name();
    listings_->listing6 = ProcessSamplingRateWhiteList();
    listings_->peripheralListing = ProcessPeripheralDevices();
}

void QorinMain::loadEnclosureListings()
{
    listings_->encKey2NameListing = ProcessEnclosureListing_Key2Name();
    listings_->enclosureListing = ProcessEnclosureListing_Resolved();
    ProcessEnclosureOptionTables();
    // Installed last, so that users of the listing set do not meet it half filled.
    installListingDocuments(listings_);
}

void QorinMain::startLogging()
{
    uni::log::logPreamble();
}

int QorinMain::loadApiConfiguration()
{
    const int result = ApplyApiConfiguration();
    // Runs whatever the result is, so the collected warnings are told even when the configuration
    // fails.
    reportStartUpWarnings();
    return result;
}

void QorinMain::reportStartUpWarnings()
{
    for (const std::string& warning : startUpWarnings_)
        uni::log::reportStartUpWarning(warning);
    // Emptied so that a later call does not report the same warnings again.
    startUpWarnings_.clear();
}

void QorinMain::initTeds()
{
    if (!QorinTEDSParserMgr::hasInstance())
        notInstantiated();
    QorinTEDSParserMgr::instance()->Init();
}

// Returns 0 or the stored result of the last board that failed: results 0, 5, 7 give 7. One failed
// board does not stop the others.
int QorinMain::initBoards()
{
    if (!QorinConfig::hasInstance())
        notInstantiated();
    QorinBoardMgr& boards = *QorinBoardMgr::instance();
    QorinEnclosureMgr& enclosures = *QorinEnclosureMgr::instance();
    const int count = boards.getBoardCount();

    bool serialOnly = false;
    if (enclosures.getEnclosureCount() == 1) {
        // A copy on purpose: controllerPrePass compares its identity with the manager's after each
        // controller.
        const QorinEnclosure first = enclosures.getEnclosure(0);
        if (first.getEncFamily() == ENC_FAMILY_KALO3)
            controllerPrePass(enclosures, boards, first);
        else if (first.getEncFamily() == ENC_FAMILY_PELTRA)
            serialOnly = true;
    }

    if (!serialOnly && QorinConfig::instance().getBool("thread/enabled") && pool_->isRunning()) {
        for (int i = 0; i < count && pool_->isRunning(); ++i)
            pool_->post([i] {
                const qorin::InsideDriverChange inside; // the start-up waits for every task
                runPooledTask(i);
            });
        // The results below may be read only after every posted task has finished.
        pool_->waitIdle();
    } else {
        // Here an exception leaves initBoards at once, while on the pool runPooledTask turns it
        // into a board result.
        for (int i = 0; i < count; ++i)
            initBoardTask(i);
    }

    int result = 0;
    for (int i = 0; i < count; ++i) {
        if (const int stored = boards.getBoard(i)->getOpenResult(); stored != 0)
            result = stored;
    }
    return result;
}

// The order matters: the board is closed, rebuilt from its device record and only then opened. It
// is opened even if the rebuild failed.
int initBoardTask(int board)
{
    if (!QorinBoardMgr::hasInstance())
        notInstantiated();
    QorinBoard& target = *QorinBoardMgr::instance()->getBoard(board);
    target.close();
    const int rebuildResult = rebuildBoard(board);
    const int openResult = target.open();
    // A rebuild error outranks an open error in the stored result: rebuild 3 and open 5 store 3
    // but return 5. The callers in this file ignore the return value and rely on what is stored.
    if (rebuildResult != 0)
        target.setOpenResult(rebuildResult);
    else if (openResult != 0)
        target.setOpenResult(openResult);
    return openResult;
}

void QorinMain::writeManifest()
{
    writeVersionManifest();
}

// Returns 1 even when a step throws, in which case the steps after it are skipped. The hasInstance
// tests let it follow a start-up that ended early.
int QorinMain::shutdown()
{
    try {
        // Boards are cleared while services, documents and singletons are still there, since
        // closing a board may need them.
        if (QorinBoardMgr::hasInstance())
            QorinBoardMgr::instance()->clear();
        if (QorinEnclosureMgr::hasInstance())
            QorinEnclosureMgr::instance()->clear();
        DocumentCache::DestroyInstance();
        apiRuntimeSettings().resetDocuments();
        releaseSingletons();
        uni::setAssertionHandler(savedAssertionHandler_);
        simulationActive = false;
        startUpDocuments.remove();
        // Only detaches the pool from the board commands; the pool itself lives until the
        // destructor.
        qorin::setBoardCommandPool(nullptr);
        startUpCommands.remove();
        startUpIdentification.remove();
        startUpBoardServices.remove();
        startUpChannelModuleTeds.remove();
        startUpSleeps.remove();
    } catch (...) {
        // Nothing of a shutdown may escape; what is left goes with the process.
    }
    return 1;
}

// Must follow the clearing of boards and enclosures in shutdown, because the configuration goes
// first and the managers right after it.
int QorinMain::releaseSingletons()
{
    QorinConfig::release();
    QorinBoardMgr::DestroyInstance();
    QorinEnclosureMgr::DestroyInstance();
    QorinTEDSParserMgr::DestroyInstance();
    sim::QorinSystemSim::DestroyInstance();
    SelfTestAISingleton::DestroyInstance();
    return 1;
}
