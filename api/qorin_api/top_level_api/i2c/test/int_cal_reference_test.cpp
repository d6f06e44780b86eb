/*
 * Checks how the value and mode of the internal calibration reference become one output byte, and
 * how that byte reaches an I/O expander on the fake bus. The board's internal name decides whether
 * ParamUpdateIntCal has a routine for it. The routine then reads value and mode from the device
 * record. Tests therefore set the name and the reference first, then compare the frames as
 * address, register, data.
 */
#include "qorin_api/top_level_api/i2c/int_cal_reference.h"

#include "chip_bus_fixture.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace int_cal_reference_test {

using Bytes = std::vector<uint8_t>;

class IntCalReference : public ::testing::Test, public chip_test::ChipBusBoard {
protected:
    // Builds a new property document around the name and has the board read it again, so a test
    // can rename the board between calls. The document must be set before setupFromPropertyDoc(),
    // which works from it.
    void name(const std::string& internalName)
    {
        auto document = std::make_shared<pugi::xml_document>();
        document->append_child("Board")
            .append_child("Key2Name")
            .append_child("KEY")
            .append_child("InternalId")
            .append_child("InternalName")
            .text()
            .set(internalName.c_str());
        board().setPropertyDoc(document);
        board().setupFromPropertyDoc();
    }
    // Stores the pair unchecked, so tests can also plant values that the routine must refuse.
    void reference(int value, int mode)
    {
        record().m_int_ref_val = value;
        record().m_int_ref_mode = mode;
    }
};

TEST(IntCalOutputByte, ValueBitsOrModeBits)
{
    struct Case {
        int value;
        int mode;
        bool valid;
        uint8_t byte;
    };
    // Values run from 1 to 8 and modes from 1 to 9; the invalid rows step just outside each end.
    // 3/9 is valid and gives 0x00, so a zero byte is no sign of refusal and only the returned bool
    // tells.
    const Case cases[] = {
        {1, 1, true, 0xC6}, {8, 8, true, 0xFD}, {2, 7, true, 0xBF}, {3, 9, true, 0x00}, {4, 2, true, 0xE1},
        {0, 1, false, 0},   {9, 1, false, 0},   {1, 0, false, 0},   {1, 10, false, 0},
    };
    for (const Case& c : cases) {
        uint8_t byte = 0;
        EXPECT_EQ(intCalOutputByte(c.value, c.mode, byte), c.valid) << c.value << "/" << c.mode;
        // For a refused pair the content of byte is left open.
        if (c.valid) {
            EXPECT_EQ(byte, c.byte) << c.value << "/" << c.mode;
        }
    }
}

TEST_F(IntCalReference, TheInternalNameChoosesTheRoutine)
{
    struct Case {
        const char* name;
        int result;
    };
    // Letter case does not matter and text may follow the matched part, as in "velik acc-4 x".
    // "VELIK ACC" lacks the hyphen and number and is refused.
    const Case cases[] = {
        {"velik acc-4 x", 0},
        {"QORIN-8610-dSTG-OEM", 0},
        {"Qorin-8652-dacc", 0},
        {"VELIK STG-8", ERR_BOARD_TYPE_NOT_VALID},
        {"QORIN-7324", ERR_BOARD_TYPE_NOT_VALID},
        {"VELIK ACC", ERR_BOARD_TYPE_NOT_VALID},
    };
    // A valid pair, so that a refusal below can come only from the name.
    reference(1, 1);
    for (const Case& c : cases) {
        name(c.name);
        bus.clearTrace();
        EXPECT_EQ(ParamUpdateIntCal(0), c.result) << c.name;
        EXPECT_EQ(bus.frames().empty(), c.result != 0) << c.name;
    }
    EXPECT_EQ(ParamUpdateIntCal(129), ERR_BOARD_NOT_FOUND);
}

TEST_F(IntCalReference, ProgramsTheExpanderAndWritesTheOutputByte)
{
    name("VELIK ACC-1");
    reference(8, 8);
    // The pair 8/8 gives FD, as in the table of output bytes above. It is written last, once the
    // pins are set up.
    EXPECT_EQ(ParamUpdateIntCal(0), 0);
    // Configuration and polarity registers, then the output port.
    EXPECT_EQ(bus.frameBytes(), (std::vector<Bytes> {{0x72, 3, 0x00}, {0x72, 2, 0x00}, {0x72, 1, 0xFD}}));
    EXPECT_EQ(bus.frames().back().channel, 0x4000000u);
}

TEST_F(IntCalReference, AnInvalidValueIsToldBeforeAnInvalidModeAndNothingIsWritten)
{
    struct Case {
        int value;
        int mode;
        int result;
    };
    // In 0/0 both are invalid and the value's error wins.
    const Case cases[] = {
        {0, 0, ERROR_INTCAL_REF_VAL_NOT_VALID},
        {9, 5, ERROR_INTCAL_REF_VAL_NOT_VALID},
        {3, 0, ERROR_INTCAL_REF_MODE_NOT_VALID},
        {3, 10, ERROR_INTCAL_REF_MODE_NOT_VALID},
    };
    for (const Case& c : cases) {
        reference(c.value, c.mode);
        bus.clearTrace();
        // Calls the routine directly, so no name is needed. The check of the pair comes after the
        // two setup writes: a refused reference still changes the expander's registers 3 and 2,
        // but not its output register 1.
        EXPECT_EQ(_ParamUpdateIntCal_Qorin_dACC(0), c.result) << c.value << "/" << c.mode;
        EXPECT_EQ(bus.frameBytes(), (std::vector<Bytes> {{0x72, 3, 0x00}, {0x72, 2, 0x00}}))
            << "the pins are made outputs first";
    }
}

TEST_F(IntCalReference, AFailedWriteIsTheAnswer)
{
    reference(2, 7);
    bus.failAll();
    // Only a nonzero answer is asked for, not a certain code. After heal() the same call succeeds,
    // so the failure leaves nothing behind that blocks a retry.
    EXPECT_NE(_ParamUpdateIntCal_Qorin_dACC(0), 0);
    bus.heal();
    bus.clearTrace();
    EXPECT_EQ(_ParamUpdateIntCal_Qorin_dACC(0), 0);
    EXPECT_EQ(bus.frameBytes().back(), (Bytes {0x72, 1, 0xBF}));
}

} // namespace int_cal_reference_test
