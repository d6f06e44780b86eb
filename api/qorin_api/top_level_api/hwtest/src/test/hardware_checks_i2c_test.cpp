/*
 * Checks how I2C test sequences are read from a board description, written to the bus and summed
 * up in results and XML. Ordinary steps go through a recording access object whose write list and
 * scripted codes the test shares, while the potentiometer sequences go through the fake services
 * and leave their trace there. SetI2CCheck loads and runs the sequences of one target;
 * GetI2CCheckResult reports the outcome, or Undone before a run. Addresses are 8-bit in the
 * description and 7-bit in the access object, so 0xA0 appears as 50.
 */
#include "qorin_api/top_level_api/hwtest/src/hardware_checks_i2c.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include "check_fixture.h"

#include <gtest/gtest.h>

namespace hardware_checks_i2c_test {

using namespace hwtest;
using hwcheck_testing::masked;
using hwcheck_testing::stored;

// Records each write ("wb 50 3F", "wc 50 5A 3F") and answers the code set for the 7-bit
// address, with `tries` attempts.
class RecordingI2CAccess : public i2c::IfI2CAccess {
public:
    using IfI2CAccess::writeByte;
    // Both reads answer -1, so a step that depended on reading through this object would not get a
    // result.
    int32_t readCommandWord(uint8_t, uint32_t, uint8_t, int16_t*) override { return -1; }
    int32_t readByte(uint8_t, uint32_t, uint8_t*) override { return -1; }
    int32_t writeByte(uint8_t address, uint32_t clock, uint8_t byte, int32_t* attempts) override
    {
        writes.push_back(fmt::format("wb {:02X} {:X} {:02X}", address, clock, byte));
        *attempts = tries;
        // The map adds a 0 entry for an address that was not scripted, so such a write succeeds.
        // The attempt count is already set at this point, also for a write that fails.
        return codes[address];
    }
    int32_t writeCommandByte(uint8_t address, uint32_t clock, uint8_t command, uint8_t value,
                             int32_t* attempts) override
    {
        writes.push_back(fmt::format("wc {:02X} {:X} {:02X} {:02X}", address, clock, command, value));
        *attempts = tries;
        return codes[address];
    }
    int32_t accessKind() override { return 1; }

    std::vector<std::string> writes;
    std::map<uint8_t, int32_t> codes;
    int32_t tries = 1;
};

class I2CCheck : public ::testing::Test {
protected:
    // The fixture keeps its own reference to the object, so a test can still change codes and
    // tries after it is installed.
    I2CCheck() { boards.installI2CAccess(0, access); }

    std::string result(const char* target = "Base")
    {
        std::string out;
        EXPECT_EQ(GetI2CCheckResult(0, 0, target, out), 0);
        return out;
    }

