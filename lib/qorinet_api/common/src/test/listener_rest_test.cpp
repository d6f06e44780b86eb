/*
 * Tests the pause a listener takes when the system runs short of descriptors or memory. After a
 * failed accept, restAfter takes the listener out of the socket set if the error is such a
 * shortage; resume puts it back once the pause is over. Times are passed in as plain numbers, so
 * the tests need not wait. Without the pause a waiting connection would keep the listener ready
 * and the loop spinning.
 */
#include "qorinet_api/common/src/listener_rest.h"

#include "testing/capturing_log_backend.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

namespace listener_rest_test {

using qorinet_api::ListenerRest;

// The pause is given in milliseconds and the times in microseconds; widening first keeps the
// product in 64 bits.
constexpr uint64_t kPauseUs = uint64_t {ListenerRest::kPauseMs} * 1000;
const std::string kTold = "cannot accept a test connection: Too many open files; connections are accepted again "
                          "after a pause";

// Port 0 lets the kernel choose, so several listeners can be open at once.
std::shared_ptr<uni::TCPSocket> openListener()
{
    auto listener = std::make_shared<uni::TCPSocket>(uni::SocketFlag::Listener, uni::kFamilyIpv4);
    listener->setLocalAddress("127.0.0.1", 0);
    EXPECT_EQ(listener->open(), 0);
    return listener;
}

class ListenerRestTest : public ::testing::Test {
protected:
    qn_testing::CapturingLogBackend log;
    uni::log::ChannelLogger channel {"resttest"};
    ListenerRest rest {channel, "test"};
    uni::SocketSet set;
};

TEST_F(ListenerRestTest, ShortageRestsTheListenerForThePauseAndIsToldOnce)
{
    const auto listener = openListener();
    set.add(listener.get());
    // These errors concern one connection or call, not a lack of resources, so the listener stays
    // in the set.
    for (const int error : {ECONNABORTED, EPERM, EIO}) {
        EXPECT_FALSE(rest.restAfter(error, set, listener, 0)) << error;
        EXPECT_TRUE(set.contains(listener.get())) << "a failure of that connection only: " << error;
    }
    // From the second round on, the listener is already out of the set; the answer is still true,
    // and no second message is logged.
    for (const int error : {EMFILE, ENFILE, ENOBUFS, ENOMEM}) {
        EXPECT_TRUE(rest.restAfter(error, set, listener, 1000)) << error;
        EXPECT_FALSE(set.contains(listener.get())) << error;
    }
    // One microsecond short of the pause nothing changes; at exactly the full pause the listener
    // is back.
    rest.resume(set, 1000 + kPauseUs - 1);
    EXPECT_FALSE(set.contains(listener.get())) << "before the pause is over";
    rest.resume(set, 1000 + kPauseUs);
    EXPECT_TRUE(set.contains(listener.get()));
    EXPECT_EQ(log.messages("resttest"), std::vector<std::string> {kTold}) << "once, whatever the shortage";

    // Told again once an accept has succeeded in between.
    EXPECT_TRUE(rest.restAfter(EMFILE, set, listener, 5'000'000));
    EXPECT_EQ(log.count("resttest", kTold), 1u);
    rest.accepted();
    // accepted() ended the earlier shortage, so this one is told again, with the caller's own
    // ending.
    rest.tell(ENFILE, "the oldest is closed");
    EXPECT_EQ(log.count("resttest",
                        "cannot accept a test connection: Too many open files in system; the oldest is closed"),
              1u);
}

// Meanwhile the listener may have been closed, dropped or put back by a new configuration.
TEST_F(ListenerRestTest, OnlyAListenerStillOpenAndNotInTheSetRejoinsIt)
{
    auto closed = openListener();
    auto dropped = openListener();
    auto putBack = openListener();
    for (const auto& listener : {closed, dropped, putBack}) {
        set.add(listener.get());
        ASSERT_TRUE(rest.restAfter(EMFILE, set, listener, 0));
    }
    closed->close();
    // The test's last reference goes here, so resume must cope with a listener that no longer
    // exists.
    dropped.reset();
    set.add(putBack.get());
    rest.resume(set, kPauseUs);
    EXPECT_FALSE(set.contains(closed.get()));
    // When the first and the last semicolon are the same one, the set's text holds no second
    // entry.
    const std::string members = set.toString();
    EXPECT_EQ(members.find(';'), members.rfind(';')) << "the one put back is there once: " << members;

    // Nothing is left to rest: a later pass changes nothing.
    set.remove(putBack.get());
    // A listener that was put back must also be forgotten, or this much later pass would add it
    // again.
    rest.resume(set, 10 * kPauseUs);
    EXPECT_FALSE(set.contains(putBack.get()));
}

} // namespace listener_rest_test
