/*
 * Takes simulated boards through open, close, re-initialisation, rebuild and reset, and checks the
 * answered codes against the device records, the board objects and the files written. The fixture
 * puts the simulated boards and the thread settings into the configuration before it initialises
 * the driver; the tests then act mostly through the integer dispatch. Configuration, board manager
 * and device records are shared by the whole process, so a test that starts the driver in a loop
 * shuts it down at the end of each round. Failures are arranged with fake services, a fake EEPROM
 * image or by removing a simulated chip.
 */
#include "driver_environment.h"

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/testing/fake_eeprom_image.h"
#include "qorin_api/testing/fake_lifecycle_services.h"
#include "qorin_api/top_level_api/services/api_support/board_rebuild.h"
#include "qorin_api/top_level_api/services/cmd_functions/board_open_commands.h"
#include "qorin_api/top_level_api/i2c/port_expanders.h"
#include "qorin_api/top_level_api/services/param_int/int_dispatch.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace board_lifecycle_test {

using driver_test::DriverEnvironment;

constexpr int kOpenBoard = 1;
constexpr int kCloseBoard = 2;
constexpr int kBoardReinit = 1056;
// The commands for all boards are sent with board 0 below, yet they act on the whole set of
// boards.
constexpr int kOpenBoardAll = 1104;
constexpr int kCloseBoardAll = 1105;
constexpr int kResetBoardAll = 1106;

// The simulated catalogue boards after driver start-up, serial or on a pool of two threads.
class BoardLifecycle : public ::testing::Test {
protected:
    // The configuration is written first, because the boards and the pool are to come from it at
    // driverInit. A failed ASSERT ends only this helper, and the calling test goes on. The pool
    // size is written for a serial run as well.
    void start(int boards, bool pooled, const std::string& baseModel = "02000005", int poolSize = 2)
    {
        QorinConfig& config = QorinConfig::instance();
        config.setValue("simulation/simulatedboards", qn_testing::catalogueBoardDefinitions(boards, baseModel));
        config.setValue("thread/enabled", pooled ? "true" : "false");
        config.setValue("thread/poolsize", std::to_string(poolSize));
        int count = 0;
        ASSERT_EQ(driverInit(&count), ERR_NONE);
    }
    // Reads the device record and not the answer of a command, so a test can tell what was
    // answered from what state the board is in.
    bool isOpen(int board) const { return deviceRecord(board)->m_opened != 0; }
    // Sends value 0 with every command; a command that needs a real value has to call the dispatch
    // itself.
    int set(int board, int command) { return InternalSetParam_i32(board, command, 0, true); }

    // gtest builds a new fixture for each test, so the environment exists before start() touches
    // the configuration and outlives the locals of the test body.
    DriverEnvironment env;
};

TEST_F(BoardLifecycle, OpenCloseAndOpenAgainThroughTheDispatch)
{
    start(1, false);
    ASSERT_FALSE(isOpen(0));
    EXPECT_EQ(set(0, kOpenBoard), 0);
    EXPECT_TRUE(isOpen(0));
    int state = 0;
    // Reading the open command's number gives the open state instead of opening anything.
    EXPECT_EQ(InternalGetParam_i32(0, kOpenBoard, &state), 0);
    EXPECT_EQ(state, 1);
    // Opening is repeatable and answers 0 again, whereas a second close answers a warning.
    EXPECT_EQ(set(0, kOpenBoard), 0) << "open twice";
    EXPECT_EQ(set(0, kCloseBoard), 0);
    EXPECT_FALSE(isOpen(0));
    EXPECT_EQ(set(0, kCloseBoard), WARNING_BOARD_NOT_OPEN);
    EXPECT_EQ(set(0, kOpenBoard), 0);
    EXPECT_TRUE(isOpen(0));
}

