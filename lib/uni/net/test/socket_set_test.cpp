/*
 * Checks the socket set, which polls its members and hands out the ready ones one per call, in the
 * order they were added. One poll yields a pass; later calls use up that pass before the set polls
 * again, so many cases turn on what changes while a pass is pending. The fixture owns the sockets
 * and the sets get plain pointers. Sockets become ready through real loopback datagrams and stay
 * ready until these are drained.
 */
#include "uni/net/socket_set.h"

#include "loopback.h"
#include "testing/high_descriptors.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace socket_set_test {

using Clock = std::chrono::steady_clock;

// Datagram receivers on loopback: a datagram makes one readable.
class SocketSetTest : public ::testing::Test {
protected:
    // The fixture keeps ownership. The pointer stays good when the vector grows, because only the
    // unique_ptr moves, not the socket.
    uni::UDPSocket* make()
    {
        sockets_.push_back(loopback::receiver());
        return sockets_.back().get();
    }
    static void makeReadable(uni::Socket* socket)
    {
        loopback::sendDatagram(loopback::boundPort(socket->getDescriptor()), "x");
        // Loopback delivery is synchronous, but wait for it to be visible to poll.
        pollfd entry {socket->getDescriptor(), POLLIN, 0};
        // At most 100 polls of 10 ms, about one second. If the datagram never shows, the helper
        // returns all the same and the caller's own checks fail.
        for (int i = 0; i < 100; ++i) {
            if (::poll(&entry, 1, 10) > 0)
                return;
        }
    }
    // Takes a single datagram, so a socket that was made readable twice is still readable after
    // one drain.
    static void drain(uni::Socket* socket)
    {
        char buffer[8];
        socket->receive(buffer, sizeof buffer, false);
    }

    static int entries(const uni::SocketSet& set)
    {
        const std::string text = set.toString();
        int count = 0;
        for (size_t at = text.find("; "); at != std::string::npos; at = text.find("; ", at + 2))
            ++count;
        return count;
    }

    // The next ready member, or null when nextReady fails.
    uni::Socket* next(uni::SocketSet& set) const
    {
        uni::Socket* ready = nullptr;
        return set.nextReady(&ready, &shortWait_) == 0 ? ready : nullptr;
    }

    std::vector<std::unique_ptr<uni::UDPSocket>> sockets_;
    // 20000 microseconds, that is 20 ms: long enough to measure, short enough for the cases that
    // have to wait it out.
    const timeval shortWait_ {0, 20000};
};

TEST_F(SocketSetTest, EmptySetWaitsOutItsTimeout)
{
    std::vector<timeval> waits;
    // The function passed in takes the place of the sleep of an empty set, so the two-second wait
    // is recorded and costs no time.
    uni::SocketSet set([&](const timeval& t) { waits.push_back(t); });
    uni::Socket* ready = make();
    const timeval twoSeconds {2, 0};
    EXPECT_EQ(set.nextReady(&ready, &twoSeconds), -8);
    // Without a time-out an empty set does not wait for ever: it idles for one microsecond, as
    // waits[1] shows, and reports -8.
    EXPECT_EQ(set.nextReady(&ready, nullptr), -8);
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_EQ(waits[0].tv_sec, 2);
    EXPECT_EQ(waits[0].tv_usec, 0);
    EXPECT_EQ(waits[1].tv_sec, 0);
    EXPECT_EQ(waits[1].tv_usec, 1);
    EXPECT_EQ(set.nextReady(nullptr, &twoSeconds), -4);

    // The real idle wait sleeps.
    uni::SocketSet real;
    const auto start = Clock::now();
    EXPECT_EQ(real.wait(&shortWait_), -8);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(20));
}

