// The step tables of the sequences, with their folds, over recorded steps.

#include "qorin_api/top_level_api/init/init_sequences.h"
#include "qorin_api/top_level_api/init/test/init_board_fixture.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace init_sequences_test {

using board_init_test::InitBoardFixture;
using Calls = std::vector<std::string>;

// Opening calls of the sequences tested here, except initQorin_Minimal, which makes none: the
// channel is selected, then register 1 at address 0x92 is written.
const Calls kLM73 = {"select 0x4000000", "write8 0x92 1 0x50"};

// Puts the LM73 calls in front of the expected rest, so a test lists only what its own sequence
// adds.
Calls withLM73(const Calls& rest)
{
    Calls calls = kLM73;
    calls.insert(calls.end(), rest.begin(), rest.end());
    return calls;
}

class InitSequences : public ::testing::Test {
protected:
    InitBoardFixture fx;
};

TEST_F(InitSequences, BaseAndMinimal)
{
    EXPECT_EQ(initQorinBase(0), 0);
    EXPECT_EQ(fx.steps.calls, withLM73({"select 0x8000000", "initPCA9554 0 0x8000000 0x0 0x0", "setPCA9554 0 0x8000000 1 0xff"}));
    // The write gives a warning and the later expander step an error; the error wins because it
    // ranks above the warning, whatever the order.
    fx.steps.results["write8"] = -4;
    fx.steps.results["setPCA9554"] = ERR_SET_VALUE;
    EXPECT_EQ(initQorinBase(0), ERR_SET_VALUE);
    fx.steps.results = {{"write8", 776}};
    EXPECT_EQ(initQorinBase(0), 776) << "a later success keeps the first error";
    fx.steps.calls.clear();
    // The write8 error is still scripted, but a sequence without steps cannot meet it and answers
    // 0.
    EXPECT_EQ(initQorin_Minimal(3), 0);
    EXPECT_TRUE(fx.steps.calls.empty());
}

TEST_F(InitSequences, LowVoltageFrontEndsAndTrims)
{
    // Each AI channel has its own selection word, 0x10000 for the first and 0x20000 for the
    // second, and gets a direction write followed by a data write. The trim updates run once for
    // the board, after all channels.
    fx.record().m_channel_counts.ai = 2;
    EXPECT_EQ(initQorin_5138LV(0), 0);
    EXPECT_EQ(fx.steps.calls, withLM73({"resetBit", "sleep 75", "direction 0x44 0x10000 0x0", "data 0x44 0x10000 0x10000",
                                        "direction 0x44 0x20000 0x0", "data 0x44 0x20000 0x10000", "cmr 100000",
                                        "ctrimm 100000"}));

    // A failed direction write: the first version writes the data, L1B leaves it out.
    fx.steps.results = {{"direction 0x44 0x10000 0x0", 776}, {"cmr", -9}};
    fx.steps.calls.clear();
    EXPECT_EQ(initQorin_5138LV(0), 776) << "a later warning does not hide the error";
    // Index 5 is the first channel's data write: two LM73 calls, the reset, the sleep and the
    // failed direction write come before it.
    EXPECT_EQ(fx.steps.calls[5], "data 0x44 0x10000 0x10000");
    fx.steps.calls.clear();
    // Only the failing channel loses its data write; the second channel still gets both writes and
    // the remaining steps run on.
    EXPECT_EQ(initQorin_5138LV_L1B(0), 776);
    EXPECT_EQ(fx.steps.calls, withLM73({"register 1 0x140 0x100000", "sleep 150", "direction 0x44 0x10000 0x0",
                                        "direction 0x44 0x20000 0x0", "data 0x44 0x20000 0x10000",
                                        "initPCA9554 1 0x8000000 0x0 0x0", "setPCA9554 1 0x8000000 1 0x0",
                                        "initPCA9554 3 0x8000000 0x0 0x0", "setPCA9554 3 0x8000000 1 0x0", "sleep 10",
                                        "setPCA9554 3 0x8000000 1 0x3f", "sleep 10", "setPCA9554 3 0x8000000 1 0x0",
                                        "powerDAC7678 2 0x8000000 8 0", "refDAC7678 2 0x8000000 true", "cmr 100000",
                                        "ctrimm 100000"}));

    // With no error about, a single warning from the last step becomes the result of the whole
    // sequence.
    fx.steps.results = {{"ctrimm", -2}};
    EXPECT_EQ(initQorin_5138LV(0), -2);
}