// Without the port expander that the generic low-level step programs, a board's initialisation
// fails: every open answers it until the chip answers, and the board is initialised once then.
TEST_F(BoardLifecycle, AnInitialisationFailureIsAnsweredAtEveryOpenUntilTheBoardInitialises)
{
    constexpr uint32_t kBoardBus = 0x400;
    constexpr uint8_t kGenericExpander = 0x3C;
    start(1, false);
    sim::QorinI2CSim& i2c = sim::QorinSystemSim::instance()->getBoardSim(0).i2c();
    const QorinBoard& board = *QorinBoardMgr::instance()->getBoard(0);
    // The chip is taken out after start(), so start-up still found it and the re-initialisation
    // below is the first to miss it.
    i2c.removeDevice(kBoardBus, kGenericExpander);

    // Re-initialised as at start-up: rebuilt, opened, and then the first open.
    const int failure = CmdReinitBoard(0, kBoardReinit, 0);
    // The exact code does not matter here; it is kept so that later opens can be compared with it.
    EXPECT_GT(failure, 0);
    // Two rounds show that the failure is neither used up by the first open that reports it nor
    // replaced by another code.
    for (int open = 1; open <= 2; ++open) {
        SCOPED_TRACE(open);
        set(0, kCloseBoard);
        EXPECT_EQ(set(0, kOpenBoard), failure);
        // Open state and initialisation are separate: the board counts as open although its
        // initialisation failed.
        EXPECT_TRUE(isOpen(0));
        EXPECT_FALSE(board.isInitDone());
    }

    // Only the chip comes back, with no further re-initialisation, so the close and open that
    // follow must run the pending initialisation themselves.
    i2c.installPCA9554(kGenericExpander, kBoardBus);
    set(0, kCloseBoard);
    EXPECT_EQ(set(0, kOpenBoard), 0);
    EXPECT_TRUE(board.isInitDone());
    // With the chip gone again, a repeated initialisation would fail, so an answer of 0 from the
    // next open proves that it was skipped.
    i2c.removeDevice(kBoardBus, kGenericExpander);
    set(0, kCloseBoard);
    EXPECT_EQ(set(0, kOpenBoard), 0) << "an initialised board does not run its initialisation again";
}

// An update of the analog inputs alone sets no DMA buffer up: a start then could deliver no
// sample, so it answers so and leaves the board stopped.
TEST_F(BoardLifecycle, AStartWithoutItsBufferSetUpIsRefused)
{
    constexpr int kStart = 4;
    constexpr int kStop = 5;
    constexpr int kUpdateAll = 16;
    constexpr int kUpdateAi = 23;
    start(1, false);
    ASSERT_EQ(set(0, kOpenBoard), 0);
    // A channel is in use, so the refused start below is due to the buffer and not to a board
    // without inputs.
    ASSERT_EQ(InternalSetParamStruct_str("BoardId0/AI0", "Used", "True"), 0);
    ASSERT_EQ(set(0, kUpdateAi), 0);
    EXPECT_EQ(set(0, kStart), ERROR_DMA_NOT_ASSIGNED);
    EXPECT_FALSE(QorinBoardMgr::instance()->getBoard(0)->isAcquisitionRunning());
    // The refused start left nothing to stop, hence the warning.
    EXPECT_EQ(set(0, kStop), WARNING_DAQ_NOT_STARTED);

    // The full update also covers the buffer; nothing else changes between the refused start and
    // the one that succeeds.
    ASSERT_EQ(set(0, kUpdateAll), 0);
    EXPECT_EQ(set(0, kStart), 0);
    EXPECT_TRUE(QorinBoardMgr::instance()->getBoard(0)->isAcquisitionRunning());
    EXPECT_EQ(set(0, kStop), 0);
}

// The operation mode a simulated board's definition names is its default: the board starts in it
// and returns to it at every close; a mode the board does not have leaves the catalogue's.
TEST_F(BoardLifecycle, ASimulatedBoardKeepsTheOperationModeOfItsDefinition)
{
    // The definitions are written here because start() has no way to pass an operation mode.
    QorinConfig& config = QorinConfig::instance();
    // The index is the board number: no mode given, a mode the board has, and one it does not
    // have.
    const std::string roles[] = {"", "<OperationMode>Slave</OperationMode>", "<OperationMode>Standby</OperationMode>"};
    std::string definitions = "<SimulatedBoards>";
    // Each round adds one board. For i = 1 the element is ID1 in slot 3, with the Slave mode after
    // its KEY.
    for (int i = 0; i < 3; ++i) {
        definitions += fmt::format("<ID{0}><EncNumber>0</EncNumber><SlotNumber>{1}</SlotNumber>"
                                   "<KEY BaseModel='02000005' BaseVersion='10000' ConModel='FFFFFFFF' "
                                   "ConVersion='00000' FeatureSet='00000000'/>{2}</ID{0}>",
                                   i, i + 2, roles[i]);
    }
    config.setValue("simulation/simulatedboards", definitions + "</SimulatedBoards>");
    int count = 0;
    ASSERT_EQ(driverInit(&count), ERR_NONE);
    // Uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value; on a
    // failed read the text is still returned and compared.
    const auto mode = [](int board) {
        std::string text;
        EXPECT_EQ(InternalGetParamStruct_str(fmt::format("BoardID{}/AcqProp", board), "OperationMode", text), 0);
        return text;
    };
    for (int board = 0; board < 3; ++board)
        ASSERT_EQ(set(board, kOpenBoard), 0) << board;
    EXPECT_EQ(mode(0), "Master") << "the catalogue's";
    EXPECT_EQ(mode(1), "Slave");
    EXPECT_EQ(mode(2), "Master");
    // Board 1 is moved away from its role first, otherwise the Slave read after the close would
    // prove nothing.
    ASSERT_EQ(InternalSetParamStruct_str("BoardID1/AcqProp", "OperationMode", "Master"), 0);
    ASSERT_EQ(set(1, kCloseBoard), 0);
    EXPECT_EQ(mode(1), "Slave") << "back to its role at the close";
}

