/*
 * Starts and stops the driver inside a temporary host and checks what a start-up answers and
 * leaves behind: board count, lock file, manifest, log, error text and singletons. The fixture
 * gives each test a fresh DriverEnvironment, whose destructor de-initialises the driver, so a test
 * may end with it running. Some tests call driverInit and driverDeInit directly, others go through
 * the exports, which hold the API mutex around start-up. Simulated boards are counted as a
 * negative number, hence the negated configuredBoards(). Keys must be set before the start-up that
 * is to read them, and set again after a de-initialisation, which resets them.
 */
#include "driver_environment.h"

#include "qorin_api/testing/fake_eeprom_image.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/testing/teds_templates.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/board/board_standins.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/enclosure/enc_ident_data.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/top_level_api/services/board_files/listing_documents.h"
#include "qorin_api/top_level_api/hwtest/self_test/self_test_ai_singleton.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "testing/lock_folders.h"
#include "testing/temp_dir.h"
#include "uni/api_support/assertion.h"
#include "uni/api_support/lock_file.h"
#include "xml_wrapper/xpugi.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace driver_init_test {

using driver_test::DriverEnvironment;
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, the same as an empty file, so callers that
// care check for existence or compare with non-empty text.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A program's own calls of the library's configuration keys.
int setKey(const std::string& target, const std::string& item, std::string value)
{
    // The export takes pointers to writable characters, so the constant arguments are copied
    // first; the value arrives by value and is already a copy of its own.
    std::string writableTarget = target;
    std::string writableItem = item;
    return KaLoSetParamStruct_str(writableTarget.data(), writableItem.data(), value.data());
}

std::string keyValue(const std::string& target, const std::string& item)
{
    // The zeroed buffer makes the result an empty string if the export fails without writing. The
    // returned string ends at the first zero byte, so the padding is not part of it.
    std::vector<char> buffer(4096, '\0');
    EXPECT_EQ(KaLoGetParamStruct_str(target.c_str(), item.c_str(), buffer.data(), static_cast<uint32_t>(buffer.size())),
              ERR_NONE)
        << target << " " << item;
    return buffer.data();
}

// Installs an assertion handler for one scope and puts the earlier one back at its end, even when
// a fatal assertion leaves the test early.
class ProgramAssertionHandler {
public:
    explicit ProgramAssertionHandler(uni::AssertionHandler handler) { uni::setAssertionHandler(handler); }
    ~ProgramAssertionHandler() { uni::setAssertionHandler(saved_); }
    ProgramAssertionHandler(const ProgramAssertionHandler&) = delete;
    ProgramAssertionHandler& operator=(const ProgramAssertionHandler&) = delete;

private:
    // Member initialisers run before the constructor's body, so this reads the earlier handler
    // before the new one replaces it.
    uni::AssertionHandler saved_ = uni::getAssertionHandler();
};

class DriverInit_Start : public ::testing::Test {
protected:
    DriverEnvironment env;
};