TEST_F(InitSequences, LowVoltageChannelsWithoutAnI2CChannelAreLeftAlone)
{
    // Nine channels are one more than the I2C selection can reach: eight data writes are made, the
    // ninth channel gets none, and the sequence reports 12121212.
    fx.record().m_channel_counts.ai = 9;
    EXPECT_EQ(initQorin_5138LV(0), 12121212);
    const Calls& calls = fx.steps.calls;
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.starts_with("data"); }), 8);
    // Without AI channels the per-channel loop adds nothing, while the reset and both trim updates
    // still take place.
    fx.record().m_channel_counts.ai = 0;
    fx.steps.calls.clear();
    EXPECT_EQ(initQorin_5138LV(0), 0);
    EXPECT_EQ(fx.steps.calls, withLM73({"resetBit", "sleep 75", "cmr 100000", "ctrimm 100000"}));
}

TEST_F(InitSequences, HighVoltageLoadsTheShiftRegisterWhileBit5IsSet)
{
    // The shift register is written twice, 0x14 and then 0x34, which is the same value with 0x20
    // added. The bit write with pattern 1 must come before both and the one with pattern 0 after
    // them.
    fx.record().m_channel_counts.ai = 3;
    EXPECT_EQ(initQorin_HV(0), 0);
    EXPECT_EQ(fx.steps.calls, withLM73({"bits 1 0x7c 0x20 1", "shiftInit 0 8", "shiftWrite 100000 0x14 false", "sleep 2",
                                        "shiftWrite 100000 0x34 false", "bits 1 0x7c 0x20 0"}));
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(fx.record().m_ai_control_words[c], 20u);
    // The control word 20, or 0x14, is stored for the three channels in use only, so the fourth
    // entry keeps its zero.
    EXPECT_EQ(fx.record().m_ai_control_words[3], 0u);

    // Scripting the whole line fails only the opening bit write; the closing one has pattern 0 and
    // still answers 0.
    fx.steps.results = {{"bits 1 0x7c 0x20 1", ERR_INTERNAL_ERROR}};
    EXPECT_EQ(initQorin_HV(0), ERR_INTERNAL_ERROR);
    // The bare name matches both bit writes, so each of them warns, and the shift register error
    // is still the result.
    fx.steps.results = {{"shiftInit", 776}, {"bits", -1}};
    EXPECT_EQ(initQorin_HV(0), 776) << "the bit write's warnings do not count";

    fx.steps.calls.clear();
    // Board numbers outside the range are refused before the LM73 step, which is why nothing at
    // all is recorded.
    EXPECT_EQ(initQorin_HV(129), ERR_BOARD_NOT_FOUND);
    EXPECT_EQ(initQorin_HV(-1), ERR_BOARD_NOT_FOUND);
    EXPECT_TRUE(fx.steps.calls.empty());
}

TEST_F(InitSequences, CounterDacsArePoweredBeforeTheirReferences)
{
    // The work is done in two passes: every counter's DAC is powered up, and only then are the
    // references switched on. The channel is selected anew before each access because the passes
    // move between counters.
    fx.record().m_channel_counts.cnt = 2;
    EXPECT_EQ(initQorinCNT(0), 0);
    EXPECT_EQ(fx.steps.calls,
              withLM73({"select 0x10000", "powerAD5627R 0x18 2 true", "select 0x20000", "powerAD5627R 0x18 2 true",
                        "select 0x10000", "refAD5627R 0x18 true", "select 0x20000", "refAD5627R 0x18 true",
                        "select 0x4000000", "initPCA9554 6 0x4000000 0x0 0x0"}));
    fx.steps.results = {{"powerAD5627R", 776}, {"initPCA9554", -3}};
    EXPECT_EQ(initQorinCNT(0), 776) << "a later warning does not hide the error";
    fx.steps.results = {{"write8", 776}, {"initPCA9554", -3}};
    EXPECT_EQ(initQorinCNT(0), 776);
    // Two warnings and no error: the expander's -3 comes after the write's -1 and replaces it.
    fx.steps.results = {{"write8", -1}, {"initPCA9554", -3}};
    EXPECT_EQ(initQorinCNT(0), -3) << "among warnings the last";

    // Twelve counters can be selected. The thirteenth is not powered and turns the result into
    // 12121212.
    fx.record().m_channel_counts.cnt = 13;
    fx.steps.results.clear();
    fx.steps.calls.clear();
    EXPECT_EQ(initQorinCNT(0), 12121212);
    EXPECT_EQ(std::count(fx.steps.calls.begin(), fx.steps.calls.end(), "powerAD5627R 0x18 2 true"), 12);
}

