/*
 * Exercises the CAN hardware checks against fake services with a simulated clock. The fixture
 * scripts what the bus, the acquisition state and the transceivers answer; the tests call a single
 * check function or a whole SetCANCheck run and then compare recorded calls, result codes and
 * stored XML. Scripted read counts are consumed in order, so they have to match the polling
 * pattern of nine frames with four reads per frame.
 */
#include "qorin_api/top_level_api/hwtest/src/can_test.h"
#include "qorin_api/top_level_api/hwtest/src/hardware_checks_can.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "check_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hardware_checks_can_test {

using namespace hwtest;
using hwcheck_testing::masked;
using hwcheck_testing::stored;

constexpr int kCanCmdAcqState = 0x32;

class CANCheck : public ::testing::Test {
protected:
    CANCheck() { step.testKind = "CAN_Loopback"; }

    // rfind with position 0 can match only at the start of the string, so this counts calls by
    // prefix: "open" counts "open 0".
    size_t count(const std::vector<std::string>& calls, const std::string& prefix)
    {
        return static_cast<size_t>(std::count_if(calls.begin(), calls.end(),
                                                 [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }

    hwcheck_testing::CheckBoards boards {1};
    hwcheck_testing::FakeCheckServices services;
    CANTestStep step;
};

// Eight frames stay unanswered through four reads each, 32 zeros in all, and read 33 delivers the
// ninth. At 50 ms per read the fake clock ends at 1650 ms, and one returned frame is enough for a
// pass.
TEST_F(CANCheck, LoopbackPassesWhenOnlyTheNinthFrameComesBack)
{
    step.channel = 1;
    services.readCounts.assign(8 * 4, 0);
    services.readCounts.push_back(1);
    EXPECT_EQ(test_CANLoopback(step, 0), 0);
    ASSERT_EQ(services.written.size(), 9u);
    EXPECT_EQ(services.written.front().identifier, 0x21u);
    EXPECT_EQ(services.written.back().identifier, 0x29u);
    EXPECT_EQ(services.written.back().channel, 1);
    EXPECT_EQ(services.written.back().dataLength, 8u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(services.written.back().data), 8), "12345678");
    EXPECT_EQ(services.reads, 33);
    EXPECT_EQ(services.clock.time_since_epoch(), std::chrono::milliseconds(33 * 50));
    EXPECT_EQ(services.canCalls, (std::vector<std::string> {"open 0", "start 1 0", "stop -1 0", "close 0"}));
    EXPECT_EQ(services.texts.size(), 23u);
    EXPECT_EQ(services.texts[5], "BoardId00/AI0 Mode=CAN");
    EXPECT_EQ(services.texts[17], "BoardId00/CAN1 SyncCounter=10 MHzCount");
    EXPECT_EQ(services.texts[22], "BoardId00/CAN1 ListenOnly=False");
}

// No read counts are scripted, so no frame returns: three attempts of nine frames give 27 writes
// and 27 * 4 = 108 reads before the check gives up.
TEST_F(CANCheck, NoFrameBackFailsAfterThreeAttempts)
{
    EXPECT_EQ(test_CANLoopback(step, 0), ERR_HW_TEST);
    EXPECT_EQ(services.written.size(), 27u);
    EXPECT_EQ(services.reads, 3 * 9 * 4);
}

TEST_F(CANCheck, RunningOrUnknownAcquisitionIsNotReconfigured)
{
    services.ints[kCanCmdAcqState] = 1;
    EXPECT_EQ(test_CANLoopback(step, 0), ERR_DAQ_ALREADY_STARTED);
    // 50 is kCanCmdAcqState in decimal. The state is asked for three times, and no property text
    // is written while it does not read as stopped.
    EXPECT_EQ(services.log, std::vector<std::string>(3, "get 0 50"));
    EXPECT_TRUE(services.texts.empty());

    // A state value of 0 does not count when the read itself fails; its return code has to be 0 as
    // well.
    services.log.clear();
    services.ints[kCanCmdAcqState] = 0;
    services.intCodes[kCanCmdAcqState] = ERR_BOARD_NOT_OPEN;
    EXPECT_EQ(test_CANLoopback(step, 0), ERR_DAQ_ALREADY_STARTED);
    EXPECT_TRUE(services.texts.empty());
}

TEST_F(CANCheck, FailedWriteThenAGoodAttempt)
{
    services.writeCodes = {ERR_SET_VALUE};
    // The 36 zeros last for nine frames of four reads, so a nonzero count first shows up at read
    // 37. The two opens below show that a new attempt opens the device again.
    services.readCounts.assign(9 * 4, 0);
    services.readCounts.push_back(2); // the second attempt's first frame comes back
    EXPECT_EQ(test_CANLoopback(step, 0), 0);
    EXPECT_EQ(count(services.canCalls, "open"), 2u);
}

TEST_F(CANCheck, TransceiverIdentification)
{
    services.transceivers[0] = "TCAN1042 rev B";
    // The expected text may be shorter than the answer and differ from it in case, so tcan1042
    // matches; MCP2562 does not occur in the answer and fails.
    const std::pair<const char*, int> cases[] = {{"tcan1042", 0}, {"", 0}, {"MCP2562", ERR_HW_TEST}};
    for (const auto& [expected, code] : cases) {
        CANTestStep transceiver;
        transceiver.expectedTransceiverResponse = expected;
        EXPECT_EQ(test_CANTransceiverCommunication(transceiver, 0), code) << expected;
    }
    CANTestStep silent;
    silent.channel = 1; // no identification text
    EXPECT_EQ(test_CANTransceiverCommunication(silent, 0), ERR_HW_TEST);
}

TEST_F(CANCheck, OneSequencePerChannelInTheDocument)
{
    // Two channels turn the single S element into two sequences, which keep separate step results.
    boards.table[0].can = 2;
    boards.describe(0, R"(<HardwareCheck Target="CANBase">
        <S Type="CAN" Name="Transceiver"><TestStep Test="can_transceivercommunication" ExpectedTransceiverResponse="TCAN"/>
          <TestStep/></S>
      </HardwareCheck>)");
    services.transceivers[0] = "TCAN1042";
    std::string out;
    EXPECT_EQ(GetCANCheckResult(0, 0, "base", out), 0);
    EXPECT_EQ(out, "<?xml version=\"1.0\"?><CANCheck><BoardId0 BrdName=\"\" Slot=\"SlotNo Failed\" SerialNumber=\"\">"
                   "<BaseBoard Passed=\"Undone\" /></BoardId0></CANCheck>");
    EXPECT_EQ(SetCANCheck(0, 0, "", ""), 0);
    // Channel 0 passes both steps. Channel 1 has no transceiver answer, so its first step fails,
    // its second keeps the not-run error, and this one sequence is enough to mark the whole
    // document as HardwareError.
    EXPECT_EQ(masked(stored(boards.board(0).getSelfTestContext().canCheck().get(0))),
              "<Check Target=\"Base\" Type=\"CANCheck\" Test=\"CANCheck\" Passed=\"HardwareError\"><Date>*</Date>"
              "<Time>*</Time><BaseBoardTemp>False</BaseBoardTemp><ConPanelTemp>False</ConPanelTemp>"
              "<ID0 Test=\"Transceiver\" Channel=\"CAN0\" Passed=\"True\" />"
              "<ID1 Test=\"Transceiver\" Channel=\"CAN1\" Passed=\"HardwareError\" /></Check>");
    const std::vector<CANTest>& tests = boardTests(0).canTests;
    EXPECT_EQ(tests[1].CAN_steps[1].result, ERR_INTERNAL_ERROR) << "not run after the failing step";
    EXPECT_EQ(tests[0].CAN_steps[1].result, 0) << "a step without a kind passes";

    for (const char* target : {"CON", "BaseBoard"})
        EXPECT_EQ(GetCANCheckResult(0, 0, target, out), ERR_TARGET_UNKNOWN) << target;
    EXPECT_EQ(GenerateResultXML_CAN(0, 0, 1), 0);
    EXPECT_EQ(GenerateResultXML_CAN(0, 0, 3), ERR_TARGET_UNKNOWN);

    boards.table[0].can = 0; // no channels: no sequences, the stored document stays
    // Comparing the pointer, not the content, shows that the document object was not replaced.
    const pugi::xml_document* before = boards.board(0).getSelfTestContext().canCheck().get(0);
    EXPECT_EQ(SetCANCheck(0, 0, "", ""), 0);
    EXPECT_EQ(boards.board(0).getSelfTestContext().canCheck().get(0), before);
}

} // namespace hardware_checks_can_test
