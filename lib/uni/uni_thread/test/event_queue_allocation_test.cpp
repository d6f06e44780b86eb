/*
 * Checks that an event whose payload cannot be stored throws std::bad_alloc and leaves the events
 * already queued as they were. Each test queues a small event, lets a 1000-byte one fail, then
 * takes what is left with polling waits and compares it. The closing wait must give -8, which
 * shows that no entry stayed behind.
 */
#include "uni/uni_thread/event_queue.h"

#include "testing/allocation_failure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>

namespace event_queue_allocation_test {

// The failed event leaves neither an entry nor payload bytes: the next one keeps its own id,
// length and bytes.
TEST(EventQueue, APostThatCannotStoreItsPayloadChangesNothing)
{
    uni::EventQueue queue;
    const std::string first(100, 'a');
    queue.post(1, first.data(), 100);
    // Built before the failure is set up, so that the throw comes from the queue's own storing.
    const std::string big(1000, 'b');
    {
        qn_testing::AllocationFailure failure(512);
        EXPECT_THROW(queue.post(2, big.data(), 1000), std::bad_alloc);
    }
    queue.post(3, "xyz", 3);

    const struct {
        int32_t id;
        std::string payload;
    } expected[] = {{1, first}, {3, "xyz"}};
    for (const auto& event : expected) {
        int32_t id = 0;
        uint32_t length = 0;
        ASSERT_EQ(queue.wait(id, length, 0), 0);
        EXPECT_EQ(id, event.id);
        EXPECT_EQ(length, event.payload.size());
        std::string buffer(2000, '\0');
        const int32_t copied = queue.readData(buffer.data(), 2000);
        // Plain events share one payload store: bytes left by event 2 would show up here as event
        // 3's, "bbb" for "xyz".
        EXPECT_EQ(buffer.substr(0, std::max(copied, 0)), event.payload);
        EXPECT_EQ(queue.readData(buffer.data(), 2000), -14);
        queue.complete(0);
    }
    int32_t id = 0;
    uint32_t length = 0;
    EXPECT_EQ(queue.wait(id, length, 0), -8);
}

// A newer event of a group that cannot be stored leaves the waiting one in its place.
TEST(EventQueue, ALatestPostThatCannotStoreItsPayloadKeepsTheWaitingOne)
{
    uni::EventQueue queue;
    queue.postLatest(5, 5, "old", 3);
    // Queued behind the group's event, so that taking 5 before 6 proves the old one kept its
    // place.
    queue.post(6, nullptr, 0);
    const std::string big(1000, 'b');
    {
        qn_testing::AllocationFailure failure(512);
        EXPECT_THROW(queue.postLatest(5, 5, big.data(), 1000), std::bad_alloc);
    }
    const struct {
        int32_t id;
        std::string payload;
    } expected[] = {{5, "old"}, {6, ""}};
    for (const auto& event : expected) {
        int32_t id = 0;
        uint32_t length = 0;
        ASSERT_EQ(queue.wait(id, length, 0), 0);
        EXPECT_EQ(id, event.id);
        std::string buffer(length, '\0');
        // Event 6 has no payload, and readData would answer -14 for it instead of a count.
        if (length > 0) {
            EXPECT_EQ(queue.readData(buffer.data(), length), static_cast<int32_t>(length));
        }
        EXPECT_EQ(buffer, event.payload);
        queue.complete(0);
    }
    int32_t id = 0;
    uint32_t length = 0;
    EXPECT_EQ(queue.wait(id, length, 0), -8);
}

} // namespace event_queue_allocation_test
