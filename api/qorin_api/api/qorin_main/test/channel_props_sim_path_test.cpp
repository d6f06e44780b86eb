// The channels a simulated 7324 dLV board declares, as a client reaches them through the
// exported text interface.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kCmdOpenBoards = 1;

class ChannelPropsSimulatedBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        ASSERT_LT(boards, 0) << "simulated boards";
        ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoards, 0), ERR_NONE);
    }
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    static int get(const char* target, const char* item, std::string& text)
    {
        std::vector<char> buffer(256);
        const int result = KaLoGetParamStruct_str(target, item, buffer.data(), static_cast<uint32_t>(buffer.size()));
        text = buffer.data();
        return result;
    }
    static int set(const char* target, const char* item, const char* value)
    {
        std::string t = target;
        std::string name = item;
        std::string text = value;
        return KaLoSetParamStruct_str(t.data(), name.data(), text.data());
    }

    driver_test::DriverEnvironment env;
};

// The simulated board's hardware declares none of the counters, digital lines and GPS link of its
// family's document until their property handlers, updaters and backends exist (a board close
// saves every declared channel's settings), so its document keeps none of them.
TEST_F(ChannelPropsSimulatedBoard, TheBoardDocumentCountsItsChannels)
{
    const QorinChannelCounts& counts = deviceTable().records.at(0).m_channel_counts;
    EXPECT_EQ(counts.cnt, 0);
    EXPECT_EQ(counts.dio, 0);
    EXPECT_EQ(counts.uart, 0);
    EXPECT_EQ(counts.can, 0);
    std::string text;
    EXPECT_EQ(get("BoardId00/CNT0", "mode", text), ERR_CNT_CHANNEL_NOT_VALID);
    EXPECT_EQ(set("BoardId00/Discret0", "mode", "DIO"), ERR_DI_CHANNEL_NOT_VALID);
}

} // namespace
