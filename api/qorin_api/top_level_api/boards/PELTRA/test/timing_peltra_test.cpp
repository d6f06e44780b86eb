/*
 * Checks how the PELTRA timing updater reads the PTP state, chooses the role of ptp4l,
 * resynchronises, drives the periodic output and takes the system time. No real program runs: a
 * scripted runner answers for pmc, phc_ctl and systemctl, and temporary files replace the ptp4l
 * directory and the kernel's period file. A state read returns the result of the query before it
 * and starts the next one in the background, so a fresh updater needs two reads to show an answer.
 * The correction limit counts only after updateHardware() has taken it over.
 */
#include "qorin_api/top_level_api/boards/PELTRA/param_update_timing_peltra.h"
#include "qorin_api/testing/board_plugin_table.h"
#include "qorin_api/top_level_api/boards/PELTRA/peltra_board_family.h"
#include "qorin_api/top_level_api/update_timing/param_update_timing_utils.h"
#include "qorin_api/top_level_api/update_timing/test/timing_board_fixture.h"
#include "qorin_api/top_level_api/update_timing/timing_updater_factory.h"

#include "qorin_api/model/result_codes/api_error_code.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace timing_peltra_test {

using namespace param_update_timing;
using timing_test::steps;
using Argv = std::vector<std::string>;