// A board whose document says it carries channel modules identifies them through the TEDS
// listing of the library's archive.
TEST_F(BoardLifecycle, AModuleRescanReadsTheListingsTedsPart)
{
    constexpr int kModuleRescan = 1155;
    start(1, false);
    ASSERT_EQ(set(0, kOpenBoard), 0);
    QorinBoard& board = *QorinBoardMgr::instance()->getBoard(0);
    // Edits the live property document of the opened board. In pugixml a missing BoardFeatures
    // node would turn this into a silent no-op, which the assertion after it would catch.
    board.getPropertyDoc()->document_element().child("BoardFeatures").append_child("ChannelModuleSupport").text() =
        "true";
    ASSERT_TRUE(board.hasChannelModuleSupport());
    EXPECT_EQ(set(0, kModuleRescan), 0);
    // A default-constructed node is pugixml's null node, so the comparison asks whether the rescan
    // left a module root at all, even an empty one.
    EXPECT_NE(board.getChannelModuleRoot(), pugi::xml_node {}) << "identified: no channel carries a module";
}

// A board opens with the catalogue's buffer geometry, so that a client that sets only the
// block size keeps a usable block count.
TEST_F(BoardLifecycle, AnOpenedBoardTakesTheCataloguesBufferGeometry)
{
    constexpr int kBufferBlockSize = 258;
    start(1, false);
    ASSERT_EQ(set(0, kOpenBoard), 0);
    QorinBoard& board = *QorinBoardMgr::instance()->getBoard(0);
    for (int buffer = 0; buffer < 2; ++buffer) {
        SCOPED_TRACE(buffer);
        EXPECT_EQ(board.getAcqBuffer(buffer)->getBlockCount(), 32U);
        EXPECT_EQ(board.getAcqBuffer(buffer)->getBlockSize(), 1024U);
    }
    // Goes to the dispatch directly because the block size has to be passed as a value.
    ASSERT_EQ(InternalSetParam_i32(0, kBufferBlockSize, 100, true), 0);
    EXPECT_EQ(board.getAcqBuffer(0)->getBlockSize(), 100U);
    // The block count must stay at 32 while the size drops from 1024 to 100.
    EXPECT_EQ(board.getAcqBuffer(0)->getBlockCount(), 32U);
}

TEST_F(BoardLifecycle, ReinitOpensTheBoardAgainWhetherItWasOpenOrNot)
{
    start(1, false);
    // The dispatch lets only open boards through; direct callers may re-initialise a closed one.
    EXPECT_EQ(set(0, kBoardReinit), ERR_BOARD_NOT_OPEN);
    // Calls the command function itself, past the open check that has just refused the same
    // command.
    EXPECT_EQ(CmdReinitBoard(0, kBoardReinit, 0), 0);
    EXPECT_TRUE(isOpen(0));

    // Set by hand ahead of the second re-initialisation, whose close is expected to write the
    // configuration file looked for below.
    deviceRecord(0)->m_config_valid = 1;
    EXPECT_EQ(set(0, kBoardReinit), 0);
    EXPECT_TRUE(isOpen(0));
    // The close saved the configuration before it reset the board.
    std::string systemXml;
    uni::getSystemXmlDirectory(systemXml);
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(systemXml) / "Board0_Config.XML"));
    // The re-initialised board must have its property document again.
    EXPECT_NE(QorinBoardMgr::instance()->getBoard(0)->getPropertyDoc(), nullptr);
}