// A wake descriptor that reads ready ends a long wait at once as a time-out, also of a set
// without members, and hands out a member that is ready beside it; clear keeps it.
TEST_F(SocketSetTest, AWakeDescriptorEndsTheWaitEarly)
{
    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    ASSERT_GE(wake, 0);
    const timeval long_ {60, 0};
    std::vector<timeval> idleWaits;
    uni::SocketSet set([&](const timeval& t) { idleWaits.push_back(t); });
    set.setWakeDescriptor(wake);
    const uint64_t one = 1;
    // An eventfd reads ready while its counter is not zero. Nothing reads it until the end of the
    // test, so it wakes every wait in between.
    ASSERT_EQ(::write(wake, &one, sizeof one), static_cast<ssize_t>(sizeof one));

    uni::Socket* ready = nullptr;
    const auto start = Clock::now();
    EXPECT_EQ(set.nextReady(&ready, &long_), -8) << "no member";
    EXPECT_TRUE(idleWaits.empty()) << "the wake descriptor is polled, not slept over";
    uni::Socket* member = make();
    ASSERT_EQ(set.add(member), 0);
    EXPECT_EQ(set.nextReady(&ready, &long_), -8) << "no member ready";
    makeReadable(member);
    // Both descriptors are ready now, and the member wins over the wake-up: 0 instead of -8.
    EXPECT_EQ(set.nextReady(&ready, &long_), 0);
    EXPECT_EQ(ready, member);
    // A single wait that ran its full 60 seconds would break this bound.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
    drain(member);

    set.clear();
    EXPECT_EQ(set.add(member), 0);
    EXPECT_EQ(set.nextReady(&ready, &long_), -8) << "still woken after a clear";
    uint64_t count = 0;
    // Reading sets the counter back to zero, which makes the descriptor quiet. The member was
    // drained before, so the last wait has nothing to end it early.
    ASSERT_EQ(::read(wake, &count, sizeof count), static_cast<ssize_t>(sizeof count));
    EXPECT_EQ(set.nextReady(&ready, &shortWait_), -8) << "a quiet wake descriptor waits out the time-out";
    ::close(wake);
}

TEST_F(SocketSetTest, HandsOutOnePassInOrderOnePerCall)
{
    uni::SocketSet set;
    uni::Socket* first = make();
    uni::Socket* second = make();
    uni::Socket* third = make();
    for (uni::Socket* s : {first, second, third})
        ASSERT_EQ(set.add(s), 0);
    makeReadable(first);
    makeReadable(third);

    uni::Socket* ready = nullptr;
    EXPECT_EQ(next(set), first);
    // The pass found first and third; third is still to be handed out.
    EXPECT_TRUE(set.hasPending());
    EXPECT_TRUE(set.isReady(third));
    EXPECT_FALSE(set.isReady(second));

    // Readable now, but the pass in hand does not know it yet.
    makeReadable(second);
    EXPECT_EQ(next(set), third);
    EXPECT_FALSE(set.hasPending());

    // The next call selects again and sees all three.
    drain(first);
    // First is empty by now. Third was handed out but never drained, so the new pass finds it
    // again behind second.
    EXPECT_EQ(next(set), second);
    EXPECT_EQ(next(set), third);
    drain(second);
    drain(third);
    EXPECT_EQ(set.nextReady(&ready, &shortWait_), -8);
}

TEST_F(SocketSetTest, SocketAddedTwiceComesOutTwicePerPass)
{
    uni::SocketSet set;
    uni::Socket* twice = make();
    uni::Socket* other = make();
    set.add(twice);
    set.add(other);
    set.add(twice);
    makeReadable(twice);

    // The list is twice, other, twice. One datagram marks the descriptor ready, and both entries
    // that carry it come out while other is passed over.
    EXPECT_EQ(next(set), twice);
    EXPECT_EQ(next(set), twice);
    EXPECT_FALSE(set.hasPending());
    EXPECT_EQ(set.nextPending(), nullptr);
}

TEST_F(SocketSetTest, RemoveUnderTheCursorTakesOnlyThatEntry)
{
    uni::SocketSet set;
    uni::Socket* a = make();
    uni::Socket* b = make();
    uni::Socket* c = make();
    // The list becomes a, b, c, b, and b gets two datagrams, so all four entries are ready in the
    // first pass.
    for (uni::Socket* s : {a, b, c, b}) {
        set.add(s);
        makeReadable(s);
    }
    EXPECT_EQ(next(set), a);

    // The cursor stands on b's first entry.
    EXPECT_EQ(set.remove(b), 0);
    EXPECT_FALSE(set.contains(b));
    // Of the four entries only the one under the cursor is gone, leaving a, c, b. The text still
    // lists b although contains already denies it.
    EXPECT_EQ(entries(set), 3);
    EXPECT_EQ(next(set), c);
    // b's second entry stays, but its descriptor left both sets: it is never ready again.
    EXPECT_EQ(set.nextPending(), nullptr);

    // Away from the cursor every entry of a socket goes.
    set.add(c);
    // The pass is used up, so no entry is under the cursor and both entries of c are removed.
    set.remove(c);
    EXPECT_FALSE(set.contains(c));
    EXPECT_TRUE(set.contains(a));
}