TEST_F(DriverInit_Start, ForcedSimulationBringsUpTheConfiguredBoards)
{
    QorinConfig::instance().setValue("simulation/mode", "SIMMODE_FORCE");
    // A start value that no start-up answers: the check below passes only if driverInit wrote the
    // count itself.
    int count = 7;
    ASSERT_EQ(driverInit(&count), ERR_NONE);
    EXPECT_EQ(count, -DriverEnvironment::configuredBoards());
    EXPECT_TRUE(simulationActive.load());
    // Kind 1 stands for simulation forced by the key; the start without devices in normal mode
    // answers 2.
    EXPECT_EQ(QorinMain::instance()->getSimulationKind(), 1);
    EXPECT_FALSE(fs::exists(env.lockFile())) << "forced simulation takes no lock";
    for (int i = 0; i < -count; ++i) {
        SCOPED_TRACE(i);
        QorinBoard& board = *QorinBoardMgr::instance()->getBoard(i);
        ASSERT_NE(board.getPropertyDoc(), nullptr);
        const pugi::xml_node root = board.getPropertyDoc()->document_element();
        EXPECT_NE(xpugi::getNodeText(root.first_element_by_path("BoardInfo/BoardName")), "QORIN-UNKNOWN");
        // The channel count in the device table must agree with the one in the board's own
        // property document. A missing or non-numeric text makes stoi throw, which fails the test.
        EXPECT_EQ(deviceTable().records[static_cast<size_t>(i)].m_channel_counts.ai,
                  std::stoi(xpugi::getNodeText(root.first_element_by_path("Variable/ChnCnt/AI"))));
        EXPECT_NE(board.getE2PromMgr(), nullptr);
        // Negative results fail here; zero and positive ones both pass.
        EXPECT_GE(board.getOpenResult(), 0);
    }

    // The manifest records the forced mode.
    pugi::xml_document manifest;
    ASSERT_TRUE(manifest.load_file(env.manifest().c_str()));
    const pugi::xml_node root = manifest.document_element();
    EXPECT_EQ(xpugi::getNodeText(root.first_element_by_path("DllConfiguration/SimulatedMode")), "SIMMODE_FORCE");
    EXPECT_TRUE(root.child("SysDriverVersion"));
    EXPECT_FALSE(xpugi::getNodeText(root.child("VersionFullVersion")).empty());
    EXPECT_TRUE(root.child("AttachedProcess"));

    // A second call answers the same and writes no manifest.
    fs::remove(env.manifest());
    // Cleared so that the repeated call has to report the count again rather than leave the first
    // answer standing.
    count = 0;
    EXPECT_EQ(driverInit(&count), ERR_NONE);
    EXPECT_EQ(count, -DriverEnvironment::configuredBoards());
    EXPECT_FALSE(fs::exists(env.manifest()));

    EXPECT_EQ(driverDeInit(), ERR_NONE);
    EXPECT_FALSE(QorinMain::hasInstance());
    EXPECT_EQ(QorinConfig::instance().getString("simulation/mode"), "SIMMODE_NORMAL") << "the key table starts afresh";
}

TEST_F(DriverInit_Start, NormalModeWithoutDevicesLocksAndSimulates)
{
    int count = 0;
    ::testing::internal::CaptureStderr();
    // The result is kept and asserted only after the capture has ended. An assertion that returned
    // in between would leave the capture open, and GoogleTest aborts when a second capture of the
    // same stream begins.
    const int result = driverInit(&count);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "a healthy start-up tells nothing on standard error";
    ASSERT_EQ(result, ERR_NONE);
    EXPECT_EQ(count, -DriverEnvironment::configuredBoards());
    EXPECT_EQ(QorinMain::instance()->getSimulationKind(), 2);
    ASSERT_TRUE(fs::exists(env.lockFile()));
    // The lock file holds the process number right-aligned in ten columns and a line feed: process
    // 4321 gives six spaces, then 4321.
    EXPECT_EQ(readFile(env.lockFile()), fmt::format("{:10d}\n", ::getpid()));

    EXPECT_EQ(driverInit(&count), ERR_NONE);
    EXPECT_EQ(count, -DriverEnvironment::configuredBoards());
    EXPECT_TRUE(fs::exists(env.lockFile())) << "a second call keeps the lock";

    EXPECT_EQ(driverDeInit(), ERR_NONE);
    EXPECT_FALSE(fs::exists(env.lockFile()));
    // A start after a full stop must take the lock anew, since the de-initialisation removed the
    // file.
    ASSERT_EQ(driverInit(&count), ERR_NONE);
    EXPECT_TRUE(fs::exists(env.lockFile()));
}

