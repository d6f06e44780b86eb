/*
 * Checks the operations of a 1-Wire bridge by the calls they make on a scripted I2C access object.
 * A test loads results and read values, runs one operation and compares the recorded calls, which
 * shows the number and order of the tries. Register reads first write the read pointer (E1 and the
 * register code) and then read a byte.
 */
#include "qorin_api/top_level_api/i2c/one_wire_bridge.h"

#include "chip_bus_fixture.h"

#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace one_wire_bridge_test {

using Calls = std::vector<std::string>;

class OneWireBridge : public ::testing::Test, public chip_test::ChipBusBoard {
protected:
    // access has its initial value before this body runs, as members are set up first.
    OneWireBridge() { installI2CAccess(access); }

    std::shared_ptr<chip_test::ScriptedI2CAccess> access = std::make_shared<chip_test::ScriptedI2CAccess>();
};

TEST_F(OneWireBridge, EveryOperationNeedsTheAccessObject)
{
    // The fixture still holds the first object, so its empty call list shows that the operations
    // did not go on using it.
    installI2CAccess(nullptr);
    uint8_t out = 0;
    EXPECT_EQ(OW_ReadRegister(0, 0x30, 1, 0xF0, &out), ERR_INTERNAL_ERROR);
    EXPECT_EQ(OW_WriteRegister(0, 0x30, 1, 0xA5, 0x12), ERR_INTERNAL_ERROR);
    EXPECT_EQ(OW_SetRegister(0, 0x30, 1, 0x96), ERR_INTERNAL_ERROR);
    EXPECT_EQ(OW_ResetLine(0, 0x30, 1), ERR_INTERNAL_ERROR);
    EXPECT_EQ(OW_CheckLine(0, 0x30, 1), ERR_INTERNAL_ERROR);
    EXPECT_EQ(OW_CheckLine_Fast(0, 0x30, 1), ERR_INTERNAL_ERROR);
    EXPECT_TRUE(access->calls.empty());
}

TEST_F(OneWireBridge, SingleTransfersAndTheirResults)
{
    EXPECT_EQ(OW_ResetLine(0, 0x30, 0x10000), 0);
    EXPECT_EQ(OW_WriteRegister(0, 0x30, 0x10000, 0x87, 0x80), 0);
    access->results = {-1};
    // Address 0x31 becomes 18 just as 0x30 does, and 0x196 is cut to its low byte 96. The -1 comes
    // back unchanged after a single call.
    EXPECT_EQ(OW_SetRegister(0, 0x31, 0x10000, 0x196), -1);
    EXPECT_EQ(access->calls, (Calls {"wb 18 B4 @10000", "wr 18 87 80 @10000", "wb 18 96 @10000"}));
}

TEST_F(OneWireBridge, ReadRegisterSetsThePointerEveryAttempt)
{
    uint8_t out = 0xEE;
    access->reads = {0x18};
    EXPECT_EQ(OW_ReadRegister(0, 0x30, 2, 0xF0, &out), 0);
    EXPECT_EQ(out, 0x18);
    EXPECT_EQ(access->calls, (Calls {"wr 18 E1 F0 @2", "rb 18 @2"}));

    access->calls.clear();
    // Writes and reads draw from the same results: write 0, read 776, write 776, then 0 for the
    // last write and read. A failed read takes no value, so 0x55 is still there for the good one.
    access->results = {0, 776, 776};
    access->reads = {0x55};
    EXPECT_EQ(OW_ReadRegister(0, 0x30, 2, 0xE1, &out), 0);
    EXPECT_EQ(out, 0x55);
    EXPECT_EQ(access->calls, (Calls {"wr 18 E1 E1 @2", "rb 18 @2", "wr 18 E1 E1 @2", "wr 18 E1 E1 @2", "rb 18 @2"}));

    access->calls.clear();
    access->lastingResult = 776;
    out = 0xEE;
    EXPECT_EQ(OW_ReadRegister(0, 0x30, 2, 0xF0, &out), ERR_SET_VALUE);
    // Each of the 201 attempts ends at its failed pointer write, so no read is made and out keeps
    // its value.
    EXPECT_EQ(access->calls.size(), 201u);
    EXPECT_EQ(out, 0xEE);
}

TEST_F(OneWireBridge, LineCheckPollsTheBusyBit)
{
    struct Case {
        const char* name;
        bool fast;
        std::deque<int32_t> results;
        std::deque<uint32_t> reads;
        int32_t expected;
        size_t pointerWrites;
        size_t statusReads;
    };
    std::deque<uint32_t> busyThenIdle(149, 0x01);
    busyThenIdle.push_back(0x00);
    // One value for each of the 201 polls. When the values run out the script answers 0, which
    // would look like an idle line.
    const std::deque<uint32_t> busyForever(201, 0x01);
    // In the fifth row the pointer is written, a read gives busy, the next read fails, the pointer
    // is written again and the third read gives idle: 2 writes, 3 reads. The fast check never
    // writes the pointer. It gives up on a failed first read but polls on after a later one.
    const Case cases[] = {
        {"idle at the 150th read", false, {}, busyThenIdle, 0, 1, 150},
        {"busy forever", false, {}, busyForever, ERR_GET_VALUE, 1, 201},
        {"busy forever, fast", true, {}, busyForever, ERR_GET_VALUE, 0, 201},
        {"pointer write fails at once", false, {776}, {}, ERR_SET_VALUE, 1, 0},
        {"a failed read sets the pointer again", false, {0, 0, 776, 0, 0}, {0x01, 0x00}, 0, 2, 3},
        {"fast: a failed read after busy is polled on", true, {0, 776, 0}, {0x01, 0x00}, 0, 0, 3},
        {"fast: a failed first read", true, {776}, {}, ERR_SET_VALUE, 0, 1},
        {"a failed last poll", true, std::deque<int32_t>(200, 0), busyForever, ERR_SET_VALUE, 0, 201},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        access->calls.clear();
        access->results = c.results;
        access->reads = c.reads;
        // Only the last row has 200 results. Its first 200 polls succeed and the 201st gets 776,
        // which turns the answer from ERR_GET_VALUE into ERR_SET_VALUE.
        access->lastingResult = c.results.size() == 200 ? 776 : 0;
        EXPECT_EQ(c.fast ? OW_CheckLine_Fast(0, 0x30, 4) : OW_CheckLine(0, 0x30, 4), c.expected);
        size_t writes = 0;
        for (const std::string& call : access->calls)
            writes += call == "wr 18 E1 F0 @4";
        EXPECT_EQ(writes, c.pointerWrites);
        EXPECT_EQ(access->calls.size() - writes, c.statusReads);
    }
}

} // namespace one_wire_bridge_test
