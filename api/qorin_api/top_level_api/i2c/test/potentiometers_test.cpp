/*
 * Checks the gain and offset potentiometers, the trim sequence on the TCA6424 expander, and the
 * AD5245 and TPL0401 functions. The trim functions build each expander word from the channel's
 * entry in m_ai_control_words, changing bits 4 and 5, so tests set that entry first and read the
 * words sent afterwards. Bit 4 selects the trim and bit 5 carries the pulses. Channel selections
 * show up as writes to offset 0x50.
 */
#include "qorin_api/top_level_api/i2c/potentiometers.h"

#include "chip_bus_fixture.h"

#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace potentiometers_test {

class LowVoltageTrims : public ::testing::Test, public chip_test::ChipBusBoard {
protected:
    // The 24-bit words written to the front-end expander (TCA6424 at 0x44), in order.
    std::vector<uint32_t> expanderWords() const
    {
        // Bytes arrive low first: 44 84 10 00 01 gives 0x010010. The size test leaves out shorter
        // frames such as a read's pointer write.
        std::vector<uint32_t> words;
        for (const auto& frame : bus.frames())
            if (frame.bytes.size() == 5 && frame.bytes[0] == 0x44 && frame.bytes[1] == 0x84)
                words.push_back(frame.bytes[2] | frame.bytes[3] << 8 | frame.bytes[4] << 16);
        return words;
    }
};

TEST_F(LowVoltageTrims, PotentiometersOnTheChannelsOwnBus)
{
    // Channel n is selected by bit 16 + n, so channel 3 gives 0x00080000 and channel 0 gives
    // 0x00010000.
    EXPECT_EQ(QorinLV_SetGainPoti(0, 3, 0x80), 0);
    EXPECT_EQ(QorinLV_SetOffsetPoti(0, 0, 0x1FF), 0);
    EXPECT_EQ(bus.trace(), "@00080000 S5A 00 80P @00010000 S58 00 FFP");
}

TEST_F(LowVoltageTrims, AFailedSelectionWritesNothing)
{
    EXPECT_EQ(QorinLV_SetGainPoti(0, 8, 0x80), 12121212);
    EXPECT_EQ(QorinLV_SetOffsetPoti(0, -1, 0x80), 12121212);
    // Channels 8 and 9 pass the record check of the trim functions and fail only at the selection,
    // hence a code other than ERR_INTERNAL_ERROR.
    EXPECT_EQ(QorinLV_SelectCTrimm(0, 8), 12121212);
    EXPECT_EQ(QorinLV_DeselectCTrimm(0, 9), 12121212);
    EXPECT_EQ(QorinLV_SetCTRIMM(0, 8, 3), 12121212);
    // Offset 0x50 takes the selection word; when that write fails, nothing may be sent, since it
    // could reach another channel's chip.
    bus.failWrites(1, 0x50);
    EXPECT_EQ(QorinLV_SetGainPoti(0, 2, 0x80), ERR_SET_VALUE);
    EXPECT_EQ(QorinLV_SetCTRIMM(0, 2, 3), ERR_SET_VALUE);
    EXPECT_EQ(bus.trace(), "");
}

TEST_F(LowVoltageTrims, AChannelBeyondTheRecordsIsRefusedBeforeItsWordIsRead)
{
    for (const int channel : {-1, kAiChannelBlocks, 1000}) {
        SCOPED_TRACE(channel);
        EXPECT_EQ(QorinLV_SelectCTrimm(0, channel), ERR_INTERNAL_ERROR);
        EXPECT_EQ(QorinLV_DeselectCTrimm(0, channel), ERR_INTERNAL_ERROR);
        EXPECT_EQ(QorinLV_SetCTrimDat(0, channel, true, true), ERR_INTERNAL_ERROR);
        EXPECT_EQ(QorinLV_SetCTRIMM(0, channel, 1), ERR_INTERNAL_ERROR);
    }
    EXPECT_EQ(QorinLV_SetCTrimDat(1000, 0, true, true), ERR_INTERNAL_ERROR) << "no record";
    EXPECT_EQ(bus.trace(), "");
}

