/*
 * Builds the library's real backends, board modules and strategy tables and checks which concrete
 * class or plain value comes out for a given board. Most tests go through QorinBackendsInjector,
 * whose factories look up board 0 in the board manager, so a test first sets up the device table
 * and the manager, then gives the board a small property document, then asks for a backend. The
 * manager, the simulation flag, the backend mode and the installed module tables are process-wide
 * state, so tests undo what they set. The last tests run the TEDS parser manager against a folder
 * with the listing archive and one without it.
 */
#include "qorin_api/api/composition_root/composition_root.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_access/qorin_board_type.h"
#include "qorin_api/low_level_api/board_access/simulation_active.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/low_level_api/device_functions.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/testing/fake_acq_rate_services.h"
#include "qorin_api/testing/fake_document_locations.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/recording_device_backend.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/low_level_api/board_plugins/board_plugins.h"
#include "qorin_api/top_level_api/can/can_backend_qorin.h"
#include "qorin_api/top_level_api/can/can_backend_qorin_fd.h"
#include "qorin_api/top_level_api/can/can_backend_socket.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/top_level_api/e2prom/km43d_access.h"
#include "qorin_api/top_level_api/mcu/mcu_access_stm32.h"
#include "qorin_api/top_level_api/updaters/param_update/updater_rate_calc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <utility>

