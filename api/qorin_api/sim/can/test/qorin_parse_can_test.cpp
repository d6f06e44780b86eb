#include "qorin_api/sim/can/qorin_parse_can.h"

#include "qorin_api/testing/log_test_support.h"
#include "uni/gcc12_false_positive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorin_parse_can_test {

std::string bytesLine(int count)
{
    std::string line = "0x1 0";
    QN_GCC12_FALSE_POSITIVE("-Wrestrict") // a literal prepended cannot overlap the new string
    for (int i = 0; i < count; ++i)
        line += " " + std::to_string(i % 10);
    QN_GCC12_FALSE_POSITIVE_END
    return line;
}

TEST(CanLineExpression, LengthAndGroups)
{
    EXPECT_EQ(sim::canLineExpression().size(), 2222u);
    EXPECT_EQ(sim::canLineGroupCount(), 67u);
}

TEST(ParseCan, AcceptedLines)
{
    struct Case {
        std::string line;
        uint32_t id;
        uint8_t extended;
        double timestamp;
        std::vector<uint8_t> data;
    };
    const std::vector<Case> cases = {
        {"0x123 0.5 11 22 33", 0x123, 0, 0.5, {0x11, 0x22, 0x33}},
        {"0x18FF00F1* 12,25 1 2", 0x18FF00F1, 1, 12.25, {0x01, 0x02}},
        {"0x7FF 3", 0x7FF, 0, 3.0, {}},
        {"0x1 0", 1, 0, 0.0, {}},
        {"0x100 1.5 AA bb", 0x100, 0, 1.5, {0xAA, 0xBB}},
        {"0X1f\t2.\tF", 0x1F, 0, 2.0, {0x0F}},
        {"0x123 1.0 11\r", 0x123, 0, 1.0, {0x11}},
        {"0xFFFFFFFF 1", 0xFFFFFFFF, 0, 1.0, {}},
        {"0x123 1,25", 0x123, 0, 1.25, {}},
        {"0x00000000   007", 0, 0, 7.0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SIMULATION_CAN_FRAME frame;
        ASSERT_TRUE(parseCan(frame, c.line));
        EXPECT_EQ(frame.id, c.id);
        EXPECT_EQ(frame.extended, c.extended);
        EXPECT_DOUBLE_EQ(frame.timestamp, c.timestamp);
        EXPECT_EQ(std::vector<uint8_t>(frame.data, frame.data + frame.length), c.data);
        for (int i = frame.length; i < 64; ++i)
            EXPECT_EQ(frame.data[i], 0);
    }
}

TEST(ParseCan, RejectedLinesLeaveTheFrame)
{
    const std::vector<std::string> lines = {
        "123 1.0 11",     " 0x123 1.0",     "0x123 1.0 11 ", "0x123456789 1", "0x123 * 1.0", "0x123 -1",
        "0x123 1e3",      "0x123 1.0 123",  "0x123",         "0x 1",          "0x123 .5",    "0xG 1",
        "0x123 1.0 11,22", "",              "0x123 1.0 1 2 3 x",
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        SIMULATION_CAN_FRAME frame;
        frame.id = 77;
        frame.length = 2;
        frame.data[0] = 0xEE;
        EXPECT_FALSE(parseCan(frame, line));
        EXPECT_EQ(frame.id, 77u);
        EXPECT_EQ(frame.length, 2);
        EXPECT_EQ(frame.data[0], 0xEE);
    }
}

TEST(ParseCan, SixtyFourDataBytesAtMost)
{
    SIMULATION_CAN_FRAME frame;
    ASSERT_TRUE(parseCan(frame, bytesLine(64)));
    EXPECT_EQ(frame.length, 64);
    EXPECT_EQ(frame.data[63], 3);
    EXPECT_FALSE(parseCan(frame, bytesLine(65)));
}

class ParseCanLog : public log_test::LogFiles {
protected:
    void SetUp() override { log_test::setUp("", 0, devLog, 0); }
};

TEST_F(ParseCanLog, RejectionIsLoggedAtDebugLevel)
{
    SIMULATION_CAN_FRAME frame;
    uni::log::setLogLevel(4);
    EXPECT_FALSE(parseCan(frame, "0x1"));
    uni::log::setLogLevel(5);
    EXPECT_FALSE(parseCan(frame, "0x2"));
    const std::vector<std::string> lines = log_test::messages(devLog);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("Entering parseCan( SIMULATION_CAN_FRAME frame = {...}, std::string line = '0x1',) : "
                            "Unable to CAN-Parse line  std::string line = '0x1',"),
              std::string::npos);
    EXPECT_EQ(lines[1], "... exiting parseCan.");
}

} // namespace qorin_parse_can_test