TEST_F(BoardLifecycle, ReinitEndsWithTheErrorOfAFailingClose)
{
    start(1, false);
    ASSERT_EQ(set(0, kOpenBoard), 0);
    deviceRecord(0)->m_config_valid = 1;
    // Installed after the open, so the recorded calls belong to the re-initialisation alone.
    qn_testing::FakeLifecycleServices services;
    // A directory where the configuration file goes: the save fails.
    std::string systemXml;
    uni::getSystemXmlDirectory(systemXml);
    // The directory carries the very name of the file, so it cannot be opened for writing.
    std::filesystem::create_directories(std::filesystem::path(systemXml) / "Board0_Config.XML");
    // The failed save decides the answer of the whole command, and the board ends closed although
    // its close reported an error.
    EXPECT_EQ(set(0, kBoardReinit), ERR_INTERNAL_ERROR);
    EXPECT_FALSE(isOpen(0));
    // The call log shows that the sequence stopped after the close: a second open would have left
    // an initBoardHighLevel entry.
    for (const std::string& call : services.calls())
        EXPECT_EQ(call.find("initBoardHighLevel"), std::string::npos) << "not opened again";
}

TEST_F(BoardLifecycle, AllBoardsReportAFailingBoardOnBothPaths)
{
    // The serial and the pooled path must combine the boards' results in the same way, so the same
    // script runs on both.
    for (const bool pooled : {false, true}) {
        SCOPED_TRACE(pooled ? "pooled" : "serial");
        start(3, pooled);
        qn_testing::FakeLifecycleServices services;
        // Board 1 answers 400003 and board 2 answers -7. The later board decides, so the result is
        // -7, neither the first nor the largest code.
        services.script("initBoardHighLevel", 1, 400003);
        services.script("initBoardHighLevel", 2, -7);
        EXPECT_EQ(set(0, kOpenBoardAll), -7) << "the last non-zero result of the boards";
        // Now board 1 succeeds and only board 2 answers non-zero, which gives 400002.
        services.script("initBoardHighLevel", 1, 0);
        services.script("initBoardHighLevel", 2, 400002);
        EXPECT_EQ(set(0, kCloseBoardAll), 0);
        EXPECT_EQ(set(0, kOpenBoardAll), 400002);
        // A failing result does not keep a board closed: all three are open after an answer of
        // 400002.
        for (int board = 0; board < 3; ++board)
            EXPECT_TRUE(isOpen(board)) << board;
        EXPECT_EQ(set(0, kCloseBoardAll), 0);
        for (int board = 0; board < 3; ++board)
            EXPECT_FALSE(isOpen(board)) << board;
        // Ends this round's driver so that the next start() initialises it with the other thread
        // setting.
        driverDeInit();
    }
}

// The library's own initialisation of sixteen 5138 LV boards at once on the pool: each board's
// sequence runs once, on its own board.
TEST_F(BoardLifecycle, SixteenBoardsOpenTogetherWithTheirInitialisation)
{
    constexpr int kBoards = 16;
    // The pool keeps its default of two threads, so sixteen boards have to share them and each
    // thread goes from board to board.
    start(kBoards, true, "02000001");
    EXPECT_EQ(set(0, kOpenBoardAll), 0);
    for (int board = 0; board < kBoards; ++board) {
        EXPECT_TRUE(isOpen(board)) << board;
        EXPECT_TRUE(QorinBoardMgr::instance()->getBoard(board)->isInitDone()) << board;
        EXPECT_EQ(QorinBoardMgr::instance()->getBoard(board)->getBoardType(), TAT_5138_LV) << board;
    }
    EXPECT_EQ(set(0, kCloseBoardAll), 0);
    EXPECT_EQ(set(0, kOpenBoardAll), 0) << "the second open skips the once-step";
    EXPECT_EQ(set(0, kCloseBoardAll), 0);
}

