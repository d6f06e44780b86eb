// A session that ends with a CAN channel of the built library's CAN board started, by its close
// notice or by dropping its connection: the next session, which never asked for CAN, updates the
// board as a fresh one, and its own CAN open and start work.

#include "qorinet_api/server/src/test/library_command_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace node_session_buses_test {

using namespace command_server_testing;
using library_command_testing::textRequest;

constexpr uint16_t kSetParam = 32;
constexpr uint16_t kSetText = 48;
constexpr uint16_t kCanOpen = 80;
constexpr uint16_t kCanStart = 84;
constexpr uint32_t kCanBoard = 5;

class NodeSessionBuses : public library_command_testing::LibraryCommandTest {
protected:
    int32_t setParam(uint32_t code)
    {
        return ask(kSetParam, words({kCanBoard, code, 0}));
    }
    int32_t setCan0(const std::string& item, const std::string& value)
    {
        return ask(kSetText, textRequest("BoardID5/CAN0", item, &value));
    }
    int32_t startCan0()
    {
        const int32_t opened = ask(kCanOpen, words({kCanBoard}));
        return opened != 0 ? opened : ask(kCanStart, words({kCanBoard, 0}));
    }
};

TEST_F(NodeSessionBuses, TheNextSessionFindsTheCanBoardAsAFreshOne)
{
    ASSERT_EQ(setParam(qorinet_api::CMD_OPEN_BOARD), 0);
    for (const bool byNotice : {true, false}) {
        SCOPED_TRACE(byNotice ? "ended by the close notice" : "connection dropped");
        // A changed setting leaves the channel for the next update to write, which a running
        // channel refuses.
        ASSERT_EQ(setCan0("used", "true"), 0);
        ASSERT_EQ(setCan0("loopback", byNotice ? "true" : "false"), 0);
        ASSERT_EQ(startCan0(), 0);
        if (byNotice)
            session.client->send(qorinet_api::kCloseNotice, {});
        else
            session.client->close();
        ASSERT_TRUE(waitForEvent(events, qorinet_api::EVENT_GOV_DISCONNECTED));

        session = approved();
        EXPECT_EQ(setParam(qorinet_api::CMD_OPEN_BOARD), 0);
        EXPECT_EQ(setParam(::CMD_UPDATE_PARAM_ALL), 0);
        EXPECT_EQ(startCan0(), 0);
    }
}

} // namespace node_session_buses_test
