// The channel groups of the default configuration's first simulated board through the exported
// interface: a group holds a few entries per channel of its type, so that a request on the
// longest one costs a few times the same request on every channel.

#include "started_driver.h"
#include "exported_text.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/parameters/param_text/target_parse.h"
#include "qorin_api/top_level_api/services/board_info/channel_groups.h"
#include "testing/cpu_scaling.h"

#include <gtest/gtest.h>

#include <string>

namespace channel_group_public_path_test {

using driver_test::getText;
using driver_test::setText;

// n entries naming channel `channel`, as the getter writes them.
std::string entries(size_t n, int32_t channel = 0)
{
    std::string text;
    for (size_t i = 0; i < n; ++i)
        text += std::to_string(channel) + ";";
    return text;
}

class ChannelGroupPublicPath : public driver_test::StartedDriver {
protected:
    static std::string group(const char* item)
    {
        std::string answer;
        EXPECT_EQ(getText("BoardID0", item, answer), ERR_NONE) << item;
        return answer;
    }
};

TEST_F(ChannelGroupPublicPath, EachGroupHoldsAFewEntriesPerChannelOfItsType)
{
    const QorinChannelCounts& counts = deviceRecord(0)->m_channel_counts;
    const struct {
        const char* item;
        int32_t channels;
    } cases[] = {
        {"groupai", counts.ai},          {"grouparef", counts.aref},   {"groupcnt", counts.cnt},
        {"groupbdcnt", counts.boardCnt}, {"groupdiscret", counts.dio},
    };
    const std::string huge = entries(2'097'100); // 4 MiB
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_GT(c.channels, 0);
        const size_t most = static_cast<size_t>(c.channels * kGroupEntriesPerChannel);
        const std::string longest = entries(most, c.channels - 1);
        EXPECT_EQ(setText("BoardID0", c.item, longest), ERR_NONE);
        EXPECT_EQ(group(c.item), longest);
        EXPECT_EQ(setText("BoardID0", c.item, entries(most + 1)), ERR_PARAM_INVALID);
        EXPECT_EQ(setText("BoardID0", c.item, huge), ERR_PARAM_INVALID);
        EXPECT_EQ(group(c.item), longest) << "the group stays";
    }
}

// A set and a get of the range on the longest AI group against the same on every AI channel:
// four passes over the channels, with room for what a loaded machine adds.
TEST_F(ChannelGroupPublicPath, ARequestOnTheLongestGroupCostsAFewRequestsOnEveryChannel)
{
    const int32_t channels = deviceRecord(0)->m_channel_counts.ai;
    ASSERT_EQ(setText("BoardID0", "groupai", entries(static_cast<size_t>(channels * kGroupEntriesPerChannel), 1)),
              ERR_NONE);
    const auto request = [](const char* target) {
        return [target] {
            EXPECT_EQ(setText(target, "Range", "10 V"), ERR_NONE);
            std::string answer;
            EXPECT_EQ(getText(target, "Range", answer), ERR_NONE);
        };
    };
    const qn_testing::ScalingCost cost = qn_testing::scalingCost(request("BoardID0/AIAll"), request("BoardID0/aigrp"));
    EXPECT_LT(cost.largeCpu, 4 * kGroupEntriesPerChannel * cost.smallCpu)
        << "every channel " << cost.smallCpu << " s, the longest group " << cost.largeCpu << " s";
}

} // namespace channel_group_public_path_test