// Eight 7324 boards run their family's sequence at once, each on its own pool thread: every
// board's expander ends as outputs.
TEST_F(BoardLifecycle, EightBoardsOfThe7324FamilyInitialiseInParallel)
{
    constexpr int kBoards = 8;
    // The pool has as many threads as there are boards, so no board needs to wait for another to
    // finish.
    start(kBoards, true, "02000005", kBoards);
    EXPECT_EQ(set(0, kOpenBoardAll), 0);
    for (int board = 0; board < kBoards; ++board) {
        SCOPED_TRACE(board);
        EXPECT_TRUE(QorinBoardMgr::instance()->getBoard(board)->isInitDone());
        // Starts with all bits set, so that the 0 expected below can only come from the read. In a
        // TCA6424 direction word a 0 bit means output.
        uint32_t direction = 0xFFFFFFFF;
        EXPECT_EQ(Get_TCA6424_Direction(board, 0x44, 0x10000, &direction), 0);
        EXPECT_EQ(direction, 0U);
    }
    EXPECT_EQ(set(0, kCloseBoardAll), 0);
}

TEST_F(BoardLifecycle, APooledBoardThatThrowsCountsAsAnInternalException)
{
    start(3, true);
    qn_testing::FakeLifecycleServices services;
    // The exception is raised for the middle board, so the checks cover one board before it and
    // one after it.
    services.throwingBoard = 1;
    // The exception must not escape from the pool thread; it comes back as a result code while the
    // other boards still open.
    EXPECT_EQ(set(0, kOpenBoardAll), ERR_INTERNAL_EXCEPTION);
    EXPECT_TRUE(isOpen(0));
    EXPECT_TRUE(isOpen(2));
}

TEST_F(BoardLifecycle, ResetAllSkipsClosedBoardsOnBothPaths)
{
    for (const bool pooled : {false, true}) {
        SCOPED_TRACE(pooled ? "pooled" : "serial");
        start(3, pooled);
        // Boards 0 and 2 are opened and board 1 stays closed between them, so skipping it must not
        // end the pass early.
        ASSERT_EQ(set(0, kOpenBoard), 0);
        ASSERT_EQ(set(2, kOpenBoard), 0);
        // Cleared after the opens, so that a 1 found later can only come from the reset.
        for (int board = 0; board < 3; ++board)
            deviceRecord(board)->m_config_valid = 0;
        // A skipped board does not count as a failure, so the answer is still 0.
        EXPECT_EQ(set(0, kResetBoardAll), 0);
        // The logical reset marks the configuration of every board it reset as valid.
        EXPECT_EQ(deviceRecord(0)->m_config_valid, 1);
        EXPECT_EQ(deviceRecord(1)->m_config_valid, 0);
        EXPECT_EQ(deviceRecord(2)->m_config_valid, 1);
        driverDeInit();
    }
}

TEST_F(BoardLifecycle, RebuildKeepsTheOpenStateAndWritesTheDocumentsOut)
{
    start(1, false);
    qn_testing::ScopedFakeEepromImage eeprom;
    eeprom.image->makeManagers = true;
    // Every read fails, so the rebuild has to fall back on a default document.
    eeprom.image->onRead = [](QorinBoard&) -> int32_t { return ERROR_E2PROM_I2C_ERROR; };
    std::string systemXml;
    uni::getSystemXmlDirectory(systemXml);
    const std::filesystem::path master = std::filesystem::path(systemXml) / "Board0_BaseEEProm_Master.XML";
    // The old copy is removed so that the file found later must have been written by this rebuild.
    std::filesystem::remove(master);
    EXPECT_EQ(rebuildBoard(0), 0);
    EXPECT_FALSE(isOpen(0));
    // The list equals exactly one entry, so board 0 was read once and no other board was.
    EXPECT_EQ(eeprom.image->readBoards(), std::vector<int> {0}) << "the base EEPROM is read";
    EXPECT_EQ(QorinBoardMgr::instance()->getBoard(0)->getBaseEepromXmlSource(), E2PromSourceSimulation)
        << "an unreadable EEPROM gives the listing's default";
    EXPECT_EQ(deviceRecord(0)->m_board_error, 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(master)) << "the copies are refreshed at every rebuild";
    EXPECT_TRUE(std::filesystem::is_regular_file(master.parent_path() / "Board0_BaseEEProm_Selfcal.XML"));
    EXPECT_FALSE(std::filesystem::exists(master.parent_path() / "Board0_ConEEProm.XML")) << "no connector document";

    // The second half repeats the rebuild on an open board, which must stay open just as the
    // closed one stayed closed.
    ASSERT_EQ(set(0, kOpenBoard), 0);
    EXPECT_EQ(rebuildBoard(0), 0);
    EXPECT_TRUE(isOpen(0));
    EXPECT_NE(QorinBoardMgr::instance()->getBoard(0)->getBaseEepromXml(), nullptr);
}