namespace composition_root_test {

// No board manager is created here: the KM43D access needs only its board number, and the other
// factories return null for board 129 without asking for the manager. The same createUartBackend
// call throws for board 0 in FactoriesThatReadTheBoardNeedTheBoardManager, so the range check has
// to come first.
TEST(CompositionRoot, BackendFactoriesGiveKm43dAlwaysAndNoDmaPastTheTable)
{
    QorinBackendsInjector injector(libraryBackendFactories());
    const auto km43d = std::dynamic_pointer_cast<km43d::KM43DAccess>(injector.createKM43DAccess(4));
    ASSERT_NE(km43d, nullptr);
    EXPECT_EQ(km43d->getBoardNo(), 4);
    EXPECT_EQ(injector.createDmaConfig(129), nullptr);
    EXPECT_EQ(injector.createUartBackend(129), nullptr);
    EXPECT_EQ(injector.createUpdateTiming(129), nullptr);
    EXPECT_EQ(injector.createUpdateAOPattern(129), nullptr);
    EXPECT_EQ(injector.createUpdateAoConstValue(129), nullptr);
}

// The CAN backend follows the board type; both faces are one object, which lives while either
// face is held.
TEST(CompositionRoot, CanBackendFollowsTheBoardType)
{
    qn_testing::ScopedDeviceTable table;
    QorinBoardMgr::CreateInstance();
    deviceTable().count = 1;
    QorinBoard& board = *QorinBoardMgr::instance()->getBoard(0);
    // Both calls at the end are needed: setPropertyDoc hands over the document, and
    // setupFromPropertyDoc makes the board take its type from the Archetype text.
    const auto setArchetype = [&board](const char* archetype) {
        auto doc = std::make_shared<pugi::xml_document>();
        doc->append_child("Properties").append_child("Key2Name").append_child("KEY").append_child("InternalId")
            .append_child("Archetype").text().set(archetype);
        board.setPropertyDoc(doc);
        board.setupFromPropertyDoc();
    };
    QorinBackendsInjector injector(libraryBackendFactories());
    // TAT_UNKNOWN shows the fallback: a board type without a CAN backend of its own gets
    // CANBackendQorin, not null.
    for (const char* archetype : {"TAT_CAN", "TAT_7324_DLV", "TAT_UNKNOWN"}) {
        setArchetype(archetype);
        EXPECT_NE(std::dynamic_pointer_cast<can::CANBackendQorin>(injector.createCANBackend(0)), nullptr) << archetype;
    }
    setArchetype("TAT_CAN_FD");
    // A weak pointer observes the FD backend without keeping it alive, so the checks below depend
    // only on the injector and on simulationFace.
    std::weak_ptr<can::IfCANBackend> watched;
    {
        const auto fd = std::dynamic_pointer_cast<can::CANBackendQorinFD>(injector.createCANBackend(0));
        ASSERT_NE(fd, nullptr);
        // The two faces have different interface types; casting both to the concrete class lets
        // the pointers be compared as one object.
        EXPECT_EQ(std::dynamic_pointer_cast<can::CANBackendQorinFD>(injector.getCANImpl()), fd);
        watched = fd;
    }
    setArchetype("TAT_CAN");
    // Taken before the next createCANBackend call, while the injector still hands out the FD
    // backend. That call makes the injector drop it, which leaves this pointer as the last owner.
    auto simulationFace = injector.getCANImpl();
    injector.createCANBackend(0);
    EXPECT_FALSE(watched.expired()) << "the old simulation face still holds the old backend";
    simulationFace.reset();
    EXPECT_TRUE(watched.expired());
    QorinBoardMgr::DestroyInstance();
}

// The compact system's SocketCAN backend: on simulated boards its access is the mock, whose
// start needs no CAN interface; on real boards it is the kernel's, and this host has no CAN.
TEST(CompositionRoot, CompactSystemBoardsGetTheSocketCanBackend)
{
    qn_testing::ScopedDeviceTable table;
    QorinBoardMgr::CreateInstance();
    sim::QorinSystemSim::CreateInstance();
    // The backend mode is global, so the old value is kept and put back at the end for the tests
    // that run later.
    const int previousMode = DevGetBackendMode();
    DevSetBackendMode(DEV_BACKEND_SIMULATOR);
    deviceTable().count = 1;
    auto doc = std::make_shared<pugi::xml_document>();
    doc->append_child("Properties").append_child("Key2Name").append_child("KEY").append_child("InternalId")
        .append_child("Archetype").text().set("TAT_PELTRA");
    QorinBoardMgr::instance()->getBoard(0)->setPropertyDoc(doc);
    QorinBoardMgr::instance()->getBoard(0)->setupFromPropertyDoc();
    QorinBackendsInjector injector(libraryBackendFactories());
    for (const bool simulated : {true, false}) {
        // Set before the backend is created and left alone until the channel is closed, so
        // creation, open and start all see the same kind of board.
        simulationActive = simulated;
        const auto backend = std::dynamic_pointer_cast<can::CANBackendSocket>(injector.createCANBackend(0));
        ASSERT_NE(backend, nullptr);
        EXPECT_EQ(std::dynamic_pointer_cast<can::CANBackendSocket>(injector.getCANImpl()), backend);
        ASSERT_EQ(backend->openChannel(), 0);
        // Opening succeeds in both passes; the difference shows only at the start, which gives 0
        // on the mock and ERR_INVALID_IOCTL on the host's kernel access. The cast gives both
        // branches of the conditional the type int.
        EXPECT_EQ(backend->startChannel(0), simulated ? 0 : static_cast<int>(ERR_INVALID_IOCTL)) << simulated;
        // Closing has to succeed after a failed start too, as in the second pass.
        EXPECT_EQ(backend->closeChannel(), 0);
    }
    simulationActive = false;
    DevSetBackendMode(previousMode);
    sim::QorinSystemSim::DestroyInstance();
    QorinBoardMgr::DestroyInstance();
}

// With no manager there is no board to read, and these factories report that by an exception, so a
// caller can tell it from the null that stands for a backend the board does not have.
TEST(CompositionRoot, FactoriesThatReadTheBoardNeedTheBoardManager)
{
    QorinBackendsInjector injector(libraryBackendFactories());
    EXPECT_THROW(injector.createAcqClkPath(0), std::runtime_error);
    EXPECT_THROW(injector.createAcqPath(0), std::runtime_error);
    EXPECT_THROW(injector.createSyncOut(0), std::runtime_error);
    EXPECT_THROW(injector.createStartStopAcq(0), std::runtime_error);
    EXPECT_THROW(injector.createCalAccess(0), std::runtime_error);
    EXPECT_THROW(injector.createParamUpdateCAN(0), std::runtime_error);
    EXPECT_THROW(injector.createCANBackend(0), std::runtime_error);
    EXPECT_THROW(injector.createUartBackend(0), std::runtime_error);
    EXPECT_THROW(injector.createChannelUpdateCnt(0), std::runtime_error);
    EXPECT_THROW(injector.createDiscret(0), std::runtime_error);
    EXPECT_THROW(injector.createPolling(0), std::runtime_error);
}

TEST(CompositionRoot, McuAccessFollowsTheBoardsMcuType)
{
    qn_testing::ScopedDeviceTable table;
    qn_testing::RecordingDeviceBackend device {DevGetBackendMode()};
    QorinBoardMgr::CreateInstance();
    deviceTable().count = 1;
    // Here setupFromPropertyDoc is not called: createMcuAccess picks up the McuType from the
    // document as soon as it is set.
    const auto setType = [](const char* type) {
        auto doc = std::make_shared<pugi::xml_document>();
        doc->append_child("Properties").append_child("BoardSetup").append_child("BaseBoard").append_child("McuType").text().set(
            type);
        QorinBoardMgr::instance()->getBoard(0)->setPropertyDoc(doc);
    };
    QorinBackendsInjector injector(libraryBackendFactories());
    // The lower-case row shows that the case of the McuType text does not matter. MCU_NONE must
    // give null.
    for (const auto& [type, hasMcu] : {std::pair {"MCU_STM32_PTP_TIMING_V3", true}, std::pair {"mcu_stm32_ptp_cc2", true},
                                       std::pair {"MCU_NONE", false}}) {
        setType(type);
        EXPECT_EQ(std::dynamic_pointer_cast<mcu_access::MCUAccessStm32>(injector.createMcuAccess(0)) != nullptr, hasMcu)
            << type;
    }
    // A link that cannot be configured leaves the board without an access, without a throw.
    device.setAnswer("registerWrite", 0);
    // The same type gave an access in the loop above, so the null below comes from the register
    // write that now answers 0.
    setType("MCU_STM32_PTP_TIMING_V3");
    EXPECT_EQ(injector.createMcuAccess(0), nullptr);
    QorinBoardMgr::DestroyInstance();
}

TEST(CompositionRoot, BoardModulesReachTheModulesAboveTheBoard)
{
    const BoardModules modules = libraryBoardModules();
    // The result holds two descriptors. The analog output type fills both, the controller type
    // leaves both null, so callers have to check them before use.
    const auto analogOut = modules.scanDescriptors(TAT_47XX_AO);
    EXPECT_NE(analogOut[0], nullptr);
    EXPECT_NE(analogOut[1], nullptr);
    const auto controller = modules.scanDescriptors(TAT_CTRL);
    EXPECT_EQ(controller[0], nullptr);
    EXPECT_EQ(controller[1], nullptr);

    // For this first argument only the low 16 bits of the second survive: 0x12345678 becomes
    // 0x5678.
    EXPECT_EQ(modules.featureBits(0x02000012, 0x12345678), 0x5678U);

    pugi::xml_document document;
    // An empty AcquisitionProperties element is enough input for processBoardProp to return 0.
    ASSERT_TRUE(document.load_string("<BoardProperties><AcquisitionProperties/></BoardProperties>"));
    Prop::Board tree(3);
    EXPECT_EQ(modules.processBoardProp(document.document_element(), tree), 0);

    EXPECT_NE(modules.eepromImage, nullptr);
}

// The library holds one from its load on; a test holds one while it builds boards.
TEST(CompositionRoot, LibraryModulesAreInstalledWhileTheyLiveAndThenPutBack)
{
    // Empty tables go in first and the previous ones are kept, so what is found inside the block
    // can come only from LibraryModules.
    const BackendFactories before = setBackendFactories({});
    const auto pluginsBefore = board_plugins::installedBoardPlugins();
    const BoardModules modulesBefore = setBoardModules({});
    // Installed before LibraryModules, so that its address can be recognised when the rate
    // services are put back after the block.
    qn_testing::FakeAcqRateServices rates;
    {
        LibraryModules modules;
        // An injector built without arguments takes its copy of the factories now, which is why a
        // second one is built after the block to see the restored table.
        QorinBackendsInjector injector;
        EXPECT_NE(injector.createKM43DAccess(0), nullptr) << "new injectors copy the library's factories";
        EXPECT_NE(board_plugins::installedBoardPlugins(), pluginsBefore) << "the library's board families";
        const BoardModules installed = boardModules();
        EXPECT_TRUE(installed.processBoardProp);
        EXPECT_TRUE(installed.scanDescriptors);
        EXPECT_TRUE(installed.featureBits);
        EXPECT_NE(installed.eepromImage, nullptr);
        EXPECT_EQ(&acq::acqRateCalc(), &updaterRateCalc());
    }
    QorinBackendsInjector injector;
    EXPECT_EQ(injector.createKM43DAccess(0), nullptr) << "the empty table is back";
    EXPECT_EQ(board_plugins::installedBoardPlugins(), pluginsBefore);
    EXPECT_FALSE(boardModules().processBoardProp);
    EXPECT_EQ(&acq::acqRateCalc(), &rates);
    setBoardModules(modulesBefore);
    setBackendFactories(before);
}

// The library's board families answer the values of the property document's keys that the
// strategy factories pass on.
TEST(CompositionRoot, BoardFamiliesServeTheirStrategyClasses)
{
    // Installs the board families for the length of the test; the table is then read back through
    // the global accessor, as the strategy factories would get it.
    LibraryModules modules;
    const auto table = board_plugins::installedBoardPlugins();
    using board_plugins::BoardFamily;
    for (const char* key : {"AiUpdate_7324_DLV", "AiUpdate_7324_DLV_32", "AiUpdate_51xx_xxx", "AiUpdate_51xx_xxx_l1b"}) {
        const auto updater = table->make(&BoardFamily::channelUpdaters, key, 3);
        ASSERT_NE(updater, nullptr) << key;
        EXPECT_EQ(updater->getBoardNo(), 3) << key;
    }
    for (const char* key : {"ARefUpdate_7324_DLV", "ARefUpdate_73xx_MULTI"})
        EXPECT_NE(table->make(&BoardFamily::arefUpdaters, key, 0), nullptr) << key;
    for (const char* key : {"DiUpdate_7324_DLV", "DiUpdate_73xx_ACC", "DiUpdate_47xx_AO"})
        EXPECT_NE(table->make(&BoardFamily::diUpdaters, key, 0), nullptr) << key;
    EXPECT_NE(table->make(&BoardFamily::discretAccesses, "TAT_47XX_AO", 0), nullptr);
    EXPECT_NE(table->make(&BoardFamily::idLedUpdaters, "IdLed_7324_DLV", 0), nullptr);
    // Init sequences are looked up as callable routines by name; the test checks that one is there
    // and does not run it.
    EXPECT_TRUE(table->routine(&BoardFamily::initSequences, "initQorin_7324_Family"));
}

// The TEDS parser manager reads its template files from the listing archive beside the library.
class CompositionRootTemplates : public log_test::LogFiles {
protected:
    // The members are built before this body runs, so the fake locations and the library modules
    // are in place when the manager is created. Init is left to the tests, because they must set
    // libraryPath first.
    CompositionRootTemplates()
    {
        log_test::setUp("", 0, devLog, 0);
        uni::log::setLogLevel(4);
        locations_->tempDir = (env.dir / "tmp").string();
        QorinTEDSParserMgr::CreateInstance();
    }
    // Runs before the members are destroyed, so the manager goes while the locations and modules
    // it works with are still installed.
    ~CompositionRootTemplates() override { QorinTEDSParserMgr::DestroyInstance(); }