TEST_F(InitSequences, DigitalAndCanBoards)
{
    EXPECT_EQ(initQorin_DIO39(0), 0);
    EXPECT_EQ(fx.steps.calls, withLM73({"setPCA9554 2 0x4000000 1 0xc0", "ledOn"}));
    fx.steps.calls.clear();
    EXPECT_EQ(initQorinCAN(0), 0);
    EXPECT_EQ(fx.steps.calls, withLM73({"select 0x4000000", "initPCA9554 3 0x4000000 0x0 0x0"}));

    // One set of scripted results is run through three sequences, with one expected answer for
    // each.
    struct Case {
        const char* what;
        std::map<std::string, int32_t> results;
        int32_t dio, di, can;
    };
    // A step's script matters only to a sequence that makes the call: setPCA9554 changes DIO39
    // alone, initPCA9554 CAN alone, and DI27 answers with the LM73 result throughout. The
    // sequences also differ on warnings: DIO39 keeps -2 when the LED step gives -7, while CAN
    // takes the expander's later -7.
    const Case cases[] = {
        {"LM73 warning, port error", {{"write8", -2}, {"setPCA9554", 776}}, 776, -2, -2},
        {"LM73 warning, LED warning", {{"write8", -2}, {"ledOn", -7}}, -2, -2, -2},
        {"LM73 error, expander warning", {{"write8", 776}, {"initPCA9554", -7}}, 776, 776, 776},
        {"LM73 warning, expander warning", {{"write8", -2}, {"initPCA9554", -7}}, -2, -2, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fx.steps.results = c.results;
        EXPECT_EQ(initQorin_DIO39(0), c.dio);
        EXPECT_EQ(initQorin_DI27(0), c.di);
        EXPECT_EQ(initQorinCAN(0), c.can);
    }
}

} // namespace init_sequences_test