    hwcheck_testing::CheckBoards boards {1};
    hwcheck_testing::FakeCheckServices services;
    std::shared_ptr<RecordingI2CAccess> access = std::make_shared<RecordingI2CAccess>();
};

TEST_F(I2CCheck, StepsFromTheDescription)
{
    // Two command bytes go out as command 5A and value 3F. 0x7 has an odd number of digits and 5A
    // lacks the 0x prefix; both sequences end in an error without a write, so the access object
    // records a single entry and their TriesNeeded stays unknown.
    boards.describe(0, R"(<HardwareCheck Target="Base">
        <A Type="I2C" Adress="0xA0" CMD="0x5A3F" SCLSource="0x4000000" Response="0x00">Two bytes</A>
        <B Type="I2C" Adress=" 0xa2" CMD="0x7">Odd length</B>
        <C Type="I2C" Adress="0xA4" CMD="5A">No prefix</C>
      </HardwareCheck>)");
    access->tries = 3;
    EXPECT_EQ(SetI2CCheck(0, 0, "base", ""), 0);
    EXPECT_EQ(access->writes, std::vector<std::string> {"wc 50 4000000 5A 3F"});
    const std::vector<I2CTest>& tests = boardTests(0).i2cBaseTests;
    ASSERT_EQ(tests.size(), 3u);
    EXPECT_EQ(tests[0].I2CTest_result, 0);
    EXPECT_EQ(tests[0].I2C_tries_needed, 3);
    EXPECT_EQ(tests[1].I2C_steps[0].I2C_cmdlen, 1);
    EXPECT_EQ(tests[1].I2CTest_result, ERR_INTERNAL_ERROR);
    EXPECT_EQ(tests[2].I2C_steps[0].I2C_cmdlen, 0);
    EXPECT_EQ(tests[2].I2CTest_result, ERR_INTERNAL_ERROR);
    EXPECT_EQ(masked(stored(boards.board(0).getSelfTestContext().i2cCheckBase().get(0))),
              "<Check Target=\"Base\" Type=\"I2CCheck\" Test=\"I2CCheck\" Passed=\"HardwareError\"><Date>*</Date>"
              "<Time>*</Time><BaseBoardTemp>False</BaseBoardTemp><ConPanelTemp>False</ConPanelTemp>"
              "<ID0 Device=\"Two bytes\" Passed=\"True\" TriesNeeded=\"3\" />"
              "<ID1 Device=\"Odd length\" Passed=\"HardwareError\" TriesNeeded=\"UnknownText\" />"
              "<ID2 Device=\"No prefix\" Passed=\"HardwareError\" TriesNeeded=\"UnknownText\" /></Check>");
}

TEST_F(I2CCheck, SequenceStopsAtTheFailingStep)
{
    boards.describe(0, R"(<HardwareCheck Target="Base">
        <S Type="I2C" Name="Three"><TestStep Adress="0x20" CMD="0x01"/><TestStep Adress="0x22" CMD="0x02"/>
          <TestStep Adress="0x24" CMD="0x03"/></S>
        <S Type="I2C" Name="Hard"><TestStep Adress="0x20" CMD="0x01"/><TestStep Adress="0x26" CMD="0x02"/>
          <TestStep Adress="0x24" CMD="0x03"/></S>
        <S Type="I2C"><TestStep Adress="0x20" CMD="0x01"/></S>
        <S Type="I2C" Name="Empty"/>
      </HardwareCheck>)");
    // 0x22 and 0x26 become 0x11 and 0x13 as 7-bit addresses. Both sequences stop at their second
    // step, and the third keeps ERR_INTERNAL_ERROR. The largest code wins, so that error hides the
    // 776 of the first sequence but loses to 310003 in the second.
    access->codes[0x11] = ERR_SET_VALUE;
    access->codes[0x13] = 310003;
    access->tries = 2;
    SetI2CCheck(0, 0, "BASEBOARD", "");
    const std::vector<I2CTest>& tests = boardTests(0).i2cBaseTests;
    ASSERT_EQ(tests.size(), 4u);
    EXPECT_EQ(tests[0].I2CTest_result, ERR_INTERNAL_ERROR) << "the step not run outweighs 776";
    // -1 marks a step that made no attempt.
    EXPECT_EQ(tests[0].I2C_steps[2].tries, -1);
    EXPECT_EQ(tests[0].I2C_tries_needed, 2);
    EXPECT_EQ(tests[1].I2CTest_result, 310003);
    EXPECT_EQ(tests[2].I2C_name, "") << "no Name attribute";
    EXPECT_EQ(tests[2].I2CTest_result, 0);
    // A sequence element without steps is its own step, named by its text (empty here).
    EXPECT_EQ(tests[3].I2C_steps.size(), 1u);
}

TEST_F(I2CCheck, BoardWithoutI2C)
{
    boards.describe(0, R"(<HardwareCheck Target="Con">
        <S Type="I2C" Adress="0x20" CMD="0x01">One</S>
        <S Type="I2C" Name="Two"><TestStep Adress="0x20" CMD="0x01"/><TestStep Adress="0x22" CMD="0x02"/></S>
      </HardwareCheck>)");
    // A negative code ranks as a warning. Alone it is the sequence's result, but it still stops
    // the second sequence, where the positive error of the step not run then outranks it.
    access->codes[0x10] = -1;
    // Nothing has run yet, so the panel is reported as Undone.
    EXPECT_EQ(result("Con"), "<?xml version=\"1.0\"?><I2CCheck><BoardId0 BrdName=\"\" Slot=\"SlotNo Failed\" "
                             "SerialNumber=\"\" /><ConPanel Passed=\"Undone\" /></I2CCheck>");
    SetI2CCheck(0, 0, "Con", "");
    EXPECT_EQ(boardTests(0).i2cConTests[0].I2CTest_result, -1);
    EXPECT_EQ(boardTests(0).i2cConTests[1].I2CTest_result, ERR_INTERNAL_ERROR);
    const std::string answer = result("");
    EXPECT_NE(answer.find("<BaseBoard Passed=\"Undone\" />"), std::string::npos) << answer;
    EXPECT_NE(answer.find("<ConPanel Passed=\"HardwareError\"><Check Target=\"Con\""), std::string::npos) << answer;

    // The preset text shows that a refused target leaves the output argument untouched.
    std::string out = "kept";
    EXPECT_EQ(GetI2CCheckResult(0, 0, "X", out), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(SetI2CCheck(0, 0, "X", ""), ERR_TARGET_UNKNOWN);
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(GenerateResultXML_I2C(0, 0, 3), ERR_TARGET_UNKNOWN);
}

TEST_F(I2CCheck, PotentiometerSequencesOnePerChannel)
{
    boards.table[0].ai = 4;
    std::string sequences;
    // Yields addresses 0x50, 0x52, 0x54, 0x56 and commands 0x10 to 0x13, so the log entries tell
    // which channel they belong to.
    for (int k = 0; k < 4; ++k)
        sequences += fmt::format(R"(<P Type="I2C" Adress="0x5{}" CMD="0x1{}" SCLSource="0x800000">CMR Poti dACC</P>)",
                                 k * 2, k);
    boards.describe(0, "<HardwareCheck Target=\"Base\">" + sequences
                           + R"(<Q Type="I2C" Adress="0x60" CMD="0x22">After</Q></HardwareCheck>)");
    // Bits 0x3000 are first cleared on the readable ports, 0x3001 to 1, then set just for the
    // channel being written and cleared again afterwards. The remaining port bits must survive:
    // port 3 goes from 8 to 3008 and back to 8.
    services.ports = {{0, 0x3001}, {1, 0x0002}, {2, 0x1004}, {3, 0x0008}};
    services.portReadCodes[2] = ERR_SET_VALUE; // channel 2's expander cannot be read: left alone
    SetI2CCheck(0, 0, "Base", "");
    // Unlike the access object's list, this log shows the address as the description gives it, 50
    // for 0x50.
    EXPECT_EQ(services.i2c, (std::vector<std::string> {
                                "sel 4000000",
                                "in 0", "out 0 1", "in 1", "out 1 2", "in 2", "in 3", "out 3 8",
                                "out 0 3001", "sel 800000", "start 50", "stop 10", "out 0 1",
                                "out 1 3002", "sel 800000", "start 52", "stop 11", "out 1 2",
                                "out 3 3008", "sel 800000", "start 56", "stop 13", "out 3 8",
                            }));
    const std::vector<I2CTest>& tests = boardTests(0).i2cBaseTests;
    ASSERT_EQ(tests.size(), 5u);
    EXPECT_EQ(tests[0].I2CTest_result, 0);
    EXPECT_EQ(tests[0].I2C_tries_needed, -1);
    // The failed read of port 2 becomes the result of its sequence, and no output or start for
    // that channel follows.
    EXPECT_EQ(tests[2].I2CTest_result, ERR_SET_VALUE);
    EXPECT_EQ(tests[4].I2CTest_result, 0);
    // Without SCLSource the recorded clock is 0, and 0x60 becomes the 7-bit address 30.
    EXPECT_EQ(access->writes, std::vector<std::string> {"wb 30 0 22"}) << "the following sequence ran normally";
}

} // namespace hardware_checks_i2c_test