// A file that cannot be opened gives an empty string here. dataSets() then finds nothing to
// replace, and std::string::replace throws std::out_of_range.
std::string fixture(const std::string& name)
{
    std::ifstream file(std::string(QN_TIMING_TEST_DATA) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The captured data sets of a port, with its state and offset put in.
std::string dataSets(const std::string& portState, const std::string& offset)
{
    std::string text = fixture("pmc_uncalibrated.txt");
    text.replace(text.find("UNCALIBRATED"), 12, portState);
    // The 17 skips the key and its blank, so everything up to the line end is replaced, whatever
    // its length. The search comes after the state was replaced, because a name of another length
    // moves this line.
    const size_t at = text.find("offsetFromMaster ") + 17;
    text.replace(at, text.find('\n', at) - at, offset);
    return text;
}

// Answers each program by its path with the next of its scripted answers (the last one again
// once they are used up), so a background query gets the same answer whenever it runs; keeps
// every argument vector. A program without answers cannot be started.
class HostRunner : public uni::IfCommandRunner {
public:
    uni::CommandResult run(const Argv& argv) override
    {
        // The updater queries pmc in the background while the test thread changes answers and
        // counts runs, so the methods of this class take the lock.
        std::lock_guard lock(mutex);
        runs.push_back(argv);
        auto found = answers.find(argv.at(0));
        if (found == answers.end() || found->second.empty())
            return {};
        const uni::CommandResult next = found->second.front();
        // The last answer stays in the queue. Without that, an extra background query would look
        // like a program that cannot be started.
        if (found->second.size() > 1)
            found->second.pop_front();
        return next;
    }
    // Replaces whatever was scripted by a single answer, which then repeats for all later runs.
    void answer(const std::string& program, const std::string& output, int status = 0)
    {
        std::lock_guard lock(mutex);
        answers[program] = {{.started = true, .exitStatus = status, .output = output}};
    }
    // Gives one output per run, in order and with exit status 0, so a test can tie each state read
    // to its own answer.
    void script(const std::string& program, const std::vector<std::string>& outputs)
    {
        std::lock_guard lock(mutex);
        auto& queue = answers[program];
        queue.clear();
        for (const std::string& output : outputs)
            queue.push_back({.started = true, .exitStatus = 0, .output = output});
    }
    // The whole argument vector has to match, so this checks the options too; countOf() looks at
    // the program alone.
    size_t count(const Argv& argv)
    {
        std::lock_guard lock(mutex);
        return static_cast<size_t>(std::count(runs.begin(), runs.end(), argv));
    }
    size_t countOf(const std::string& program)
    {
        std::lock_guard lock(mutex);
        return static_cast<size_t>(
            std::count_if(runs.begin(), runs.end(), [&](const Argv& a) { return a.at(0) == program; }));
    }

    std::mutex mutex;
    std::map<std::string, std::deque<uni::CommandResult>> answers;
    std::vector<Argv> runs;
};

const Argv kRestart {"/bin/systemctl", "restart", "linuxptp.service"};
const Argv kPhcGet {"/usr/sbin/phc_ctl", "/dev/ptp0", "--", "get"};
const std::string kPmc = "/usr/sbin/pmc";
// The fraction and the words behind it belong to the parser's input. The tests expect a periodic
// output from this time to start at 1797552423, three whole seconds after 1797552420.
const std::string kPhcLine = "phc_ctl[819.826]: clock time is 1797552420.736886048 or Fri Dec 18 00:07:00 2026\n";

class TimingPeltra_Test : public ::testing::Test, public timing_test::TimingBoard {
protected:
    TimingPeltra_Test()
    {
        std::filesystem::create_directories(dir / "ptp4l");
        // The period file has to exist from the start, because the updater writes to it but does
        // not create it.
        dir.write("period", "");
        runner->answer("/usr/sbin/phc_ctl", kPhcLine);
    }

    std::unique_ptr<UpdateTimingPeltra> make(bool simulated = false)
    {
        PeltraHost host;
        host.runner = runner;
        // Both runners are the same object, so the counts cover foreground and background queries
        // alike.
        host.pmcRunner = runner;
        host.ptp4lDirectory = (dir / "ptp4l").string();
        host.periodFile = (dir / "period").string();
        // A fixed system clock, so the fallback for an unreadable PTP clock has a known result:
        // day 183 of 2024, second 43200.
        host.now = [] { return std::time_t {1719835200}; }; // 2024-07-01 12:00:00 UTC
        return std::make_unique<UpdateTimingPeltra>(simulated, host);
    }
    // The state after `reads` state reads with this pmc answer.
    int32_t stateAfter(UpdateTimingPeltra& updater, int reads)
    {
        // No state expected in these tests is -1, so a read that leaves the value alone is
        // noticed.
        int32_t state = -1;
        for (int i = 0; i < reads; ++i)
            EXPECT_EQ(updater.getTimingState(0, &state), 0);
        return state;
    }
    std::string link() const
    {
        // With an error code read_symlink does not throw but returns an empty path, so "" means
        // that no link was made.
        std::error_code none;
        return std::filesystem::read_symlink(dir / "ptp4l" / "ptp4l.conf", none).filename().string();
    }
    // The last text written: each ends its line, and the file is written over in place, as the
    // kernel's attribute takes it.
    std::string period() const
    {
        const std::string text = qn_testing::TempDir::read(dir / "period");
        // Takes the first line only. Stopping the output writes 10 characters over the 20 of "0
        // 1797552423 0 1 20" and its line end, which can leave the tail of the old text behind.
        // Without a line end the whole text is returned.
        return text.substr(0, text.find('\n') + (text.find('\n') == std::string::npos ? 0 : 1));
    }

    qn_testing::TempDir dir;
    std::shared_ptr<HostRunner> runner = std::make_shared<HostRunner>();
};

TEST_F(TimingPeltra_Test, SelectedByItsKey)
{
    qn_testing::ScopedBoardPlugins plugins {{peltra_board::boardFamily()}};
    describe("TimingUpdate_PELTRA");
    EXPECT_NE(std::dynamic_pointer_cast<UpdateTimingPeltra>(createUpdateTiming(0)), nullptr);
}

TEST_F(TimingPeltra_Test, StateComesFromThePreviousQuery)
{
    auto updater = make();
    runner->answer(kPmc, dataSets("SLAVE", "-123.0"));
    int32_t state = -1;
    EXPECT_EQ(updater->getTimingState(0, &state), 0);
    EXPECT_EQ(state, 3) << "the first read only starts a query";
    EXPECT_EQ(updater->getTimingState(0, &state), 0);
    EXPECT_EQ(state, 1);
    // The count must come after this: the second query may still be on its way, and without
    // waiting the result could be 1 instead of 2.
    updater.reset(); // waits for the query the second read started
    EXPECT_EQ(runner->count({kPmc, "-u", "-b", "0", "GET PORT_DATA_SET", "GET CURRENT_DATA_SET"}), 2U);
}

// State 1 is in order, 3 means no usable answer or a port not yet settled, and 5 a slave that is 1
// ms or more away. The bound belongs to 5: 999999 ns still reads 1 and 1000000 ns reads 5. An
// offset that is no number does not spoil the state, so "nonsense" gives 1.
TEST_F(TimingPeltra_Test, StateByPortAndOffset)
{
    const struct {
        std::string pmc;
        int status;
        int32_t state;
    } cases[] = {
        {fixture("pmc_master.txt"), 0, 1},
        {dataSets("SLAVE", "999999.0"), 0, 1},
        {dataSets("SLAVE", "1000000.0"), 0, 5},
        {dataSets("SLAVE", "-5000000.0"), 0, 5}, // behind the master counts as much as ahead
        {dataSets("SLAVE", "nonsense"), 0, 1},
        {fixture("pmc_uncalibrated.txt"), 0, 3},
        {fixture("pmc_no_daemon.txt"), 0, 3},
        {fixture("pmc_master.txt"), 1, 3}, // a failed query answers nothing
        // A word alone on its line shifts the pairing: "portState" is no key any more.
        {"stray\n" + fixture("pmc_master.txt"), 0, 3},
    };
    for (const auto& c : cases) {
        // A new updater for each case, as an old one would first return the answer of the case
        // before.
        auto updater = make();
        runner->answer(kPmc, c.pmc, c.status);
        EXPECT_EQ(stateAfter(*updater, 2), c.state) << c.pmc;
    }
}

// Offsets the number parser refuses or cannot hold read as no offset, in the state read and in
// the resync alike, with the correction limit's check running too.
TEST_F(TimingPeltra_Test, UnreadableOffsetReadsAsNone)
{
    std::string withoutOffset = dataSets("SLAVE", "0.0");
    const size_t line = withoutOffset.find("\t\toffsetFromMaster");
    // Removes the entire line with its line end, so the remaining words still pair up as key and
    // value.
    withoutOffset.erase(line, withoutOffset.find('\n', line) + 1 - line);
    sync().SyncIn.CorrectionLimit = steps(500, 1, "ns");
    const auto stateWithoutOffset = [&] {
        // Takes the reference value from an answer with no offset at all; each unreadable offset
        // below has to give the same state.
        auto updater = make();
        EXPECT_EQ(updater->updateHardware(0), 0);
        runner->answer(kPmc, withoutOffset);
        return stateAfter(*updater, 2);
    }();
    EXPECT_EQ(stateWithoutOffset, 1);

    for (const std::string offset : {
             "-486/0",
             "1/0\tns", // a tab is no word break: the unit stays in the value
             "18446744073709551616",
             "1/-9223372036854775808", // its reduced denominator does not fit
             "-9223372036854775808",   // nor the magnitude the limits are compared with
             "=?%\x01",
         }) {
        const std::string pmc = dataSets("SLAVE", offset);
        auto updater = make();
        ASSERT_EQ(updater->updateHardware(0), 0);
        // updateHardware() has run programs of its own, so the list is cleared to count only what
        // the reads and the resync start.
        runner->runs.clear();
        runner->answer(kPmc, pmc);
        int32_t state = -1;
        EXPECT_EQ(updater->getTimingState(0, &state), 0) << offset;
        EXPECT_EQ(updater->getTimingState(0, &state), 0) << offset;
        EXPECT_EQ(state, stateWithoutOffset) << offset;
        // State 1 also starts the periodic output, so an unreadable offset must not hold that back
        // either.
        EXPECT_EQ(period(), "0 1797552423 0 1 20\n") << offset;

        device.preset(1, kTimingStatusRegister, 0x10);
        EXPECT_EQ(updater->issueResync(0), 0) << offset;
        EXPECT_EQ(runner->count(kRestart), 0U) << offset;
        EXPECT_EQ(device.writesTo(1, kTimingStatusRegister).back(), 0x11U) << offset;
        // Clears the resync bit again. Left set, it would turn the next offset's state into 2.
        device.preset(1, kTimingStatusRegister, 0);
    }
}

TEST_F(TimingPeltra_Test, CorrectionLimitCountsConsecutiveReads)
{
    auto updater = make();
    sync().SyncIn.CorrectionLimit = steps(500, 1, "ns");
    ASSERT_EQ(updater->updateHardware(0), 0);
    // 600 ns fifteen times, 400 ns behind once, then 600 ns again.
    std::vector<std::string> answers(31, dataSets("SLAVE", "600.0"));
    answers[15] = dataSets("SLAVE", "-400.0");
    runner->script(kPmc, answers);
    int32_t state = -1;
    // Returns no answer yet, so from here on read n reports answer n - 1. The loop sees answers 0
    // to 13, which is fourteen reads out of the limit and still one too few.
    updater->getTimingState(0, &state); // starts the first query
    for (int read = 1; read <= 14; ++read) {
        updater->getTimingState(0, &state);
        ASSERT_EQ(state, 1) << read;
    }
    updater->getTimingState(0, &state);
    EXPECT_EQ(state, 4) << "the fifteenth read out of the limit";
    updater->getTimingState(0, &state);
    EXPECT_EQ(state, 1) << "one read inside starts the count again";
    // Fourteen reads for answers 16 to 29 must stay at 1. Only answer 30 is the fifteenth in a
    // row, which shows that the count began at zero again.
    EXPECT_EQ(stateAfter(*updater, 14), 1);
    EXPECT_EQ(stateAfter(*updater, 1), 4);
}

TEST_F(TimingPeltra_Test, CorrectionLimitNotYetTakenOverCountsNothing)
{
    auto updater = make();
    sync().SyncIn.CorrectionLimit = steps(500, 1, "ns");
    runner->answer(kPmc, dataSets("SLAVE", "600.0"));
    EXPECT_EQ(stateAfter(*updater, 2), 1);
}

// The answer is looked at before the register: with none, the state is 3 even though the resync
// bit is set. Once the master's answer is there, the bit turns its 1 into 2.
TEST_F(TimingPeltra_Test, ResyncBitWinsOnlyOverAnAnswer)
{
    auto updater = make();
    device.preset(1, kTimingStatusRegister, 1);
    runner->answer(kPmc, fixture("pmc_master.txt"));
    int32_t state = -1;
    updater->getTimingState(0, &state);
    EXPECT_EQ(state, 3) << "an empty answer does not look at the register";
    updater->getTimingState(0, &state);
    EXPECT_EQ(state, 2);
}

TEST_F(TimingPeltra_Test, RolesFollowTheSettings)
{
    auto updater = make();
    runner->answer(kPmc, fixture("pmc_slave_only.txt")); // ptp4l runs as slave
    // SyncIn mode 2 asks for the slave role and Rj45 mode 6 for the master role, so both are
    // wanted at once here.
    sync().SyncIn.mode = 2;
    sync().Rj45.mode = 6;
    EXPECT_EQ(updater->updateHardware(0), 0);
    EXPECT_EQ(updater->ptpRole(), 1) << "the master role wins";
    EXPECT_EQ(link(), "ptp4l_master.conf");
    EXPECT_EQ(runner->count(kRestart), 1U);
    // The running role is read back before anything is changed; link and restart follow only when
    // it differs from the wanted one.
    EXPECT_EQ(runner->count({kPmc, "-u", "-b", "0", "GET SLAVE_ONLY"}), 1U);

    // ptp4l now says master: the role read back matches, nothing changes.
    std::string master = fixture("pmc_slave_only.txt");
    master.replace(master.find("slaveOnly 1"), 11, "slaveOnly 0");
    runner->answer(kPmc, master);
    EXPECT_EQ(updater->updateHardware(0), 0);
    EXPECT_EQ(runner->count(kRestart), 1U);

    // ptp4l still answers as master, so the slave role now differs and costs a second link change
    // and restart.
    sync().Rj45.mode = 0;
    EXPECT_EQ(updater->updateHardware(0), 0);
    EXPECT_EQ(updater->ptpRole(), 2);
    EXPECT_EQ(link(), "ptp4l_slave.conf");
    EXPECT_EQ(runner->count(kRestart), 2U);

    // Without a role there is nothing to compare ptp4l with: it is neither restarted nor relinked,
    // and the board leaves timing mode.
    sync().SyncIn.mode = 0;
    EXPECT_EQ(updater->updateHardware(0), 0);
    EXPECT_EQ(updater->ptpRole(), 0);
    EXPECT_EQ(link(), "ptp4l_slave.conf") << "ptp4l keeps its configuration";
    EXPECT_EQ(runner->count(kRestart), 2U);
    EXPECT_TRUE(updater->isBoardInTimingMode(0) == false);
}

// The role and the timing mode still follow the settings in simulation. The state stays at 3
// however often it is read, because no query is ever started to answer it.
TEST_F(TimingPeltra_Test, SimulationRunsNothing)
{
    auto updater = make(true);
    sync().SyncIn.mode = 2;
    EXPECT_EQ(updater->updateHardware(0), 0);
    EXPECT_EQ(updater->ptpRole(), 2);
    EXPECT_TRUE(updater->isBoardInTimingMode(0));
    EXPECT_EQ(stateAfter(*updater, 2), 3);
    EXPECT_EQ(updater->issueResync(0), 0);
    EXPECT_EQ(runner->countOf(kPmc) + runner->countOf("/bin/systemctl"), 0U);
    EXPECT_EQ(link(), "");
}

TEST_F(TimingPeltra_Test, ResyncRestartsOnlyForALargeOffset)
{
    const struct {
        std::string offset;
        int status;
        size_t restarts;
    } cases[] = {{"999999.0", 0, 0}, {"-1000000.0", 0, 1}, {"2000000.0", 1, 0}};
    for (const auto& c : cases) {
        auto updater = make();
        runner->runs.clear();
        runner->answer(kPmc, dataSets("SLAVE", c.offset), c.status);
        device.preset(1, kTimingStatusRegister, 0x10);
        EXPECT_EQ(updater->issueResync(0), 0);
        EXPECT_EQ(runner->count(kRestart), c.restarts) << c.offset;
        // The resync bit is added to the 0x10 already there, whether or not ptp4l was restarted.
        EXPECT_EQ(device.writesTo(1, kTimingStatusRegister).back(), 0x11U);
    }
    auto updater = make();
    device.failWrites(1, kTimingStatusRegister);
    EXPECT_EQ(updater->issueResync(0), ERROR_REGISTER_WRITE_FAILED);
}

TEST_F(TimingPeltra_Test, PeriodicOutputStartsWithTheFirstSynchronisedRead)
{
    auto updater = make();
    runner->answer(kPmc, fixture("pmc_master.txt"));
    stateAfter(*updater, 1);
    EXPECT_EQ(period(), "");
    // The second read is the first with an answer. It starts the output at 1797552423, since the
    // clock reads 1797552420.7: the fraction is dropped and three seconds are added.
    stateAfter(*updater, 1);
    EXPECT_EQ(period(), "0 1797552423 0 1 20\n");
    EXPECT_TRUE(updater->periodicOutputActive());
    // A resync switches the output off, so the reads after it have to start it again, which the
    // failing clock answers below are there to prevent.
    updater->issueResync(0);
    EXPECT_EQ(period(), "0 0 0 0 0\n");
    EXPECT_FALSE(updater->periodicOutputActive());

    // No clock time: nothing written, and the next synchronised read tries again.
    runner->answer("/usr/sbin/phc_ctl", "", 255);
    stateAfter(*updater, 1);
    EXPECT_EQ(period(), "0 0 0 0 0\n");
    EXPECT_FALSE(updater->periodicOutputActive());

    // A clock time that no start second can express starts nothing either.
    for (const char* output : {"clock time is 1e300 or later\n", "clock time is -5.5 or so\n", "clock time is inf or so\n"}) {
        runner->answer("/usr/sbin/phc_ctl", output);
        stateAfter(*updater, 1);
        EXPECT_EQ(period(), "0 0 0 0 0\n") << output;
        EXPECT_FALSE(updater->periodicOutputActive()) << output;
    }

    // The clock can be read again from here on, so the missing file is the only thing left that
    // keeps the output from starting.
    std::filesystem::remove(dir / "period");
    runner->answer("/usr/sbin/phc_ctl", kPhcLine);
    stateAfter(*updater, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "period")) << "the kernel's file is never created";
}

TEST_F(TimingPeltra_Test, SystemTimeFromThePtpClockOnTai)
{
    auto updater = make();
    const struct {
        std::string output;
        int status;
        // The second is that of the day and not of the minute: 00:06:23 is 383.
        float year, day, second;
    } cases[] = {
        // 1797552420 TAI is 1797552383 UTC: 2026-12-18 00:06:23.
        {kPhcLine, 0, 2026, 352, 383},
        {"phc_ctl[5.0]: clock time is 1483228837.5 or Sun Jan  1 00:00:37 2017\n", 0, 2017, 1, 0},
        {"clock time is 1483228837.5\n", 0, 1969, 365, 86390}, // the line end sticks to the number
        {"phc_ctl[1.0]: unknown clock /dev/ptp0: No such device\n", 255, 2024, 183, 43200}, // the system clock
        {"1e 1E+ 1483228836 x\n", 0, 2017, 1, 0}, // words that end in e, E or + are no number
        {"no number here\n", 0, 1969, 365, 86390}, // time 0 on TAI
    };
    for (const auto& c : cases) {
        runner->answer("/usr/sbin/phc_ctl", c.output, c.status);
        // A value that is clearly not zero, so the check below proves that the fraction is written
        // and not just left alone.
        settings().SystemTimeSubSec = 5.0F;
        EXPECT_EQ(updater->updateSystemTime(0), 0);
        EXPECT_EQ(settings().SystemTimeYear, c.year) << c.output;
        EXPECT_EQ(settings().SystemTimeDay, c.day) << c.output;
        EXPECT_EQ(settings().SystemTimeSec, c.second) << c.output;
        EXPECT_EQ(settings().SystemTimeSubSec, 0.0F);
    }
    EXPECT_GE(runner->count(kPhcGet), 5U);
    EXPECT_EQ(updater->updateAcqStartTimeStruct(0), WARNING_FUNCTION_NOT_IMPLEMENTED);
    uint8_t byte = 0;
    EXPECT_EQ(updater->readMcuRegister(0, 0, &byte), WARNING_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(updater->writeMcuRegister(0, 0, 0), WARNING_FUNCTION_NOT_IMPLEMENTED);
}

} // namespace timing_peltra_test