    std::size_t loadedTemplates() const
    {
        std::size_t count = 0;
        for (const auto& group : QorinTEDSParserMgr::instance()->getParser().groups())
            count += group.templates.size();
        return count;
    }
    // Counts failures by the text of the log line, so a change of that wording in the parser
    // manager has to be repeated here.
    std::size_t extractionErrors() const
    {
        std::size_t count = 0;
        for (const std::string& line : log_test::messages(devLog))
            count += line.find("Error extracting TemplateFile ") != std::string::npos ? 1 : 0;
        return count;
    }

    std::shared_ptr<qn_testing::FakeDocumentLocations> locations_ = std::make_shared<qn_testing::FakeDocumentLocations>();
    qn_testing::ScopedDocumentLocations scoped_ {locations_};
    LibraryModules modules_;
};

TEST_F(CompositionRootTemplates, TheManagerReadsThePackedArchive)
{
    // Only the folder part decides where the archive is looked for; the test points it at the
    // directory that holds the built archive.
    locations_->libraryPath = (std::filesystem::path(QN_LISTING_ARCHIVE_DIR) / "libhxcor_api_x64.so").string();
    QorinTEDSParserMgr::instance()->Init();
    EXPECT_NE(QorinTEDSParserMgr::instance()->getParser().find(0, 30), nullptr);
    EXPECT_NE(QorinTEDSParserMgr::instance()->getParser().find(83, 57), nullptr);
    EXPECT_EQ(extractionErrors(), 0u);
}

TEST_F(CompositionRootTemplates, WithoutAnArchiveEveryFileFailsToExtract)
{
    // The folder exists but is empty, so the failure comes from the missing archive. Init still
    // returns, with no templates loaded and one error logged for each of the four files.
    std::filesystem::create_directories(env.dir / "lib");
    locations_->libraryPath = (env.dir / "lib" / "libhxcor_api_x64.so").string();
    QorinTEDSParserMgr::instance()->Init();
    EXPECT_EQ(loadedTemplates(), 0u);
    EXPECT_EQ(extractionErrors(), 4u);
}

} // namespace composition_root_test
