#include "qorin_api/sim/can/qorin_parse_can.h"
#include "qorin_api/testing/fake_can_backend.h"
#include "uni/gcc12_false_positive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace can_data_simulation_test {

// A replay writer never puts more data into a stream record than it holds: a 64-byte script
// frame goes into the 32-byte record with its first 8 bytes and length 8.
TEST(CANDataSimulationRecord, ScriptFrameIsClampedToTheRecord)
{
    std::string line = "0x18FF00F1* 1.5";
    QN_GCC12_FALSE_POSITIVE("-Wrestrict") // a literal prepended cannot overlap the new string
    for (int i = 0; i < 64; ++i)
        line += " " + std::to_string(10 + i % 80);
    QN_GCC12_FALSE_POSITIVE_END
    SIMULATION_CAN_FRAME frame;
    ASSERT_TRUE(parseCan(frame, line));
    ASSERT_EQ(frame.length, 64);

    qn_testing::FakeCANDataSimulationBackend backend;
    ASSERT_EQ(backend.getRawFrameSize(), 32u);
    uint8_t records[2][32];
    std::memset(records, 0xAA, sizeof(records));
    backend.encodeSimulatedFrame(2, frame, records[0], 1.5);
    uint32_t identifier = 0;
    uint32_t control = 0;
    std::memcpy(&identifier, records[0], 4);
    std::memcpy(&control, records[0] + 4, 4);
    EXPECT_EQ(identifier, 0x18FF00F1u | 1u << 30);
    EXPECT_EQ(control, 1u << 30 | 8u);
    EXPECT_EQ(std::memcmp(records[0] + 16, frame.data, 8), 0);
    for (int i = 24; i < 32; ++i)
        EXPECT_EQ(records[0][i], 0);
    for (uint8_t byte : records[1])
        EXPECT_EQ(byte, 0xAA); // the next record is untouched
    EXPECT_EQ(backend.getRawFrameTime(records[0]), (std::pair<int64_t, int64_t> {1, 500000000}));
}

TEST(CANDataSimulationRecord, LoopBackFramesComeBackInOrder)
{
    qn_testing::FakeCANDataSimulationBackend backend;
    EXPECT_FALSE(backend.hasWrittenFrames());
    uint8_t out[32] = {};
    EXPECT_FALSE(backend.takeWrittenFrame(out, 0.0));
    SIMULATION_CAN_FRAME frame;
    frame.id = 0x123;
    uint8_t record[32];
    backend.encodeSimulatedFrame(0, frame, record, 0.0);
    backend.queueWrittenFrame(record);
    ASSERT_TRUE(backend.hasWrittenFrames());
    ASSERT_TRUE(backend.takeWrittenFrame(out, 3.25));
    uint32_t identifier = 0;
    std::memcpy(&identifier, out, 4);
    EXPECT_EQ(identifier, 0x123u << 18);
    EXPECT_EQ(backend.getRawFrameTime(out), (std::pair<int64_t, int64_t> {3, 250000000}));
    EXPECT_FALSE(backend.hasWrittenFrames());
}

} // namespace can_data_simulation_test