// A process started with many descriptors open (select's range ends at 1024) has its sockets
// watched like any other.
TEST_F(SocketSetTest, SocketsNumberedBeyondSelectsRangeAreWatched)
{
    // Has to come before the sockets are made, since a descriptor gets its number when it is
    // opened; the assertion on quiet confirms that it lies at 1100 or above.
    const qn_testing::ScopedHighDescriptors high(1100);
    ASSERT_TRUE(high.reached());
    uni::SocketSet set;
    uni::Socket* quiet = make();
    uni::Socket* talking = make();
    ASSERT_GE(quiet->getDescriptor(), 1100);
    ASSERT_EQ(set.add(quiet), 0);
    ASSERT_EQ(set.add(talking), 0);
    EXPECT_TRUE(set.contains(talking));
    makeReadable(talking);
    EXPECT_EQ(next(set), talking);
    EXPECT_TRUE(set.isReady(talking));
    EXPECT_FALSE(set.isReady(quiet));
    set.remove(talking);
    EXPECT_FALSE(set.contains(talking));
    drain(talking);
    EXPECT_EQ(next(set), nullptr) << "the quiet one times out";
}

TEST_F(SocketSetTest, NullAndClosedSocketsAreRefused)
{
    uni::SocketSet set;
    // Never opened, so it has no descriptor to poll and is refused with the same -5 as a null
    // pointer.
    uni::UDPSocket closed(0x110, uni::kFamilyIpv4);
    EXPECT_EQ(set.add(nullptr), -5);
    EXPECT_EQ(set.add(&closed), -5);
    EXPECT_EQ(set.toString(), "");
    EXPECT_FALSE(set.contains(&closed));
    EXPECT_FALSE(set.contains(nullptr));
    // Removing what is not there is no error; the result is 0 as for a real removal.
    EXPECT_EQ(set.remove(nullptr), 0);
}

TEST_F(SocketSetTest, MemberClosedBehindTheSetsBackFailsTheNextPass)
{
    uni::SocketSet set;
    uni::Socket* member = make();
    set.add(member);
    member->close();
    // Closed: remove no longer finds it.
    EXPECT_EQ(set.remove(member), 0);
    uni::Socket* ready = nullptr;
    EXPECT_EQ(set.nextReady(&ready, &shortWait_), -1);
}

TEST_F(SocketSetTest, MoveToBackDropsThePendingPass)
{
    uni::SocketSet set;
    uni::UDPSocket* a = make();
    uni::UDPSocket* b = make();
    set.add(a);
    set.add(b);
    makeReadable(a);
    makeReadable(b);
    uni::Socket* ready = nullptr;
    ASSERT_EQ(set.nextReady(&ready, &shortWait_), 0);
    EXPECT_TRUE(set.hasPending());

    // The list changes from a, b to b, a, and b, still pending from the old pass, is dropped with
    // it. Neither socket was drained, so a new pass finds both and hands them out in the new
    // order.
    set.moveToBack(a);
    EXPECT_FALSE(set.hasPending());
    EXPECT_EQ(next(set), b);
    EXPECT_EQ(next(set), a);
}

TEST_F(SocketSetTest, ToStringListsLocalAddressesInOrder)
{
    uni::SocketSet set;
    uni::UDPSocket* a = make();
    uni::UDPSocket* b = make();
    // The text is built from the address stored in the socket, so setting fixed ones makes it
    // predictable although the sockets were opened before.
    a->setLocalAddress("127.0.0.1", 9237);
    b->setLocalAddress("127.0.0.1", 9257);
    set.add(a);
    set.add(b);
    EXPECT_EQ(set.toString(), "127.0.0.1:9237; 127.0.0.1:9257; ");
    set.clear();
    EXPECT_EQ(set.toString(), "");
    EXPECT_FALSE(set.contains(a));
}

TEST_F(SocketSetTest, InterruptedPollCarriesOn)
{
    loopback::Interrupter interrupter;
    uni::SocketSet set;
    uni::Socket* member = make();
    set.add(member);
    // The datagram comes only after 200 ms, so the wait is under way with nothing ready when it is
    // interrupted.
    std::thread feeder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        makeReadable(member);
    });
    const timeval fiveSeconds {5, 0};
    uni::Socket* ready = nullptr;
    const auto start = Clock::now();
    // The set resumes its poll after an interruption and still returns the member, whereas a
    // blocked receive on a socket gives up with -10.
    EXPECT_EQ(interrupter.interrupt([&] { return set.nextReady(&ready, &fiveSeconds); }), 0);
    // The thread must be joined before it goes out of scope, as destroying a joinable std::thread
    // ends the process.
    feeder.join();
    EXPECT_EQ(ready, member);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
}

} // namespace socket_set_test
