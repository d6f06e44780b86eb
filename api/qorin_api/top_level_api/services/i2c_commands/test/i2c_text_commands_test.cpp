/*
 * Sends the textual I2C commands to board 0 on a recorded bus and compares a compact trace of what
 * reached it. Text goes in through the by-name entry points or straight into a row's handler, and
 * the numbers in it are parsed before the first byte is sent. In a trace S stands before a control
 * byte, P after a stop, @ before a channel selection, r before a read and ! after a byte that
 * failed. Bus and board state last for one test, so cases that share a test clear the trace or
 * heal the bus between steps.
 */
#include "qorin_api/top_level_api/services/i2c_commands/i2c_text_commands.h"

#include "qorin_api/top_level_api/i2c/test/chip_bus_fixture.h"
#include "qorin_api/top_level_api/services/i2c_commands/i2c_command_table.h"
#include "qorin_api/top_level_api/parameters/param_text/param_struct_str.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <string>

namespace i2c_text_commands_test {

// The rows do not agree on one code for an incomplete text: with "A0" ctrlwordstop answers this
// number, while ctrlbytestop answers ERR_PARAM_INVALID.
constexpr int kNotParsed = 12121212;

class I2CTextCommands : public ::testing::Test, public chip_test::ChipBusBoard {
protected:
    I2CTextCommands() { record().m_acq_prop_used = 1; } // found at start-up

    // Takes the lookup by name as well as the handler; case does not matter there, as
    // "CtrlByteNoStop" among the cases shows.
    int set(const char* command, const char* value)
    {
        return InternalSetParamStruct_str("BoardId0/i2c", command, value);
    }

