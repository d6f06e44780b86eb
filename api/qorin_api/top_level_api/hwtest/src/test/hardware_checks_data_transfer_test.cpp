/*
 * Runs the data transfer check against a simulated acquisition ring that holds a running counter,
 * and tests the sample verification on small arrays. The fixture's get and set callbacks play the
 * driver: a start changes the running flag, a release moves the read position and with it the
 * pointer the check reads from. Tests load a description, call SetDataTransferCheck with a phase
 * name and then look at the command state, the stored document and the service log. ConfigBrds
 * loads the command tests and the scan layout, which the tests inspect or adjust before
 * ExecuteBrds.
 */
#include "qorin_api/top_level_api/hwtest/check_result.h"
#include "qorin_api/top_level_api/hwtest/src/hardware_checks_data_transfer.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "check_fixture.h"

#include <gtest/gtest.h>

#include <numeric>

namespace hardware_checks_data_transfer_test {

using namespace hwtest;

constexpr int kRingCmdStart = 4;
constexpr int kRingCmdStop = 5;
constexpr int kRingCmdAcqState = 0x32;
constexpr int kRingCmdAvail = 37;
constexpr int kRingCmdFree = 39;
constexpr int kRingScans = 50000;

// A board whose acquisition buffer is a ring of one-word scans (board counter 0 alone), the
// counter running on from `start` and the read position advancing by every released block.
class TransferRing : public ::testing::Test {
protected:
    TransferRing() : ring(kRingScans)
    {
        boards.table[0].boardCnt = 1;
        services.answers["BoardId00/BoardCNT0 Used"] = "True";
        services.answers["BoardId00/AcqProp SampleRate"] = "200000";
        // The end pointer is one past the last word, while the size entry below counts bytes:
        // 50000 scans of 4 bytes are 200000.
        services.pointers[33] = ring.data() + ring.size();
        services.ints[40] = kRingScans * 4;
        services.ints[42] = 4;
        // The state reads 3 while the simulated acquisition runs and 0 otherwise; commands without
        // special handling are answered from the ints table.
        services.onGetInt = [this](int, int command, int* value) {
            *value = command == kRingCmdAcqState ? (running ? 3 : 0) : command == kRingCmdAvail ? available : services.ints[command];
            return command == kRingCmdAvail ? availCode : 0;
        };
        services.onSetInt = [this](int, int command, int value) {
            if (command == kRingCmdStart) {
                ++starts;
                // With startRuns false a start is counted and answers 0, yet the state stays 0, as
                // if the acquisition had not come up.
                running = startRuns;
            } else if (command == kRingCmdStop) {
                running = false;
            } else if (command == kRingCmdFree) {
                // The released amount counts scans, and the modulo keeps the position inside the
                // ring: 43000 + 20000 becomes 13000.
                position = (position + value) % kRingScans;
            }
            // Refreshed on each set call, so the check sees the new read pointer directly after a
            // release.
            services.pointers[38] = ring.data() + position;
            return 0;
        };
        services.pointers[38] = ring.data();
        fill(100);
    }

    // The argument is pasted in as a whole attribute, such as Size="0x13880". When nothing is
    // pasted in, the attribute is absent and getTransferSize falls back to 10000 bytes.
    void describe(const char* size)
    {
        boards.describe(0, fmt::format(R"(<HardwareCheck Target="Base">
            <M Type="Command" CMD="BoardRamCheck">Board RAM</M>
            <T Type="Command" CMD="DataTransferCheck" {}>Transfer</T></HardwareCheck>)",
                                       size));
    }
    // After the left rotation by 7000, index 43000 holds start and index 0 holds start + 7000.
    // With start 100 the words run from 100 to 7099 at the end of the buffer and go on with 7100
    // at its beginning. The count is continuous for one pass of 50000 scans; past that it falls
    // back to start.
    void fill(int32_t start)
    {
        std::iota(ring.begin(), ring.end(), start);
        // the read position starts mid-ring: the first block wraps at the buffer's end
        position = kRingScans - 7000;
        std::rotate(ring.begin(), ring.begin() + 7000, ring.end());
        services.pointers[38] = ring.data() + position;
    }
    // The command must have been loaded by an earlier Set call, because findCommandTest answers
    // null for a command it does not find.
    int state() { return findCommandTest(boardTests(0).commandTests, "DataTransferCheck")->state; }
    std::string passed()
    {
        const pugi::xml_document* doc = boards.board(0).getSelfTestContext().dataTransferCheck().get(0);
        return doc != nullptr ? doc->document_element().attribute("Passed").value() : "none";
    }