// The configurable sleeps of a started driver skip only on its simulated boards and only while
// "sleeps/skip" says so, as the shipped configuration does; a context of the caller's own stays.
TEST_F(DriverInit_Start, StartUpInstallsTheSleepContextOfItsBoards)
{
    // Start-up leaves a context that is already installed in place, so the test first makes sure
    // that there is none.
    ASSERT_EQ(sleepContext(), nullptr);
    int count = 0;
    ASSERT_EQ(driverInit(&count), ERR_NONE);
    ASSERT_NE(sleepContext(), nullptr);
    EXPECT_TRUE(sleepContext()->boardsSimulated());
    EXPECT_EQ(QorinConfig::instance().getString("sleeps/skip"), "true");
    EXPECT_EQ(QorinConfig::instance().getString("i2c_sim/limit_speed"), "false");
    // Both conditions hold here: the boards are simulated and the key says true. Changing the key
    // alone turns the answer round below, with no restart, so the key is read at the time of the
    // question.
    EXPECT_TRUE(shouldSkipSleep());
    QorinConfig::instance().setValue("sleeps/skip", "false");
    EXPECT_FALSE(shouldSkipSleep()) << "every wait kept";
    EXPECT_EQ(driverDeInit(), ERR_NONE);
    EXPECT_EQ(sleepContext(), nullptr);

    // Constructing the fake installs it. It comes after the first stop, so that the first half
    // sees the driver's own context and the second half sees this one survive a start-up.
    const qn_testing::FakeSleepContext own;
    ASSERT_EQ(driverInit(&count), ERR_NONE);
    EXPECT_EQ(sleepContext(), &own);
    EXPECT_EQ(driverDeInit(), ERR_NONE);
}

// A lock held through another open file stands for another process: flock conflicts
// between open file descriptions as between processes.
TEST_F(DriverInit_Start, LockHeldElsewhereAnswersOneAndLeavesTheFile)
{
    auto other = uni::createLockFile(env.lockDirectory().string(), "ZorvatekQorinAPI");
    ASSERT_TRUE(other->isLocked());
    const std::string before = readFile(env.lockFile());
    // A value set only to be lost: after the refused start the key must be back at the number of
    // hardware threads, as after a de-initialisation.
    QorinConfig::instance().setValue("thread/poolsize", "3");

    int count = 5;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(driverInit(&count), ERR_HARDWARE_ALREADY_IN_USE);
    // The message names this very process as the holder, because the competing lock is held by the
    // test itself through its own open file.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "libhxcor_api_x64: KaLoDriverInit failed: cannot take the exclusive lock " + env.lockFile().string() +
                  ": process " + std::to_string(::getpid()) + " holds it (ERR_HARDWARE_ALREADY_IN_USE 1)\n");
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(QorinMain::hasInstance());
    EXPECT_TRUE(fs::exists(env.manifest())) << "a failed lock still writes the manifest";
    // A refused start must neither rewrite nor delete the file, which belongs to the holder of the
    // lock.
    EXPECT_EQ(readFile(env.lockFile()), before);
    EXPECT_TRUE(other->isLocked());
    EXPECT_EQ(QorinConfig::instance().getString("thread/poolsize"), std::to_string(std::thread::hardware_concurrency()))
        << "the key table starts afresh";

    // Once the holder lets go, the same process can start the driver; the earlier refusal leaves
    // no state that blocks it.
    other->unlock();
    EXPECT_EQ(driverInit(&count), ERR_NONE);
    EXPECT_EQ(count, -DriverEnvironment::configuredBoards());
}

TEST_F(DriverInit_Start, FailingDirectorySetUpStartsAfreshNextTime)
{
    // No directory can be created below a plain file, whatever rights the user has, so the failure
    // also comes when the tests run as root.
    env.host().write("blocker", "");
    // Every place the system XML directory may lie is below a plain file.
    for (const char* variable : {"ZORVATEK_QORIN_SYSTEM_DIR", "ZORVATEK_HOME", "HOME"})
        env.logs.set(variable, env.host() / "blocker" / variable);
    int count = 3;
    const int result = driverInit(&count);
    EXPECT_NE(result, ERR_NONE);
    // The failure must come back as a code of its own and not as the catch-all for an exception
    // that escaped.
    EXPECT_NE(result, ERR_INTERNAL_EXCEPTION);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(QorinMain::hasInstance());
    EXPECT_FALSE(QorinBoardMgr::hasInstance());

    // The same variables now lead directly below the temporary directory, where directories can be
    // created, so the next start-up must succeed.
    for (const char* variable : {"ZORVATEK_QORIN_SYSTEM_DIR", "ZORVATEK_HOME", "HOME"})
        env.logs.set(variable, env.host() / variable);
    EXPECT_EQ(driverInit(&count), ERR_NONE);
    EXPECT_EQ(count, -DriverEnvironment::configuredBoards());
}