    // A member, so the rows stay in place for the whole test body and go before the board base
    // class does.
    ScopedPropHandlerTable rows {35, I2CCommandTable};
};

TEST_F(I2CTextCommands, TableHasEveryCommandWithASetterAndFiveGetters)
{
    ASSERT_EQ(I2CCommandTable.size(), 13u);
    EXPECT_EQ(I2CCommandTable.back().name, nullptr);
    EXPECT_STREQ(I2CCommandTable[0].name, "i2cchannel");
    EXPECT_STREQ(I2CCommandTable[11].name, "i2cchannel_ctrlwordstop");
    int getters = 0;
    // Stops one short of the end: of 13 entries, 0 to 11 are commands and the last is the
    // terminator with the null name.
    for (size_t n = 0; n + 1 < I2CCommandTable.size(); ++n) {
        EXPECT_EQ(I2CCommandTable[n].setter.handlerForm, 1) << I2CCommandTable[n].name;
        EXPECT_EQ(I2CCommandTable[n].setter.boardListForm, kListRefused) << I2CCommandTable[n].name;
        getters += I2CCommandTable[n].getter.handlerForm == 1 ? 1 : 0;
    }
    EXPECT_EQ(getters, 5);
}

TEST_F(I2CTextCommands, SettersSendTheirBytes)
{
    struct Case {
        const char* command;
        const char* value;
        const char* trace;
    };
    // Numbers are hexadecimal without a prefix. "1A2" sends 1A alone, "7" goes out as 07, a word
    // is sent high byte first (1F40 as 1F 40), and text after the last number is ignored.
    const Case cases[] = {
        {"ctrlnostop", "1A2", "S1A"},
        {"CtrlByteNoStop", "90 05", "S90 05"},
        {"ctrlbytestop", "90 05", "S90 05P"},
        {"ctrlwordnostop", "90 1234", "S90 12 34"},
        {"ctrlwordstop", "90 ABCD trailing", "S90 AB CDP"},
        {"bytestop", "7", "07P"},
        {"bytenostop", "FF", "FF"},
        {"wordstop", "1234", "12 34P"},
        {"wordnostop", "0102", "01 02"},
        {"i2cchannel", "10000", "@00010000"},
        {"i2cchannel_ctrlbytestop", "20000 94 40", "@00020000 S94 40P"},
        {"i2cchannel_ctrlwordstop", "20000 94 1F40", "@00020000 S94 1F 40P"},
    };
    for (const Case& c : cases) {
        // The trace grows over calls, so without this each case would also see the bytes of the
        // ones before.
        bus.clearTrace();
        EXPECT_EQ(set(c.command, c.value), 0) << c.command;
        EXPECT_EQ(bus.trace(), c.trace) << c.command;
    }
}

TEST_F(I2CTextCommands, TextsWithoutAllNumbersAreRefusedBeforeTheBus)
{
    struct Case {
        const char* command;
        const char* value;
        int result;
    };
    const Case cases[] = {
        {"ctrlbytestop", "A0", ERR_PARAM_INVALID},
        {"ctrlwordstop", "A0", kNotParsed},
        {"ctrlnostop", "", ERR_PARAM_INVALID},
        {"ctrlbytenostop", "zz", ERR_PARAM_INVALID},
        {"ctrlwordnostop", "A0", ERR_PARAM_INVALID},
        {"bytestop", "x", ERR_PARAM_INVALID},
        {"bytenostop", "x", kNotParsed},
        {"wordstop", "", kNotParsed},
        {"wordnostop", "g", kNotParsed},
        {"i2cchannel", "", kNotParsed},
        {"i2cchannel_ctrlbytestop", "10000 94", ERR_PARAM_INVALID},
        {"i2cchannel_ctrlwordstop", "10000 94", kNotParsed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(set(c.command, c.value), c.result) << c.command;
    // One check after the loop is enough, because a byte sent by any of the refused texts would
    // still be in the trace.
    EXPECT_EQ(bus.trace(), "");
    // Called directly, since set() names board 0 in its text and could not reach board 129 or -1.
    EXPECT_EQ(SetByteStop_str(129, 0, "01"), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(SetClkCtrlWordStop_str(-1, 0, "10000 94 1234"), ERR_BOARD_NOT_FOUND);
    std::string text = "kept";
    EXPECT_EQ(GetWordStop_str(129, 0, text), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(bus.trace(), "");
}

TEST_F(I2CTextCommands, FailedStepsAnswerTheRowsCode)
{
    struct Case {
        const char* command;
        const char* value;
        int result;
        const char* trace;
    };
    // The code belongs to the row, not to the failed step: the same word failing at the same byte
    // 12 gives ERR_GET_VALUE for wordnostop and ERR_SET_VALUE for wordstop.
    const Case cases[] = {
        {"wordnostop", "1234", ERR_GET_VALUE, "12!"},
        {"wordstop", "1234", ERR_SET_VALUE, "12!"},
        {"ctrlbytestop", "90 05", ERR_SET_VALUE, "S90!"},
        {"bytestop", "05", ERR_SET_VALUE, "05!"}, // the byte function's own code
    };
    for (const Case& c : cases) {
        bus.clearTrace();
        bus.failNext(1);
        EXPECT_EQ(set(c.command, c.value), c.result) << c.command;
        EXPECT_EQ(bus.trace(), c.trace) << c.command << ": nothing after the failed byte";
    }
    // Healed first, so that the results below come from the closed board and not from a bus
    // failure left over.
    bus.heal();
    record().m_opened = 0;
    EXPECT_EQ(set("bytestop", "05"), ERR_BOARD_NOT_OPEN) << "passed through";
    EXPECT_EQ(set("ctrlbytestop", "90 05"), ERR_SET_VALUE);
}

TEST_F(I2CTextCommands, CombinedRowsTryElevenTimes)
{
    bus.failAll();
    EXPECT_EQ(set("i2cchannel_ctrlbytestop", "10000 94 40"), ERR_SET_VALUE);
    EXPECT_EQ(bus.byteCalls(), 11) << "each attempt ends at its first byte";

    bus.heal();
    bus.clearTrace();
    // Three failures use up three attempts and the fourth sends its whole frame. Only the last
    // frame is compared, as the failed attempts leave their own marks in the trace.
    bus.failNext(3);
    EXPECT_EQ(set("i2cchannel_ctrlwordstop", "10000 94 1F40"), 0);
    ASSERT_FALSE(bus.frames().empty());
    EXPECT_EQ(bus.frameBytes().back(), (std::vector<uint8_t> {0x94, 0x1F, 0x40}));

    bus.clearTrace();
    EXPECT_EQ(set("i2cchannel", "0"), kNotParsed) << "selects no channel";
    EXPECT_EQ(set("i2cchannel_ctrlbytestop", "0 94 40"), ERR_SET_VALUE);
    EXPECT_EQ(bus.trace(), "") << "no channel, no byte";
}

TEST_F(I2CTextCommands, GettersAnswerHexadecimalBytes)
{
    std::string text;
    // One queue feeds all four getters in turn: two bytes for each word, then one for each byte
    // getter, so the order of the calls below matters.
    bus.answerReads({0x12, 0x34, 0xAB, 0x0C, 0x0D, 0x07});
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/i2c", "wordstop", text), 0);
    EXPECT_EQ(text, "1234");
    EXPECT_EQ(GetWordNoStop_str(0, 5, text), 0);
    EXPECT_EQ(text, "AB0C");
    EXPECT_EQ(GetByteNoStop_str(0, 0, text), 0);
    EXPECT_EQ(text, "0D");
    EXPECT_EQ(GetByteStop_str(0, 0, text), 0);
    EXPECT_EQ(text, "07");
    EXPECT_EQ(bus.trace(), "r12 r34P rAB r0C r0D r07P");

    bus.failByteReads(true);
    // Filled beforehand to show that a failed read leaves the caller's text alone.
    text = "kept";
    EXPECT_EQ(GetWordStop_str(0, 0, text), ERR_GET_VALUE);
    EXPECT_EQ(text, "kept");

    // A channel is written as "40000" and read back padded to eight digits.
    ASSERT_EQ(set("i2cchannel", "40000"), 0);
    EXPECT_EQ(InternalGetParamStruct_str("BoardId0/i2c", "I2CChannel", text), 0);
    EXPECT_EQ(text, "00040000");
}

} // namespace i2c_text_commands_test
