/*
 * Runs driverInit() over simulated boards and checks the code it returns, the board count it hands
 * back and the threads that read the base EEPROMs. Each test writes its settings into the
 * QorinConfig singleton first, because the init takes its boards and thread settings from there.
 * Two hooks steer the boards: a replaced property reader gives chosen result codes, and a fake
 * EEPROM image records which board was read on which thread. Both act on state shared by the
 * process, so they are scoped objects created before the init.
 */
#include "driver_environment.h"

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/fake_eeprom_image.h"
#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace qorin_main_test {

using driver_test::DriverEnvironment;

// The library's property reader with the answer of some boards replaced (0: the reader's own).
class ScriptedPropertyReader {
public:
    explicit ScriptedPropertyReader(std::vector<int> results) : previous_(boardModules())
    {
        BoardModules modules = previous_;
        modules.processBoardProp = [read = previous_.processBoardProp, results](pugi::xml_node root, Prop::Board& tree) {
            // The library's reader runs even for a scripted board, so the tree gets its work and
            // only the returned code is replaced.
            const int32_t own = read(root, tree);
            // A negative board number turns into a huge size_t and fails the bounds test below,
            // which leaves the reader's own answer.
            const auto board = static_cast<size_t>(tree.getBoardNo());
            return board < results.size() && results[board] != 0 ? results[board] : own;
        };
        setBoardModules(std::move(modules));
    }
    // Without the restore, the next reader would wrap this one, and its zeros would pass on the
    // older script's codes: the case {0, 0, 0} would still answer -100401.
    ~ScriptedPropertyReader() { setBoardModules(std::move(previous_)); }
    ScriptedPropertyReader(const ScriptedPropertyReader&) = delete;
    ScriptedPropertyReader& operator=(const ScriptedPropertyReader&) = delete;

private:
    BoardModules previous_;
};

// A base EEPROM that does not answer, as on a simulated board, on every thread.
int32_t unreadableEeprom(QorinBoard&)
{
    return ERROR_E2PROM_I2C_ERROR;
}

// One id for each read, in the order of the image's list, so a thread that read two boards appears
// twice.
std::vector<std::thread::id> readThreads(const qn_testing::FakeBoardEepromImage& image)
{
    std::vector<std::thread::id> threads;
    for (const auto& read : image.reads())
        threads.push_back(read.thread);
    return threads;
}

class QorinMain_InitBoards : public ::testing::Test {
protected:
    // Takes effect at the next driverInit(), so call it before that.
    void configure(int boards, const char* threadEnabled, const char* poolSize)
    {
        QorinConfig& config = QorinConfig::instance();
        config.setValue("simulation/simulatedboards", qn_testing::catalogueBoardDefinitions(boards));
        config.setValue("thread/enabled", threadEnabled);
        config.setValue("thread/poolsize", poolSize);
    }

    DriverEnvironment env;
};

TEST_F(QorinMain_InitBoards, LastFailingBoardWinsWarningsIncluded)
{
    struct Case {
        std::vector<int> results;
        int expected;
    };
    // In the first row the later zero of board 2 does not clear board 1's 120012. In the second,
    // board 2's -100401 replaces board 0's 100010, so neither the first nor the largest code wins.
    const Case cases[] = {
        {{0, 120012, 0}, 120012},
        {{100010, 0, -100401}, -100401},
        {{0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        // A board whose property document reads with an error or a warning keeps that answer.
        ScriptedPropertyReader reader(c.results);
        configure(3, "false", "4");
        int count = 0;
        EXPECT_EQ(driverInit(&count), c.expected);
        // The count is negative for simulated boards, and a board with a failing answer is still
        // counted.
        EXPECT_EQ(count, -3);
        driverDeInit();
    }
}

TEST_F(QorinMain_InitBoards, SerialUnlessThePoolHasThreads)
{
    // A usable size with the pool disabled, then an enabled pool with a zero and with a negative
    // size.
    const std::pair<const char*, const char*> serialSettings[] = {{"false", "4"}, {"true", "0"}, {"true", "-3"}};
    for (const auto& [enabled, size] : serialSettings) {
        SCOPED_TRACE(std::string(enabled) + " " + size);
        qn_testing::ScopedFakeEepromImage eeprom;
        eeprom.image->makeManagers = true;
        eeprom.image->onRead = &unreadableEeprom;
        configure(3, enabled, size);
        int count = 0;
        ASSERT_EQ(driverInit(&count), ERR_NONE);
        // Comparing the whole list also fixes the order: serial init reads the boards by ascending
        // number.
        EXPECT_EQ(eeprom.image->readBoards(), (std::vector<int> {0, 1, 2}));
        for (const std::thread::id& thread : readThreads(*eeprom.image))
            EXPECT_EQ(thread, std::this_thread::get_id());
        EXPECT_EQ(QorinMain::instance()->getThreadPool().threadCount(), 0u);
        driverDeInit();
    }

    qn_testing::ScopedFakeEepromImage eeprom;
    eeprom.image->makeManagers = true;
    eeprom.image->onRead = &unreadableEeprom;
    configure(3, "yes", "2");
    int count = 0;
    ASSERT_EQ(driverInit(&count), ERR_NONE);
    EXPECT_EQ(QorinMain::instance()->getThreadPool().threadCount(), 2u);
    // Only the number of reads is checked here, since two threads sharing three boards may finish
    // them in any order.
    ASSERT_EQ(eeprom.image->reads().size(), 3u);
    for (const std::thread::id& thread : readThreads(*eeprom.image))
        EXPECT_NE(thread, std::this_thread::get_id());
}

TEST_F(QorinMain_InitBoards, SecondFamilyEnclosureStaysSerialWithThePool)
{
    qn_testing::ScopedFakeEepromImage eeprom;
    eeprom.image->makeManagers = true;
    eeprom.image->onRead = &unreadableEeprom;
    configure(2, "true", "2");
    // The pool settings alone would move the reads to other threads, as the test above shows, so
    // the enclosure is what keeps them on the calling thread.
    QorinConfig::instance().setValue(
        "simulation/simulatedenclosures",
        "<E><ID0><KEY EncName='01FFFFF0'><UserSlotCnt>8</UserSlotCnt><EncFamily>TIRVO</EncFamily></KEY></ID0></E>");
    int count = 0;
    ASSERT_EQ(driverInit(&count), ERR_NONE);
    EXPECT_EQ(eeprom.image->readBoards(), (std::vector<int> {0, 1}));
    for (const std::thread::id& thread : readThreads(*eeprom.image))
        EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST_F(QorinMain_InitBoards, SecondInitAppliesChangedThreadSettings)
{
    int count = 0;
    ASSERT_EQ(driverInit(&count), ERR_NONE);
    EXPECT_EQ(QorinMain::instance()->getThreadPool().threadCount(), 0u);
    QorinConfig::instance().setValue("thread/enabled", "on");
    QorinConfig::instance().setValue("thread/poolsize", "3");
    // There is no driverDeInit() in between: a repeated init has to read the thread settings again
    // and take the pool from 0 to 3 threads.
    ASSERT_EQ(driverInit(&count), ERR_NONE);
    EXPECT_EQ(QorinMain::instance()->getThreadPool().threadCount(), 3u);
}

} // namespace qorin_main_test