TEST_F(LowVoltageTrims, TrimStepSequenceKeepsTheStoredWord)
{
    record().m_ai_control_words[2] = 0x010000;
    EXPECT_EQ(QorinLV_SetCTRIMM(0, 2, 3), 0);
    // Lines low, select, three pulses of high and low, deselect: 1 + 1 + 3 * 2 + 1 = 9 words. Bit
    // 16 comes from the stored word and stays set throughout.
    EXPECT_EQ(expanderWords(), (std::vector<uint32_t> {0x010000, 0x010010, 0x010030, 0x010010, 0x010030, 0x010010,
                                                        0x010030, 0x010010, 0x010000}));
    // Selected for the sequence, again by the select and the deselect; the pause after the select.
    EXPECT_EQ(bus.writesTo(1, 0x50), (std::vector<uint32_t> {0x40000, 0x40000, 0x40000}));
    EXPECT_EQ(sleeps.sleeps(), (std::vector<uint32_t> {1}));
    EXPECT_EQ(record().m_ai_control_words[2], 0x010000u) << "never written back";

    // Zero or negative step counts send no pulse, but the lines are still lowered, selected and
    // deselected.
    for (const int steps : {0, -5}) {
        bus.clearTrace();
        EXPECT_EQ(QorinLV_SetCTRIMM(0, 2, steps), 0);
        EXPECT_EQ(expanderWords(), (std::vector<uint32_t> {0x010000, 0x010010, 0x010000})) << steps;
    }
}

TEST_F(LowVoltageTrims, TrimDataLinesGoToTheChannelSelectedLast)
{
    record().m_ai_control_words[5] = 0x000010;
    EXPECT_EQ(QorinLV_SetCTrimDat(0, 5, true, false), 0);
    // No "@" here: this call does not select the channel itself. Bit 4 is cleared although the
    // stored word has it set.
    EXPECT_EQ(bus.trace(), "S44 84 20 00 00P");

    bus.clearTrace();
    record().m_ai_control_words[5] = 0xFFFFFF;
    EXPECT_EQ(QorinLV_DeselectCTrimm(0, 5), 0);
    EXPECT_EQ(QorinLV_SelectCTrimm(0, 5), 0);
    EXPECT_EQ(expanderWords(), (std::vector<uint32_t> {0xFFFFEF, 0xFFFFFF})) << "bit 5 as stored";
}

TEST_F(LowVoltageTrims, EveryStepRunsAndTheFirstErrorWins)
{
    // Transfers of one pulse: lines low, select, pulse high, pulse low, deselect; five bytes
    // each. One of them fails all its eleven attempts.
    for (const int before : {0, 10, 20}) { // lines low, pulse high, deselect
        SCOPED_TRACE(before);
        record().m_ai_control_words[2] = 0x010000;
        bus.clearTrace();
        // The second argument is the number of bytes let through first: 10 bytes are two whole
        // transfers, so the failures begin with the first byte of the third.
        bus.failNext(11, before);
        EXPECT_EQ(QorinLV_SetCTRIMM(0, 2, 1), ERR_SET_VALUE);
        EXPECT_EQ(expanderWords().size(), 4u) << "the other steps ran";
    }
}

TEST_F(LowVoltageTrims, Ad5245ReadBackAndTpl0401Write)
{
    int wiper = -1;
    bus.answerReads({0x42});
    EXPECT_EQ(I2C_GetAD5245(0, 0, &wiper), 0);
    EXPECT_EQ(wiper, 0x42);
    bus.failAll();
    wiper = -1;
    EXPECT_EQ(I2C_GetAD5245(0, 1, &wiper), ERR_GET_VALUE);
    // After a failed read the wiper keeps the caller's value; it is not cleared.
    EXPECT_EQ(wiper, -1);
    EXPECT_EQ(I2C_GetAD5245(0, 1, nullptr), ERR_PARAM_INVALID);

    auto access = std::make_shared<chip_test::ScriptedI2CAccess>();
    installI2CAccess(access);
    // The 8-bit address 0x5C is halved to 2E for the access object, and 0x140 is cut to 40.
    EXPECT_EQ(I2C_SetTPL0401A(0, 0x5C, 0x20000, 0x140), 0);
    access->results = {-1};
    EXPECT_EQ(I2C_SetTPL0401A(0, 0x5C, 1, 0x40), -1);
    EXPECT_EQ(access->calls, (std::vector<std::string> {"wr 2E 00 40 @20000", "wr 2E 00 40 @1"}));
    installI2CAccess(nullptr);
    EXPECT_EQ(I2C_SetTPL0401A(0, 0x5C, 1, 0x40), ERR_INTERNAL_ERROR);
}

} // namespace potentiometers_test