// The exports hold the API mutex around start-up: nothing inside may take it again.
TEST_F(DriverInit_Start, ExportsStartAndStopTheDriver)
{
    QorinConfig::instance().setValue("simulation/mode", "SIMMODE_FORCE");
    int count = 0;
    ASSERT_EQ(KaLoDriverInit(&count), ERR_NONE);
    EXPECT_EQ(count, -DriverEnvironment::configuredBoards());
    // The second spelling of the export meets a running driver and answers success, like a
    // repeated call of the first.
    EXPECT_EQ(KaloDriverInit(&count), ERR_NONE);
    EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);
    EXPECT_FALSE(QorinMain::hasInstance());
    EXPECT_EQ(KaLoDriverInit(nullptr), ERR_PARAM_INVALID);
}

// A client may end without de-initialising: the driver is then torn down with the process's
// other static objects, the installed listing documents among them.
TEST_F(DriverInit_Start, ProcessExitWithoutDeInitEndsCleanly)
{
    // The statement runs in a child process. std::exit destroys static objects but not those on
    // the stack, so the fixture's destructor does not stop the driver first and static destruction
    // has to. A crash there changes the exit status. A failed start leaves with 3 through _Exit,
    // which runs no destructors, and so cannot pass for a clean end.
    EXPECT_EXIT(
        {
            QorinConfig::instance().setValue("simulation/mode", "SIMMODE_FORCE");
            int count = 0;
            if (KaLoDriverInit(&count) != ERR_NONE)
                std::_Exit(3);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(DriverInit_Start, NullBoardCountStartsNothing)
{
    EXPECT_EQ(driverInit(nullptr), ERR_PARAM_INVALID);
    EXPECT_FALSE(QorinMain::hasInstance());
    EXPECT_EQ(driverDeInit(), ERR_NONE) << "de-initialising an idle driver only logs";
}

TEST_F(DriverInit_Start, DeInitLeavesNothingBehind)
{
    int count = 0;
    ASSERT_EQ(driverInit(&count), ERR_NONE);
    // The library's own services stand in while the driver runs, and go with it.
    EXPECT_NE(board_standins_detail::commands.find(), nullptr);
    EXPECT_NE(enclosure_identification_detail::installed.find(), nullptr);
    ASSERT_EQ(driverDeInit(), ERR_NONE);
    EXPECT_EQ(board_standins_detail::commands.find(), nullptr);
    EXPECT_EQ(enclosure_identification_detail::installed.find(), nullptr);
    EXPECT_FALSE(QorinMain::hasInstance());
    EXPECT_FALSE(QorinBoardMgr::hasInstance());
    EXPECT_FALSE(QorinEnclosureMgr::hasInstance());
    EXPECT_FALSE(sim::QorinSystemSim::hasInstance());
    EXPECT_FALSE(QorinTEDSParserMgr::hasInstance());
    EXPECT_FALSE(SelfTestAISingleton::hasInstance());
    EXPECT_FALSE(DocumentCache::hasInstance());
    EXPECT_EQ(listingDocuments(), nullptr);
    EXPECT_FALSE(simulationActive.load());

    count = 0;
    // With the singletons gone, a new start-up has to build them again and reach the same count.
    ASSERT_EQ(driverInit(&count), ERR_NONE);
    EXPECT_EQ(count, -DriverEnvironment::configuredBoards());
}

TEST_F(DriverInit_Start, ResultLineCarriesThePositiveCount)
{
    // The result lines looked for below are command messages, so the level is set before the
    // start-up whose log is read.
    QorinConfig::instance().setValue("log/level", "LogCommand");
    int count = 0;
    ASSERT_EQ(driverInit(&count), ERR_NONE);
    ASSERT_EQ(driverInit(&count), ERR_NONE);
    driverDeInit();
    std::string logs;
    for (const auto& entry : fs::recursive_directory_iterator(env.logs.dir.path()))
        if (entry.is_regular_file())
            logs += readFile(entry.path());
    EXPECT_NE(logs.find("DriverInit() Start"), std::string::npos);
    const int boards = DriverEnvironment::configuredBoards();
    // The caller gets the negative count while the log shows its size: with four boards the line
    // reads KaLoDriverInit, , , 4, ERR_NONE (0), and the form with -4 must not occur in the
    // collected text.
    EXPECT_NE(logs.find(fmt::format("KaLoDriverInit, , , {}, ERR_NONE (0)", boards)), std::string::npos) << logs;
    EXPECT_EQ(logs.find(fmt::format(", -{}, ", boards)), std::string::npos);
}

TEST_F(DriverInit_Start, ForcedSimulationLoadsTheTemplatesOfTheArchive)
{
    QorinConfig::instance().setValue("simulation/mode", "SIMMODE_FORCE");
    QorinConfig::instance().setValue("log/level", "LogDeveloperDebug");
    int count = 0;
    ASSERT_EQ(driverInit(&count), ERR_NONE);
    // The expected number is counted from the shipped files themselves, so it follows when
    // templates are added. Only lines that begin with the word and a space count, since rfind with
    // position 0 matches at the start alone.
    std::size_t headers = 0;
    for (const char* file : {"default.tdl", "tulvani.tdl", "legacy.tdl", "power.tdl"}) {
        std::istringstream lines(qn_testing::ScopedTedsTemplates::shippedFile(file));
        for (std::string line; std::getline(lines, line);)
            headers += line.rfind("TEMPLATE ", 0) == 0 ? 1 : 0;
    }
    std::size_t loaded = 0;
    // The templates are spread over groups, so the sum over the groups is compared; a template
    // that was skipped or loaded twice would make the totals differ.
    for (const auto& group : QorinTEDSParserMgr::instance()->getParser().groups())
        loaded += group.templates.size();
    EXPECT_EQ(loaded, headers);
    EXPECT_NE(QorinTEDSParserMgr::instance()->getParser().find(83, 57), nullptr);
    driverDeInit();
    std::string logs;
    for (const auto& entry : fs::recursive_directory_iterator(env.logs.dir.path()))
        if (entry.is_regular_file())
            logs += readFile(entry.path());
    // The word must be absent from the whole log, read at the developer debug level set above.
    EXPECT_EQ(logs.find("TemplateFile"), std::string::npos) << logs;
}

// A program names the lock folder through the exports: none (the default folder) or a folder
// that only this user or root may put another in place of, where start-up then locks; any other
// is refused, the key unchanged. A folder that others may write by the time start-up comes is
// passed over for the default folder.
TEST_F(DriverInit_Start, AProgramLocksInATrustedFolderOfItsChoice)
{
    const qn_testing::LockFolders folders;
    const std::string target = "driver/api/config/exclusive_lock";
    for (const qn_testing::LockFolder& folder : folders.all()) {
        SCOPED_TRACE(folder.kind);
        // The refusal is expected at the moment the key is set, not at a later start-up.
        EXPECT_EQ(setKey(target, "custom_path", folder.path), folder.trusted ? ERR_NONE : ERR_PARAM_INVALID);
        EXPECT_EQ(keyValue(target, "custom_path"), folder.trusted ? folder.path : "");
        // After a refusal the key is still empty, so the directory falls back to the environment's
        // default. For an accepted folder it is compared with the folder field, which may be
        // spelled differently from the path given.
        EXPECT_EQ(exclusiveLockDirectory(), folder.trusted ? folder.folder : env.lockDirectory().string());
        // Emptied after each folder, so that a refusal in the next round is seen against an empty
        // key and not against the folder accepted before.
        ASSERT_EQ(setKey(target, "custom_path", ""), ERR_NONE);
    }

    const fs::path chosen = folders.trusted();
    const fs::path chosenLock = chosen / ".lock-ZorvatekQorinAPI";
    ASSERT_EQ(setKey(target, "custom_path", chosen.string()), ERR_NONE);
    int count = 0;
    ASSERT_EQ(KaLoDriverInit(&count), ERR_NONE);
    EXPECT_EQ(readFile(chosenLock), fmt::format("{:10d}\n", ::getpid()));
    EXPECT_FALSE(fs::exists(env.lockFile()));
    ASSERT_EQ(KaLoDriverDeInit(), ERR_NONE);
    EXPECT_FALSE(fs::exists(chosenLock));
    EXPECT_EQ(keyValue(target, "custom_path"), "") << "a de-initialisation takes the key back";

    // The stop above cleared the key, so the folder has to be named again for the second start.
    ASSERT_EQ(setKey(target, "custom_path", chosen.string()), ERR_NONE);
    // The mode changes after the key was accepted, so only a check made again at start-up can
    // notice it. That start still succeeds and locks in the default folder.
    ASSERT_EQ(::chmod(chosen.c_str(), 0777), 0);
    ASSERT_EQ(KaLoDriverInit(&count), ERR_NONE);
    EXPECT_TRUE(fs::exists(env.lockFile()));
    EXPECT_FALSE(fs::exists(chosenLock));
    ASSERT_EQ(KaLoDriverDeInit(), ERR_NONE);
}

// A folder named through a link is locked where the link leads, so the link's spelling and the
// folder's own exclude each other, whichever holds the lock.
TEST_F(DriverInit_Start, AFolderNamedThroughALinkIsLockedWhereTheLinkLeads)
{
    const qn_testing::TempDir dir;
    // The temporary directory may itself lie behind a link. Resolving it first gives the spelling
    // that the error message below is expected to carry.
    const fs::path folder = fs::canonical(dir.path()) / "folder";
    fs::create_directory(folder);
    const fs::path link = dir / "link";
    fs::create_directory_symlink(folder, link);
    const fs::path lock = folder / ".lock-ZorvatekQorinAPI";
    const std::string target = "driver/api/config/exclusive_lock";
    int count = 0;

    ASSERT_EQ(setKey(target, "custom_path", link.string()), ERR_NONE);
    ASSERT_EQ(KaLoDriverInit(&count), ERR_NONE);
    EXPECT_EQ(readFile(lock), fmt::format("{:10d}\n", ::getpid()));
    // The driver locked through the link, and a direct attempt on the real folder must fail. The
    // temporary lock object is gone at the end of the statement.
    EXPECT_FALSE(uni::createLockFile(folder.string(), "ZorvatekQorinAPI")->isLocked());
    ASSERT_EQ(KaLoDriverDeInit(), ERR_NONE);
    EXPECT_FALSE(fs::exists(lock));

    // Now the other way round: the real folder is locked first, and the driver coming through the
    // link must be refused.
    const auto other = uni::createLockFile(folder.string(), "ZorvatekQorinAPI");
    ASSERT_TRUE(other->isLocked());
    ASSERT_EQ(setKey(target, "custom_path", link.string()), ERR_NONE);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(KaLoDriverInit(&count), ERR_HARDWARE_ALREADY_IN_USE);
    const std::string told = ::testing::internal::GetCapturedStderr();
    // The message must name the lock file in the resolved folder, not below the link that was
    // configured.
    EXPECT_NE(told.find("cannot take the exclusive lock " + lock.string() + ": process"), std::string::npos) << told;
    EXPECT_TRUE(other->isLocked());
}

// A key a program sets before start-up acts at that start-up; a de-initialisation takes every
// key back to its initial value, whether it was set before the start-up or while the driver ran,
// so the next start-up begins from the defaults. Keys of every kind (text, whole number, switch)
// go through the exports; a key whose element the configuration document holds takes the
// document's value at every start-up.
TEST_F(DriverInit_Start, ADeInitTakesEveryKeyBackToItsInitialValue)
{
    const qn_testing::LockFolders folders;
    const struct {
        std::string target;
        const char* item;
        std::string value;
        const char* afterStart; // the value after a start-up, where it is the document's
    } keys[] = {
        {"driver/api/config/enclosure_e2prom", "redirect_file", "f15_keep.bin", nullptr},
        {"driver/api/config/exclusive_lock", "custom_path", folders.trusted(), nullptr},
        {"driver/api/config/thread", "poolsize", "8", nullptr},
        {"driver/api/config/qorin_47xx_ao", "fgen_lut_length", "1024", nullptr},
        {"driver/api/config/simulation", "loadsafedefaulteeprom", "true", nullptr},
        {"driver/api/config/thread", "enabled", "on", nullptr},
        {"driver/api/config/asserts", "silent", "yes", nullptr},
        {"driver/api/config/sleeps", "skip", "false", "true"},
    };
    // A program's own handler, which "asserts/silent" replaces for the driver's life.
    const ProgramAssertionHandler handler(&uni::printAssertionHandler);
    // The defaults are read before anything is changed instead of being written into the test, so
    // it holds whatever they are on this machine, such as the number of pool threads.
    std::vector<std::string> initial;
    for (const auto& key : keys)
        initial.push_back(keyValue(key.target, key.item));
    const auto expectInitialValues = [&] {
        for (size_t k = 0; k < std::size(keys); ++k)
            EXPECT_EQ(keyValue(keys[k].target, keys[k].item), initial[k]) << keys[k].item;
    };

    // Set before the start-up: that start-up reads them.
    for (const auto& key : keys)
        ASSERT_EQ(setKey(key.target, key.item, key.value), ERR_NONE) << key.item;
    int count = 0;
    ASSERT_EQ(KaLoDriverInit(&count), ERR_NONE);
    EXPECT_EQ(count, -DriverEnvironment::configuredBoards());
    // Switches read back as they were spelled, on and yes rather than true. The sleeps key was set
    // to false, but the document holds it, so it reads true after the start-up.
    for (const auto& key : keys)
        EXPECT_EQ(keyValue(key.target, key.item), key.afterStart != nullptr ? key.afterStart : key.value) << key.item;
    // Two keys act together here: the switch turns the pool on and the size gives its eight
    // threads. Without the switch the count is 0, as the last start-up shows.
    EXPECT_EQ(QorinMain::instance()->getThreadPool().threadCount(), 8u);
    EXPECT_TRUE(fs::exists(fs::path(folders.trusted()) / ".lock-ZorvatekQorinAPI"));
    EXPECT_FALSE(fs::exists(env.lockFile()));
    EXPECT_EQ(uni::getAssertionHandler(), &uni::silentAssertionHandler);
    ASSERT_EQ(KaLoDriverDeInit(), ERR_NONE);
    {
        SCOPED_TRACE("after the de-initialisation of keys set before the start-up");
        expectInitialValues();
    }

    // Set while the driver runs: the de-initialisation drops them as well, and the next start-up
    // runs on the defaults.
    ASSERT_EQ(KaLoDriverInit(&count), ERR_NONE);
    // These values arrive too late for the running driver's start-up; what is tested is that the
    // stop drops them and the next start does not pick them up.
    for (const auto& key : keys)
        ASSERT_EQ(setKey(key.target, key.item, key.value), ERR_NONE) << key.item;
    ASSERT_EQ(KaLoDriverDeInit(), ERR_NONE);
    {
        SCOPED_TRACE("after the de-initialisation of keys set while the driver ran");
        expectInitialValues();
    }
    ASSERT_EQ(KaLoDriverInit(&count), ERR_NONE);
    EXPECT_EQ(count, -DriverEnvironment::configuredBoards());
    EXPECT_EQ(QorinMain::instance()->getThreadPool().threadCount(), 0u) << "the pool is off by default";
    EXPECT_TRUE(fs::exists(env.lockFile())) << "the default lock folder";
    EXPECT_FALSE(fs::exists(fs::path(folders.trusted()) / ".lock-ZorvatekQorinAPI"));
    // The silent key is back at its default, so this start-up leaves the program's own handler in
    // place.
    EXPECT_EQ(uni::getAssertionHandler(), &uni::printAssertionHandler);
}

TEST_F(DriverInit_Start, BoardThrowingOnThePoolGetsInternalException)
{
    qn_testing::ScopedFakeEepromImage eeprom;
    eeprom.image->makeManagers = true;
    // Boards count from 0, so of the three the last one throws. The other two get an ordinary
    // error code from the read and still initialise: a failed read alone does not make a board
    // count as failed.
    eeprom.image->onRead = [](QorinBoard& board) -> int32_t {
        if (board.getBoardNo() == 2)
            throw std::runtime_error("base EEPROM read failed");
        return ERROR_E2PROM_I2C_ERROR;
    };
    // Three boards on two threads, set before the start-up that reads the keys. An exception on a
    // pool thread is charged to its board, while the others go on.
    DriverEnvironment::simulatePooledBoards(3, 2);
    int count = 0;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(driverInit(&count), ERR_INTERNAL_EXCEPTION);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "libhxcor_api_x64: KaLoDriverInit failed: 1 of 3 boards did not initialise: board 2 "
              "(ERR_INTERNAL_EXCEPTION 100019)\n");
    EXPECT_EQ(count, -3);
    ASSERT_TRUE(QorinMain::hasInstance()) << "the boards that did initialise stay usable";
    // The exception's code is kept as the open result of the board that threw, so a caller can
    // tell which one failed.
    EXPECT_EQ(QorinBoardMgr::instance()->getBoard(2)->getOpenResult(), ERR_INTERNAL_EXCEPTION);
    EXPECT_NE(QorinBoardMgr::instance()->getBoard(0)->getPropertyDoc(), nullptr);
    EXPECT_NE(QorinBoardMgr::instance()->getBoard(1)->getPropertyDoc(), nullptr);
}

TEST_F(DriverInit_Start, BoardThrowingOnTheCallingThreadEndsStartUp)
{
    qn_testing::ScopedFakeEepromImage eeprom;
    eeprom.image->makeManagers = true;
    // The pool is off by default, so the boards initialise on the calling thread, where a throw
    // ends the whole start-up instead of costing a single board.
    eeprom.image->onRead = [](QorinBoard&) -> int32_t { throw std::runtime_error("base EEPROM read failed"); };
    int count = 0;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(driverInit(&count), ERR_INTERNAL_EXCEPTION);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "libhxcor_api_x64: KaLoDriverInit failed: unhandled exception: base EEPROM read failed "
              "(ERR_INTERNAL_EXCEPTION 100019)\n");
    EXPECT_EQ(count, -DriverEnvironment::configuredBoards()) << "the count is set before the boards initialise";

    // Nothing half-built is left for a second call to answer as a started driver.
    EXPECT_FALSE(QorinMain::hasInstance());
    EXPECT_FALSE(QorinBoardMgr::hasInstance());
    EXPECT_FALSE(fs::exists(env.lockFile()));
    ::testing::internal::CaptureStderr();
    // A driver taken for started would answer success here. The same error shows that the start-up
    // ran again and met the throwing read once more; its message is captured just to keep it out
    // of the test output.
    EXPECT_EQ(driverInit(&count), ERR_INTERNAL_EXCEPTION) << "the second call starts again";
    ::testing::internal::GetCapturedStderr();
}

} // namespace driver_init_test