    hwcheck_testing::CheckBoards boards {1};
    hwcheck_testing::FakeCheckServices services;
    std::vector<int32_t> ring;
    int position = 0;
    int available = 20000;
    int availCode = 0;
    bool running = false;
    bool startRuns = true;
    int starts = 0;
};

TEST_F(TransferRing, ConfigureThenExecuteVerifiesAcrossTheWrap)
{
    describe(R"(Size="0x13880")"); // 80000 bytes: 20000 samples, one block
    EXPECT_EQ(SetDataTransferCheck(0, 0, "Base", "ConfigBrds"), 0);
    EXPECT_EQ(services.texts.front(), "BoardId00/AcqProp SampleRate=200000");
    EXPECT_EQ(services.texts.back(), "BoardId00/BoardCNT0 Reset=OnReStart");
    EXPECT_EQ(transferScanLayouts[0].scanSlots(), std::vector<int>({4, 0}));
    // The stored document lists both commands, as ID0 and ID1 below, so the memory check needs a
    // result too for an overall True.
    findCommandTest(boardTests(0).commandTests, "BoardRamCheck")->state = eCR_True; // as the memory check left it
    EXPECT_EQ(SetDataTransferCheck(0, 0, "Base", "ExecuteBrds"), 0);
    EXPECT_EQ(state(), eCR_True);
    EXPECT_EQ(passed(), "True");
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(running) << "stopped at the end";

    std::string out;
    EXPECT_EQ(GetDataTransferCheckResult(0, 0, "BASE", out), 0);
    EXPECT_NE(out.find("<BoardId0 BrdName=\"\" Slot=\"SlotNo Failed\" SerialNumber=\"\" Passed=\"True\"><Check "
                       "Target=\"Base\" Type=\"DataTransferCheck\" Test=\"DataTransferCheck\" Passed=\"True\">"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("<ID0 Device=\"Board RAM\" Passed=\"True\" /><ID1 Device=\"Transfer\" Passed=\"True\" />"),
              std::string::npos)
        << out;
}

TEST_F(TransferRing, OneCallRunsBothPhasesAlike)
{
    describe("");
    // The lambda is called on the spot: it runs the two phases and keeps a copy of their service
    // log as the reference.
    const std::vector<std::string> expected = [&] {
        SetDataTransferCheck(0, 0, "base", "ConfigBrds");
        SetDataTransferCheck(0, 0, "base", "ExecuteBrds");
        return services.log;
    }();
    EXPECT_EQ(state(), eCR_True) << "the default Size passes within the first block";
    services.log.clear();
    // Released blocks move the read position, so the ring is put back to its starting point before
    // the calls are compared.
    fill(100);
    EXPECT_EQ(SetDataTransferCheck(0, 0, "base", "TransferCheck"), 0);
    EXPECT_EQ(services.log, expected);
    EXPECT_EQ(state(), eCR_True);
}

TEST_F(TransferRing, AFailedMemoryCheckFailsTheDocument)
{
    describe("");
    SetDataTransferCheck(0, 0, "Base", "ConfigBrds");
    // The transfer itself still ends in True; the document fails because its other entry did.
    findCommandTest(boardTests(0).commandTests, "BoardRamCheck")->state = eCR_False;
    SetDataTransferCheck(0, 0, "Base", "ExecuteBrds");
    EXPECT_EQ(state(), eCR_True);
    EXPECT_EQ(passed(), "HardwareError");
}

TEST_F(TransferRing, SixStartsEndInTimeout)
{
    describe(R"(Size="4000000")");
    // Starts are accepted but never lead to a running state, so the check starts again up to the
    // sixth time and then reports a timeout, not a comparison failure.
    startRuns = false;
    SetDataTransferCheck(0, 0, "Base", "TransferCheck");
    EXPECT_EQ(starts, 6);
    EXPECT_EQ(state(), eCR_Timeout);
    EXPECT_EQ(passed(), "HardwareError");
}

TEST_F(TransferRing, TimeLimitEndsAnUnfinishedCheck)
{
    describe(R"(Size="4000000")"); // a million samples: 40 s at 200 kS/s
    // The state stays running, so it is the clock that ends the check. A million samples would
    // take 5 s at this rate; the 40 s limit may be overrun by less than 40 ms.
    available = 100;                // never a full block
    SetDataTransferCheck(0, 0, "Base", "TransferCheck");
    EXPECT_EQ(state(), eCR_Timeout);
    EXPECT_GE(services.clock.time_since_epoch(), std::chrono::seconds(40));
    EXPECT_LT(services.clock.time_since_epoch(), std::chrono::milliseconds(40040));
}

// Con is refused before any service call, a phase name in the wrong case does nothing yet answers
// 0, and Base1 runs the transfer but stores no document. The later query reports from the stored
// document, not from the command state, so it still says Undone.
TEST_F(TransferRing, TargetsAndPhases)
{
    describe("");
    EXPECT_EQ(SetDataTransferCheck(0, 0, "Con", "TransferCheck"), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(SetDataTransferCheck(0, 0, "Base", "transfercheck"), 0);
    EXPECT_TRUE(services.log.empty()) << "phase names are exact";
    EXPECT_EQ(SetDataTransferCheck(0, 0, "Base1", "TransferCheck"), 0);
    EXPECT_EQ(state(), eCR_True);
    EXPECT_EQ(passed(), "none") << "the document generation refuses the target";
    std::string out;
    EXPECT_EQ(GetDataTransferCheckResult(0, 0, "Base", out), 0);
    EXPECT_NE(out.find("Passed=\"Undone\"><Check Target=\"Base\" Type=\"DataTransferCheck\" Passed=\"Undone\" />"),
              std::string::npos)
        << out;
    EXPECT_EQ(GetDataTransferCheckResult(0, 0, "", out), ERR_TARGET_UNKNOWN);
}

TEST(TransferVerification, SampleRules)
{
    std::vector<int32_t> words = {5, 6, 8, 9};
    TransferScanLayout layout;
    layout.scanSize = 4;
    layout.bufferEnd = reinterpret_cast<const uint8_t*>(words.data() + words.size());
    layout.bufferMemSize = static_cast<int>(words.size() * 4);
    const auto* base = reinterpret_cast<const uint8_t*>(words.data());

    TransferProgress progress;
    // 5 to 6 is the expected step of one, 6 to 8 is not, so the third sample makes the result
    // False.
    EXPECT_EQ(verifyTransferSamples(layout, {4}, base, 3, 100, progress, eCR_Undone), eCR_False);

    TransferProgress wrapped;
    // The new list has the same length, so the vector keeps its storage and base stays valid.
    // Reading starts at the second word: 0, 1, 2, then past the end back to 3, which reaches the
    // required 4 samples.
    words = {3, 0, 1, 2};
    layout.bufferEnd = reinterpret_cast<const uint8_t*>(words.data() + words.size());
    EXPECT_EQ(verifyTransferSamples(layout, {0, 4}, base + 4, 4, 4, wrapped, eCR_Undone), eCR_True);
    EXPECT_EQ(wrapped.previousValue, 3.0);

    TransferProgress restarted;
    restarted.verifiedSamples = 10;
    restarted.previousValue = 70;
    restarted.skipNextCompare = true; // the counter restarted with the acquisition
    // Without the skip flag, 70 followed by 0 would be a gap. 10 + 3 verified samples are fewer
    // than 100, so the result stays Undone.
    EXPECT_EQ(verifyTransferSamples(layout, {4}, base + 4, 3, 100, restarted, eCR_Undone), eCR_Undone);
}

// Decimal and 0x texts are accepted, also with a plus sign; zero, non-numeric text and a number
// followed by more text give the default of 10000.
TEST(TransferVerification, SizeAttribute)
{
    const std::pair<const char*, uint32_t> sizes[] = {
        {nullptr, 10000}, {"0", 10000}, {"abc", 10000}, {"4000", 4000}, {"+16", 16}, {"0x100", 256}, {"1 0x10", 10000},
    };
    for (const auto& [text, size] : sizes) {
        CommandTest test;
        // A null entry stands for an absent attribute and must not be assigned to a string.
        if (text != nullptr)
            test.attributes["Size"] = text;
        EXPECT_EQ(getTransferSize(test), size) << (text != nullptr ? text : "absent");
    }
}

} // namespace hardware_checks_data_transfer_test