// The simulator's EEPROMs start blank: a simulated board that reads no image and has no
// connector board logs no error for it; a board on hardware whose EEPROM cannot be read does.
TEST_F(BoardLifecycle, ASimulatedBoardsBlankEepromIsNoErrorOnHardwareItIs)
{
    start(1, false);
    const std::filesystem::path devLog = env.host().path() / "dev.log";
    // Flushes first so that pending lines are in the file, then keeps only the messages of level
    // E.
    const auto errors = [&] {
        uni::log::flush();
        std::vector<std::string> found;
        for (const log_test::LogLine& line : log_test::readLog(devLog))
            if (line.level == "E")
                found.push_back(line.message);
        return found;
    };
    uni::log::setLogAppend(false);
    log_test::setUp({}, 0, devLog, 0);
    uni::log::setLogLevel(uni::log::LogOnError);
    EXPECT_EQ(rebuildBoard(0), 0);
    EXPECT_EQ(errors(), std::vector<std::string> {});

    log_test::setUp({}, 0, devLog, 0);
    // The flag is cleared for this one rebuild and set again before anything is checked, so the
    // rest of the test and its teardown run as simulated.
    simulationActive = false;
    rebuildBoard(0);
    simulationActive = true;
    const std::vector<std::string> onHardware = errors();
    // Searches for the one message instead of comparing the whole list, since other errors may be
    // logged beside it.
    EXPECT_NE(std::find(onHardware.begin(), onHardware.end(),
                        "Entering rebuildBoard( int nBoardNo = 0,) : ERROR_BASE_EEPROM_READ (100013)"),
              onHardware.end());
}

TEST_F(BoardLifecycle, ARebuiltSimulatedBoardHasItsSelfCalibrationDocument)
{
    start(1, false);
    const QorinBoard& board = *QorinBoardMgr::instance()->getBoard(0);
    const XmlDocumentPtr selfCal = board.getSelfCalEepromXml();
    // Must be fatal, because the document is dereferenced next.
    ASSERT_NE(selfCal, nullptr);
    // The simulated base EEPROM holds no image: the listing's default, marked as simulated.
    EXPECT_STREQ(selfCal->document_element().child_value("Source"), "Simulation");
    EXPECT_EQ(board.getConEepromXml(), nullptr) << "the catalogue has no connector default for the model";
}

TEST_F(BoardLifecycle, ABoardWithoutBaseDocumentOrNameIsFlaggedAndStaysClosed)
{
    // A model the catalogue has neither a default EEPROM document nor a name for.
    QorinConfig& config = QorinConfig::instance();
    // Does not use start(), which insists on a successful initialisation; here driverInit is meant
    // to fail.
    config.setValue("simulation/simulatedboards",
                    "<SimulatedBoards><ID0><EncNumber>0</EncNumber><SlotNumber>2</SlotNumber>"
                    "<KEY BaseModel='0BADF00D' BaseVersion='10000' ConModel='FFFFFFFF' ConVersion='00000' "
                    "FeatureSet='00000000'/></ID0></SimulatedBoards>");
    config.setValue("thread/enabled", "false");
    // Has to be in place before driverInit, whose own reading of the EEPROM must already fail.
    qn_testing::ScopedFakeEepromImage eeprom;
    eeprom.image->makeManagers = true;
    eeprom.image->onRead = [](QorinBoard&) -> int32_t { return ERROR_E2PROM_I2C_ERROR; };
    int count = 0;
    EXPECT_EQ(driverInit(&count), ERROR_BOARD_NAME_UNKNOWN);
    // A negative count stands for simulated boards: the one board is counted even though the
    // initialisation reports an error.
    ASSERT_EQ(count, -1);
    EXPECT_EQ(deviceRecord(0)->m_board_error, ERROR_BOARD_NAME_UNKNOWN);
    EXPECT_EQ(QorinBoardMgr::instance()->getBoard(0)->getBaseEepromXml(), nullptr);
    // The error is found anew at each rebuild and not only at start-up.
    EXPECT_EQ(rebuildBoard(0), ERROR_BOARD_NAME_UNKNOWN);
    EXPECT_FALSE(isOpen(0));
}

// One row of the table below: what the base EEPROM delivers, and whether the enclosure is expected
// to take its identity from it.
struct EnclosureIdentityCase {
    const char* name;
    // Bit 30 asks for the identity on its own; bit 31 does so only together with selector 1.
    uint32_t typeWord;
    int32_t selector;
    bool withNode;
    bool taken;
};