namespace init_sequences_test {

// The four register writes that make up one front-end block; the accelerometer sequences make them
// twice, with an expander step in between.
const Calls kFrontEnd = {"write8 0x42 2 0xfc", "write8 0x42 3 0x7", "write8 0x44 2 0xfc", "write8 0x44 3 0x7"};

// Joins the lists in the order given, so a long expected recording can be put together from named
// blocks.
Calls joined(std::initializer_list<Calls> parts)
{
    Calls calls;
    for (const Calls& part : parts)
        calls.insert(calls.end(), part.begin(), part.end());
    return calls;
}

TEST_F(InitSequences, StrainGaugeBoardExpanders)
{
    // The record and the property document give different channel counts on purpose, 2 and 5, so
    // that the number of PCA9535 expanders can be traced to the document.
    fx.record().m_channel_counts.ai = 2;
    fx.setPropertyDoc("<P><BoardFeatures><AI><Channels>5</Channels></AI></BoardFeatures></P>");
    EXPECT_EQ(initQorin_8652dSTG(0), 0);
    EXPECT_EQ(fx.steps.calls,
              withLM73({"bits 1 0x7c 0x20 10 10", "select 0x4000000", "initPCA9554 1 0x4000000 0x0 0x0",
                        "initPCA9535 0 0x4000000 0x0 0x0", "initPCA9535 1 0x4000000 0x0 0x0", "select 0x8000000",
                        "initPCA9554 0 0x8000000 0x0 0x0", "initPCA9554 1 0x8000000 0x0 0x0"}))
        << "an odd feature count: two expanders";
    fx.steps.results = {{"bits", 776}, {"initPCA9535", -3}};
    EXPECT_EQ(initQorin_8652dSTG(0), 776) << "a later warning does not hide the error";
}

TEST_F(InitSequences, AccelerometerBoardWithCountersAndCmr)
{
    fx.record().m_channel_counts.ai = 1;
    // Three counters show the address choice: the first uses 0x18 and the other two 0x1e, all
    // under the same selection word.
    fx.record().m_channel_counts.cnt = 3;
    EXPECT_EQ(initQorin_8652dACC(0), 0);
    const Calls start = withLM73({"select 0x4000000", "initPCA9535 0 0x4000000 0x0 0x0", "bits 1 0x7c 0x20 10 10",
                                  "initPCA9554 1 0x4000000 0x0 0x0", "setPCA9554 1 0x4000000 1 0x5", "select 0x10000",
                                  "initPCA9554 0 0x10000 0x0 0x0"});
    const Calls counters = {"select 0x4000000", "powerAD5627R 0x18 2 true", "select 0x4000000", "powerAD5627R 0x1e 2 true",
                            "select 0x4000000", "powerAD5627R 0x1e 2 true", "select 0x4000000", "refAD5627R 0x18 true",
                            "select 0x4000000", "refAD5627R 0x1e true", "select 0x4000000", "refAD5627R 0x1e true"};
    EXPECT_EQ(fx.steps.calls, joined({start, kFrontEnd, {"select 0x100000", "initPCA9554 0 0x100000 0x0 0x0"}, kFrontEnd,
                                      {"cmr 100000"}, counters}));

    // One failed write makes the block ERR_SET_VALUE, whatever its own code; all four are made.
    fx.steps.results = {{"write8 0x42 3 0x7", -1}};
    fx.steps.calls.clear();
    EXPECT_EQ(initQorin_8652dACC(0), ERR_SET_VALUE);
    // The scripted line occurs in both blocks, and each still makes its four writes, giving eight.
    // The prefix "write8 0x4" leaves out the LM73 write, which goes to 0x92.
    EXPECT_EQ(std::count_if(fx.steps.calls.begin(), fx.steps.calls.end(), [](const std::string& c) { return c.starts_with("write8 0x4"); }),
              8);
}

TEST_F(InitSequences, AccelerometerTrimsComeFromTheEeprom)
{
    fx.record().m_channel_counts.ai = 2;
    // Port 0 reads 0x1234 and is first written back as 0x234. For channel 0 it becomes 0x3234
    // while the trim is written, then 0x234 again; channel 1 does the same on port 1 with 0x3001
    // and 0x1. At the end both ports get the values first read.
    fx.steps.ports = {{0, 0x1234}, {1, 0x0001}};
    fx.steps.texts = {{"BoardId00/BaseEEPROM/BaseCal/AI0/CMR", "+12"}, {"BoardId00/BaseEEPROM/BaseCal/AI1/CMR", "-3"}};
    EXPECT_EQ(initQorin_7368dACC(0), 0);
    const Calls& calls = fx.steps.calls;
    const auto trims = std::find(calls.begin(), calls.end(), "getPCA9535 0 0x4000000");
    // Must stop the test when the call is absent, since the later checks step backwards from this
    // iterator.
    ASSERT_NE(trims, calls.end());
    EXPECT_EQ(Calls(trims, calls.end()),
              (Calls {"getPCA9535 0 0x4000000", "setPCA9535 0 0x4000000 0x234", "getPCA9535 1 0x4000000",
                      "setPCA9535 1 0x4000000 0x1", "setPCA9535 0 0x4000000 0x3234",
                      "read BoardId00/BaseEEPROM/BaseCal/AI0/CMR ID0", "AD5245 1 12", "setPCA9535 0 0x4000000 0x234",
                      "setPCA9535 1 0x4000000 0x3001", "read BoardId00/BaseEEPROM/BaseCal/AI1/CMR ID0", "AD5245 1 -3",
                      "setPCA9535 1 0x4000000 0x1", "setPCA9535 0 0x4000000 0x1234", "setPCA9535 1 0x4000000 0x1"}));
    EXPECT_EQ(*(trims - 1), "select 0x4000000");
    EXPECT_EQ(Calls(trims - 5, trims - 1), (Calls {"write8 0x42 2 0xfc", "write8 0x42 3 0x7", "write8 0x44 2 0xfc",
                                                  "write8 0x44 3 0x7"})) << "the second block's writes, one by one";
}

TEST_F(InitSequences, AccelerometerTrimTextsThatAreNotNumbers)
{
    fx.record().m_channel_counts.ai = 2;
    fx.record().m_channel_counts.cnt = 1;
    fx.steps.ports = {{0, 0x1234}};
    // The trim must be a complete decimal integer in range: trailing letters, a hexadecimal
    // prefix, empty text, overflow and a double sign all fail. A single leading plus is accepted,
    // as "+12" shows in the test above.
    for (const char* text : {"12a", "0x10", "", "99999999999", "+-1"}) {
        SCOPED_TRACE(text);
        fx.steps.texts = {{"BoardId00/BaseEEPROM/BaseCal/AI0/CMR", text}, {"BoardId00/BaseEEPROM/BaseCal/AI1/CMR", "7"}};
        fx.steps.calls.clear();
        EXPECT_EQ(initQorin_7368dACC(0), ERR_INTERNAL_ERROR);
        const Calls& calls = fx.steps.calls;
        // The value 0x234 is written once when the ports are prepared and once after channel 0,
        // even though its text could not be read.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "setPCA9535 0 0x4000000 0x234"), 2) << "its bits cleared again";
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "AD5245 1 7"), 1) << "the next channel is trimmed";
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "setPCA9535 0 0x4000000 0x1234"), 1) << "ports restored";
        // The counter's reference step comes last, which shows that a failed trim does not end the
        // sequence.
        EXPECT_EQ(calls.back(), "refAD5627R 0x18 true");
    }
    // The first block answers as one and is replaced by a later warning; the second merges.
    fx.steps.texts = {{"BoardId00/BaseEEPROM/BaseCal/AI0/CMR", "1"}, {"BoardId00/BaseEEPROM/BaseCal/AI1/CMR", "1"}};
    fx.steps.results = {{"write8 0x42 2 0xfc", -1}};
    EXPECT_EQ(initQorin_7368dACC(0), ERR_SET_VALUE) << "the block's error stands against the second block's warning";
}

} // namespace init_sequences_test
