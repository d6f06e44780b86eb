// The SocketCAN access of simulated boards keeps flags only.
#include "qorin_api/top_level_api/can/socket_can_impl_mock.h"

#include <gtest/gtest.h>

namespace socket_can_impl_mock_test {

TEST(SocketCanImplMock, ChannelFlags)
{
    can::SocketCANImplMock mock(3);
    EXPECT_FALSE(mock.isOpen());
    // Stopping is no error on a channel that was not started, nor on an access that is not open.
    EXPECT_TRUE(mock.stopChannel(1)) << "never started";
    EXPECT_FALSE(mock.isChannelStarted(1));
    EXPECT_TRUE(mock.open());
    EXPECT_TRUE(mock.startChannel(1));
    // A second start succeeds and is not counted: the single stop below clears the channel.
    EXPECT_TRUE(mock.startChannel(1));
    EXPECT_TRUE(mock.isChannelStarted(1));
    EXPECT_TRUE(mock.isStarted());
    EXPECT_TRUE(mock.stopChannel(1));
    EXPECT_FALSE(mock.isChannelStarted(1));
    EXPECT_TRUE(mock.isStarted()) << "until close";
    EXPECT_TRUE(mock.close());
    EXPECT_FALSE(mock.isStarted());
    EXPECT_FALSE(mock.isOpen());
    // Closing twice succeeds as well.
    EXPECT_TRUE(mock.close());
}

TEST(SocketCanImplMock, NoFramesAndAQueueOfAnyPositiveSize)
{
    can::SocketCANImplMock mock(0);
    EXPECT_FALSE(mock.hasQueue());
    // Only the sign matters here: 8 gives a queue and -1 takes it away again.
    mock.setQueueCapacity(8);
    EXPECT_TRUE(mock.hasQueue());
    mock.setQueueCapacity(-1);
    EXPECT_FALSE(mock.hasQueue());
    EXPECT_TRUE(mock.hasTimeReference());
    // Starts at -1 so that the 0 below shows the call wrote the count.
    int32_t count = -1;
    BOARD_CAN_FD_FRAME_NG ng {};
    EXPECT_EQ(mock.readFramesNg(&ng, 1, &count), 0);
    EXPECT_EQ(count, 0);
    BOARD_CAN_FD_FRAME frame {};
    EXPECT_EQ(mock.writeFrame(&frame), 0);
}

} // namespace socket_can_impl_mock_test