// The board's base EEPROM names its enclosure when the type word (and selector) ask for it.
TEST_F(BoardLifecycle, RebuildGivesTheEnclosureTheIdentityOfTheBaseEEProm)
{
    constexpr const char* kIdentity =
        "<EncIdentData Name='TestChassis'><EncName>0x01FFFFF0</EncName><EncType>7</EncType>"
        "<EncVersion>2</EncVersion><SerialNumber>0x00001234</SerialNumber><BusNumber>5</BusNumber>"
        "<DevNumber>9</DevNumber><E2PromDetail MaxNettoSize='512' PhysByteOffset='16'/></EncIdentData>";
    // The rows differ from a taken case in one respect at a time. 0x40000012 has bit 30 set,
    // 0x80000012 bit 31, and 0x02000012 neither, so there even selector 1 has no effect.
    const EnclosureIdentityCase cases[] = {
        {"bit 30", 0x40000012, 0, true, true},
        {"bit 31 with selector 1", 0x80000012, 1, true, true},
        {"bit 31 with selector 0", 0x80000012, 0, true, false},
        {"bit 31 with selector 2", 0x80000012, 2, true, false},
        {"no flag bit", 0x02000012, 1, true, false},
        {"no EncIdentData node", 0x40000012, 1, false, false},
    };
    for (const EnclosureIdentityCase& c : cases) {
        SCOPED_TRACE(c.name);
        start(1, false);
        QorinDeviceRecord& record = *deviceRecord(0);
        ASSERT_EQ(record.m_enclosure_no, 0);
        QorinEnclosureMgr& enclosures = *QorinEnclosureMgr::instance();
        // Document and name are noted before the rebuild, to tell a replaced identity from an
        // untouched one.
        const QorinEnclosure::DocumentPtr before = enclosures.getEnclosureXmlDocument(0);
        const std::string nameBefore = enclosures.getEnclosure(0).getName();

        qn_testing::ScopedFakeEepromImage eeprom;
        eeprom.image->makeManagers = true;
        // Plays the part of the EEPROM: it gives the board its base document, sets type word and
        // selector in the record and answers 0 for a good read. It refers to the locals of this
        // round and must not be called after it.
        eeprom.image->onRead = [&](QorinBoard& board) -> int32_t {
            auto base = std::make_shared<pugi::xml_document>();
            pugi::xml_node root = base->append_child("BaseEEProm");
            if (c.withNode)
                root.append_buffer(kIdentity, std::char_traits<char>::length(kIdentity));
            board.setBaseEepromXml(base, E2PromSourceE2Prom);
            // The record's field is signed, so bit 31 becomes the sign: 0x80000012 is stored as
            // -2147483630.
            record.m_board_type = static_cast<int32_t>(c.typeWord);
            record.m_enc_ident_select = c.selector;
            return 0;
        };
        rebuildBoard(0);

        const QorinEnclosure& enclosure = enclosures.getEnclosure(0);
        const QorinEnclosure::DocumentPtr after = enclosures.getEnclosureXmlDocument(0);
        if (c.taken) {
            EXPECT_EQ(enclosure.getName(), "TestChassis");
            EXPECT_EQ(enclosure.getEncIdent(), 0x01FFFFF0U);
            EXPECT_EQ((std::pair {enclosure.getBusNo(), enclosure.getDeviceNo()}), (std::pair {5U, 9U}));
            EXPECT_EQ((std::pair {enclosure.getMaxNettoSize(), enclosure.getPhysByteOffset()}), (std::pair {512U, 16U}));
            ASSERT_NE(after, nullptr);
            EXPECT_NE(after, before) << "the property document is built anew";
            // Type, version and serial number reach the new document.
            const pugi::xml_node info = after->document_element().child("EnclosureInfo");
            EXPECT_STREQ(info.child("EncType").text().get(), "7");
            EXPECT_STREQ(info.child("EncVersion").text().get(), "2");
            // The serial number loses its 0x prefix on the way but keeps its leading zeros.
            EXPECT_STREQ(info.child("SerialNumber").text().get(), "00001234");
        } else {
            EXPECT_EQ(enclosure.getName(), nameBefore);
            // An identity that is not taken leaves the very same document in place, not an equal
            // copy.
            EXPECT_EQ(after, before);
        }
        driverDeInit();
    }
}

} // namespace board_lifecycle_test
