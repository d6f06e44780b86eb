/*
 * Drives a DataSendQueue through pushes, resets, stops and changes of consumer, and compares what
 * comes out with a stream built beforehand. A ScriptedConsumer's write runs on the queue's thread
 * and can be held there, so the test thread decides what is queued at which moment. The usual
 * order is to set the hold, push, wait for the mark, arrange further pushes or a reset, and
 * release. The clock packets carry a running number, which makes the borders between units visible
 * in the expected bytes. Other cases use real TCP sockets, measure the memory the queue holds, or
 * run producers against resets.
 */
#include "qorinet_api/server/src/data_send_queue.h"
#include "qorinet_api/server/src/test/data_test_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <numeric>
#include <thread>

namespace dsq_test {

using namespace std::chrono_literals;
using qorinet_api::DataPacketDescriptor;
using qorinet_api::DataSendQueue;
using qorinet_api::QORINetBase;
using Bytes = std::vector<uint8_t>;

// Appends one recognisable 52-byte packet per unit and counts the calls.
class MarkerClock : public qorinet_api::QORINetIfClockInfoProvider {
public:
    std::atomic<int> calls {0};
    int32_t appendClockInfo(uni::ByteStorage& buffer, uint32_t offset) override
    {
        // The count is raised before it is used, so the first unit carries 1. It is atomic because
        // the queue may ask for clock information on a thread other than the one that reads the
        // count.
        const int n = ++calls;
        // Only ever grows the buffer, so a longer one keeps what lies behind this packet. The 52
        // bytes are a 12-byte header, 8 bytes of payload and the 32 further bytes that flags 0x81
        // stand for.
        if (buffer.size() < offset + 52u)
            buffer.resize(offset + 52u);
        std::memset(buffer.data() + offset + 12, 0, 40);
        // The number fills the first four payload bytes and the other four stay zero; clockMarker
        // builds the same layout and has to change together with this one.
        std::memcpy(buffer.data() + offset + 12, &n, sizeof n);
        QORINetBase().buildDataPacket(buffer, 0, 8, 5, 0x81, offset);
        return 52;
    }
};

// Records what it is handed; can take a few bytes per write, fail, or hold the queue's thread.
class ScriptedConsumer : public uni::IfDataQueueConsumer {
public:
    // The queue owns and destroys the consumer, so a test that wants to see its end passes a flag
    // that outlives it. Null means nobody is watching.
    explicit ScriptedConsumer(std::atomic<bool>* destroyed = nullptr) : destroyed_(destroyed) {}
    ~ScriptedConsumer() override
    {
        if (destroyed_ != nullptr)
            *destroyed_ = true;
    }

    bool ready = true;
    bool isReady() override { return ready; }
    bool isWritable() override { return true; }
    bool writeTimedOut() override { return false; }

    int32_t write(const uint8_t* data, uint32_t length) override
    {
        std::unique_lock lock(mutex_);
        ++writes_;
        // Wakes waitHeld, whose condition includes that a write has begun.
        changed_.notify_all();
        // The mark is tested before bytes are taken, so a write may run past it and the following
        // one is held. With a mark of 10 and 10 bytes per write, the first write passes and the
        // second waits. The hold ends by itself after 10 seconds, so a test that leaves early on a
        // failed assertion still lets the queue's thread go.
        changed_.wait_for(lock, 10s, [this] { return holdAfter_ < 0 || received_.size() < static_cast<size_t>(holdAfter_); });
        // A scripted failure records no bytes, so a queue that skipped ahead after it would leave
        // a gap in received_.
        if (failures_ > 0) {
            --failures_;
            return failWith_;
        }
        const uint32_t n = std::min(length, perWrite_);
        received_.insert(received_.end(), data, data + n);
        changed_.notify_all();
        return static_cast<int32_t>(n);
    }

    void takeAtMost(uint32_t bytes) { std::lock_guard lock(mutex_); perWrite_ = bytes; }
    void failNext(int count, int32_t code) { std::lock_guard lock(mutex_); failures_ = count; failWith_ = code; }
    // Holds the queue's thread inside write once this many bytes have arrived.
    void holdAfter(int bytes)
    {
        std::lock_guard lock(mutex_);
        // A mark of 0 holds the very first write, and a negative one switches holding off. Raising
        // the mark lets a held write go on until the new one is reached.
        holdAfter_ = bytes;
        changed_.notify_all();
    }
    void release()
    {
        std::lock_guard lock(mutex_);
        holdAfter_ = -1;
        changed_.notify_all();
    }
    bool waitHeld()
    {
        std::unique_lock lock(mutex_);
        // Tells that the bytes up to the mark are in; the write that brought them may still be
        // returning, but the next one stops at the mark.
        return changed_.wait_for(lock, 10s, [this] { return holdAfter_ >= 0 && received_.size() >= static_cast<size_t>(holdAfter_) && writes_ > 0; });
    }
    Bytes waitFor(size_t bytes)
    {
        std::unique_lock lock(mutex_);
        // When the limit runs out the bytes received so far are returned, so the caller's
        // comparison fails instead of hanging. A count of 0 gives a snapshot at once.
        changed_.wait_for(lock, 10s, [&] { return received_.size() >= bytes; });
        return received_;
    }
    int writes() { std::lock_guard lock(mutex_); return writes_; }

private:
    std::atomic<bool>* destroyed_;
    std::mutex mutex_;
    // Shared by the held write, waitHeld and waitFor, which wait for different conditions; hence
    // notify_all throughout.
    std::condition_variable changed_;
    Bytes received_;
    uint32_t perWrite_ = 1u << 30;
    int failures_ = 0;
    int32_t failWith_ = -9;
    int holdAfter_ = -1;
    int writes_ = 0;
};

Bytes payloadOf(size_t n, uint8_t first)
{
    Bytes bytes(n);
    // The values wrap after 255: payloadOf(200, 100) runs from 100 to 255 and then from 0 to 43.
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

// The packet exactly as it goes on the wire.
Bytes wire(uint8_t board, uint32_t value, uint8_t flags, const Bytes& payload)
{
    Bytes packet(12 + payload.size());
    std::copy(payload.begin(), payload.end(), packet.begin() + 12);
    // Room is reserved for header and payload alone. With flags 0x81 the packet is 32 bytes
    // longer, and those have to be added by this call.
    QORINetBase().buildDataPacket(packet, board, static_cast<uint32_t>(payload.size()), value, flags, 0);
    return packet;
}

Bytes clockMarker(int n)
{
    Bytes payload(8, 0);
    std::memcpy(payload.data(), &n, sizeof n);
    return wire(0, 5, 0x81, payload);
}

Bytes join(std::initializer_list<Bytes> parts)
{
    // The parts are copied into the list, so the result can be assigned back to one of them, as in
    // expected = join({expected, ...}).
    Bytes all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class DataSendQueueTest : public ::testing::Test {
protected:
    int32_t push(uint8_t board, uint32_t value, uint8_t flags, const Bytes& payload)
    {
        // An empty vector may have a null data pointer; this byte gives a packet without payload a
        // valid address that is not read for a length of 0.
        static const uint8_t none = 0;
        DataPacketDescriptor packet;
        QORINetBase().prepareDataPacket(packet, board, payload.empty() ? &none : payload.data(),
                                        static_cast<uint32_t>(payload.size()), value, flags);
        // Callers pass temporaries as payload, so the tests rely on the queue having its own copy
        // of the bytes when pushPacket returns.
        return queue.pushPacket(packet);
    }
    ScriptedConsumer* attach()
    {
        auto owned = std::make_unique<ScriptedConsumer>();
        // Taken before the move, because owned is null afterwards. The pointer is good until the
        // queue drops the consumer, at the latest with the next attach or the end of the fixture.
        auto* consumer = owned.get();
        EXPECT_EQ(queue.attachConsumer(std::move(owned)), 0);
        return consumer;
    }

    // Declared before the queue, which refers to it: members are destroyed in reverse order, so
    // the clock is still there while the queue shuts down.
    MarkerClock clock;
    DataSendQueue queue {clock};
};

TEST_F(DataSendQueueTest, PacketsArriveWholeEachUnitFollowedByClockInformation)
{
    EXPECT_EQ(push(0, 0, 0, payloadOf(4, 1)), -2) << "a stopped queue takes nothing";
    auto* consumer = attach();

    struct Case {
        uint8_t flags;
        size_t payload;
        int32_t appended;
    };
    // The expected sizes are 12 + payload, plus 32 for flags 0x81: 12 + 100 + 32 = 144 and 12 + 0
    // + 32 = 44. Flags 0x07 add nothing.
    const Case cases[] = {{0x00, 100, 112}, {0x81, 100, 144}, {0x07, 0, 12}, {0x81, 0, 44}};
    Bytes expected;
    int unit = 0;
    for (const auto& c : cases) {
        const Bytes payload = payloadOf(c.payload, static_cast<uint8_t>(c.payload));
        EXPECT_EQ(push(3, 9, c.flags, payload), c.appended);
        expected = join({expected, wire(3, 9, c.flags, payload), clockMarker(++unit)});
        // One packet at a time: each is a unit of its own.
        EXPECT_EQ(consumer->waitFor(expected.size()), expected);
    }
}

TEST_F(DataSendQueueTest, PacketsPushedDuringAWriteFollowAsOneUnitWithoutAFurtherPush)
{
    auto* consumer = attach();
    const Bytes a = payloadOf(40, 0), b = payloadOf(30, 50), c = payloadOf(20, 90), d = payloadOf(10, 120);
    // a is 12 + 40 = 52 bytes long; 10 of them arrive and the second write is held, so the three
    // pushes below meet a unit in transfer.
    consumer->takeAtMost(10);
    consumer->holdAfter(10);
    push(0, 0, 0, a);
    ASSERT_TRUE(consumer->waitHeld());
    // b takes the empty sending buffer; c and d wait behind each other in the filling buffer
    // and go out together once b's unit is done.
    push(0, 1, 0, b);
    push(0, 2, 0, c);
    push(0, 3, 0, d);
    // The limit is lifted before the release, so the held write already takes the rest in large
    // pieces.
    consumer->takeAtMost(1u << 30);
    consumer->release();
    // Three markers for four packets: c and d share the third because they left as one unit.
    const Bytes expected = join({wire(0, 0, 0, a), clockMarker(1), wire(0, 1, 0, b), clockMarker(2), wire(0, 2, 0, c),
                                 wire(0, 3, 0, d), clockMarker(3)});
    EXPECT_EQ(consumer->waitFor(expected.size()), expected);
}

TEST_F(DataSendQueueTest, AWaitForATakeEndsWithTheNextUnitOrItsLimit)
{
    auto* consumer = attach();
    EXPECT_FALSE(queue.awaitTake(20ms)) << "nothing queued, nothing taken";
    consumer->holdAfter(12);
    push(0, 0, 0, payloadOf(40, 0));
    ASSERT_TRUE(consumer->waitHeld());
    push(0, 1, 0, payloadOf(30, 50));
    push(0, 2, 0, payloadOf(20, 90));
    EXPECT_FALSE(queue.awaitTake(20ms)) << "the queue's thread is still writing the first unit";
    // Two units wait: the one handed over and the one behind it. The release comes while this
    // thread waits.
    auto releaser = std::async(std::launch::async, [consumer] {
        std::this_thread::sleep_for(100ms);
        consumer->release();
    });
    // Started before the release, this wait has to be ended by the queue's thread moving on to the
    // next unit, well within its limit.
    EXPECT_TRUE(queue.awaitTake(10s));
    releaser.get();
    // Three headers, 40 + 30 + 20 = 90 bytes of payload and three clock packets make 282 bytes; a
    // different number of units would change the total.
    EXPECT_EQ(consumer->waitFor(3 * 12 + 90 + 3 * 52).size(), 3 * 12 + 90 + 3 * 52u);
}

TEST_F(DataSendQueueTest, ShortAndFailedWritesContinueFromTheRightPosition)
{
    auto* consumer = attach();
    // Seven bytes per write split even the 12-byte header, so the queue has to resume inside
    // headers as well as payloads.
    consumer->takeAtMost(7);
    consumer->failNext(3, -9);
    const Bytes a = payloadOf(200, 3);
    push(1, 4, 0, a);
    const Bytes expected = join({wire(1, 4, 0, a), clockMarker(1)});
    EXPECT_EQ(consumer->waitFor(expected.size()), expected);

    // The first unit has arrived in full including its clock packet, so these failures fall on the
    // second one.
    consumer->failNext(2, -8);  // a send time-out: the same bytes again
    push(1, 5, 0x81, a);
    const Bytes more = join({expected, wire(1, 5, 0x81, a), clockMarker(2)});
    EXPECT_EQ(consumer->waitFor(more.size()), more);
    EXPECT_FALSE(queue.isBlocking());
}

TEST_F(DataSendQueueTest, AttachRefusesMissingOrUnreadyConsumers)
{
    EXPECT_EQ(queue.attachConsumer(nullptr), -4);
    std::atomic<bool> destroyed {false};
    auto unready = std::make_unique<ScriptedConsumer>(&destroyed);
    unready->ready = false;
    EXPECT_EQ(queue.attachConsumer(std::move(unready)), -2);
    EXPECT_TRUE(destroyed) << "a refused consumer is not kept";
    // The same answer as from a queue that was never started: the refused attach has not set it
    // going.
    EXPECT_EQ(push(0, 0, 0, payloadOf(4, 0)), -2);
    EXPECT_FALSE(queue.isRunning());
}

TEST_F(DataSendQueueTest, AttachWhileRunningReplacesTheConsumerAndEmptiesTheQueue)
{
    std::atomic<bool> firstDestroyed {false};
    auto first = std::make_unique<ScriptedConsumer>(&firstDestroyed);
    auto* firstRaw = first.get();
    ASSERT_EQ(queue.attachConsumer(std::move(first)), 0);
    firstRaw->holdAfter(1);
    push(0, 0, 0, payloadOf(10, 0));
    ASSERT_TRUE(firstRaw->waitHeld());
    push(0, 1, 0, payloadOf(10, 0));  // waits in the filling buffer
    // Has to come before the next attach, which destroys the first consumer and leaves firstRaw
    // dangling.
    firstRaw->release();

    auto* second = attach();
    EXPECT_TRUE(firstDestroyed);
    const Bytes b = payloadOf(5, 7);
    push(2, 0, 0, b);
    const Bytes expected = wire(2, 0, 0, b);
    const Bytes got = second->waitFor(expected.size() + 52);
    ASSERT_EQ(got.size(), expected.size() + 52);
    // The clock packet is counted but not compared: its number depends on whether the second push
    // was still taken for the first consumer.
    EXPECT_EQ(Bytes(got.begin(), got.begin() + static_cast<long>(expected.size())), expected);
}

TEST_F(DataSendQueueTest, ResetDuringAWriteFinishesThePacketOnTheWireAndSendsTheNextPushFirst)
{
    auto* consumer = attach();
    consumer->takeAtMost(20);
    const Bytes first = payloadOf(100, 0);
    const Bytes second = payloadOf(100, 100);
    // Both packets in one unit: the first push is held in the filling buffer behind a unit
    // that is already out.
    consumer->holdAfter(1);
    push(0, 0, 0, payloadOf(1, 0));
    ASSERT_TRUE(consumer->waitHeld());
    push(0, 1, 0, first);
    push(0, 2, 0, second);
    // The first unit is 13 + 52 = 65 bytes.
    const size_t before = wire(0, 0, 0, payloadOf(1, 0)).size() + 52;
    // The mark is byte 105. Writes take at most 20 bytes, so the hold begins before byte 125, past
    // the header of the packet that spans bytes 65 to 177.
    consumer->holdAfter(static_cast<int>(before + 40));  // part-way through the first packet
    ASSERT_TRUE(consumer->waitHeld());

    queue.reset();
    const Bytes ended = payloadOf(32, 0);
    push(0, 2, 0x81, ended);
    consumer->release();

    // No clock packet stands between the finished packet and the new one: the reset cut the tail
    // of that unit, with the second packet and the clock information behind it.
    const Bytes expected = join({wire(0, 0, 0, payloadOf(1, 0)), clockMarker(1), wire(0, 1, 0, first),
                                 wire(0, 2, 0x81, ended)});
    const Bytes got = consumer->waitFor(expected.size());
    // The new unit's clock packet may have arrived too, so just the front is compared; min keeps
    // the range valid when fewer bytes came.
    EXPECT_EQ(Bytes(got.begin(), got.begin() + static_cast<long>(std::min(got.size(), expected.size()))), expected);
}

TEST_F(DataSendQueueTest, AResetCutsAUnitWhoseHeadersCrossTheQueuesStorageSegments)
{
    auto* consumer = attach();
    consumer->takeAtMost(1000);
    consumer->holdAfter(1);
    const Bytes first = payloadOf(1, 0);
    push(0, 0, 0, first);  // unit 1, held in its write
    ASSERT_TRUE(consumer->waitHeld());
    const Bytes second = payloadOf(100, 1);
    push(0, 1, 0, second);  // unit 2: the send side was empty

    // Unit 3 runs over the end of the queue's first storage segment, with a packet header
    // split by it.
    constexpr uint64_t kSegment = uni::ByteSegmentChain::kSegmentBytes;
    // Counts the bytes of pushed packets, 13 for the first and 112 for the second. Clock packets
    // are left out here but are part of expected.
    uint64_t position = 13 + 112;
    Bytes expected = join({wire(0, 0, 0, first), clockMarker(1), wire(0, 1, 0, second), clockMarker(2)});
    uint32_t value = 2;
    const auto pushExpected = [&](size_t length) {
        const Bytes payload = payloadOf(length, static_cast<uint8_t>(value));
        push(1, value, 0, payload);
        const Bytes packet = wire(1, value++, 0, payload);
        expected = join({expected, packet});
        position += packet.size();
    };
    for (int i = 0; i < 10; ++i)
        pushExpected(100000);
    // Ten packets of 100012 bytes bring position to 1000245. This one fills up to 5 bytes before
    // the segment's end, so the next header has 5 bytes in one segment and 7 in the other. The
    // subtraction is unsigned and needs a segment of at least 1000262 bytes.
    pushExpected(kSegment - 5 - position - 12);
    ASSERT_EQ(position, kSegment - 5);
    pushExpected(5000);  // the packet the reset finds on the wire
    const size_t cutEnd = expected.size();
    for (int i = 0; i < 3; ++i)
        pushExpected(70000);  // dropped

    // The packet is 5012 bytes long and a write takes at most 1000, so the hold begins between
    // 2500 and 1501 bytes before its end.
    consumer->holdAfter(static_cast<int>(cutEnd - 2500));  // part-way through that packet
    ASSERT_TRUE(consumer->waitHeld());
    queue.reset();
    const Bytes ended = payloadOf(32, 0);
    push(0, 2, 0x81, ended);
    consumer->release();

    expected.resize(cutEnd);
    // Number 3 is missing from the stream: the clock was asked for unit 3 as well, but its packet
    // went with the cut tail.
    expected = join({expected, wire(0, 2, 0x81, ended), clockMarker(4)});
    EXPECT_EQ(consumer->waitFor(expected.size()), expected);
}

TEST_F(DataSendQueueTest, ASecondRangeContinuesThePayloadInTheSamePacket)
{
    auto* consumer = attach();
    const Bytes whole = payloadOf(64, 0);
    DataPacketDescriptor packet;
    QORINetBase().prepareDataPacket(packet, 1, whole.data(), 64, 3, 0);
    packet.secondPayload = whole.data() + 40;
    // The second range is part of the 64 bytes, not an addition: 40 come from the first pointer
    // and 24 from the second, so the packet stays at 12 + 64 = 76.
    packet.secondLength = 24;
    EXPECT_EQ(queue.pushPacket(packet), 76);
    const Bytes expected = join({wire(1, 3, 0, whole), clockMarker(1)});
    EXPECT_EQ(consumer->waitFor(expected.size()), expected);

    // A second range longer than the whole payload would leave a negative first part, and the push
    // is refused.
    packet.secondLength = 65;
    EXPECT_EQ(queue.pushPacket(packet), -5);
}

TEST(DataSendQueueSocket, DestroyingTheQueueLeavesTheSocketOpen)
{
    MarkerClock clock;
    uni::TCPSocket socket(uni::SocketFlag::Connected, uni::kFamilyIpv4);
    {
        // The inner scope ends the queue and its consumer while the socket lives on, so the check
        // behind it sees what their destruction left.
        DataSendQueue queue(clock);
        EXPECT_EQ(queue.attachConsumer(std::make_unique<qorinet_api::DataQueueSocketConsumer>(socket)), -2)
            << "a closed socket is refused";
        socket.setPeerAddress("127.0.0.1", 9);
        ASSERT_EQ(socket.open(), 0);
        EXPECT_EQ(queue.attachConsumer(std::make_unique<qorinet_api::DataQueueSocketConsumer>(socket)), 0);
    }
    EXPECT_NE(socket.getDescriptor(), -1);
}

constexpr size_t kSegment = uni::ByteSegmentChain::kSegmentBytes;
// The limit for a queue that runs on after being emptied; a stopped one is held to exactly one
// segment below.
constexpr size_t kDrained = (uni::DataQueue::kDrainedReserveSegments + 1) * kSegment;

bool holdsAtMost(const DataSendQueue& queue, size_t bytes)
{
    // Polled, because the queue's thread can give storage back a little after the consumer has
    // seen the last bytes.
    return qn_datatest::eventually([&] { return queue.heldBytes() <= bytes; });
}

// Packets of sample data the queue holds for a client, from the data server's own send path.
void pushSamples(DataSendQueue& queue, size_t bytes)
{
    const Bytes payload = payloadOf(60000, 3);
    // Counts payload without headers and rounds up to whole packets, so at least the requested
    // bytes are queued. A failed assertion returns from this function alone and the caller carries
    // on.
    for (size_t pushed = 0; pushed < bytes; pushed += payload.size()) {
        DataPacketDescriptor packet;
        QORINetBase().prepareDataPacket(packet, 1, payload.data(), static_cast<uint32_t>(payload.size()), 0, 0);
        ASSERT_GT(queue.pushPacket(packet), 0);
    }
}

// A data client that reads nothing: what the node queues for it stays until its session ends
// (the data server stops the queue), which gives back all of it. Once the next client has read
// everything, the queue keeps no more than its reserve while it runs on.
TEST(DataSendQueueMemory, WhatANonReadingClientLeftGoesWithItsSession)
{
    MarkerClock clock;
    qn_datatest::ClientListener listener;
    DataSendQueue queue(clock);
    // One queue serves both clients in turn, so the second round also shows that it can be
    // attached again after stopQueue.
    for (const bool reads : {false, true}) {
        SCOPED_TRACE(reads ? "a client that reads" : "a client that reads nothing");
        uni::TCPSocket socket(uni::SocketFlag::Connected, uni::kFamilyIpv4);
        socket.setSendTimeout(20);
        socket.setPeerAddress("127.0.0.1", listener.port());
        ASSERT_EQ(socket.connect(), 0);
        // The connect above succeeds before this call because the kernel completes connections for
        // a listening socket on its own.
        const auto client = listener.accept();
        ASSERT_NE(client, nullptr);
        ASSERT_EQ(queue.attachConsumer(std::make_unique<qorinet_api::DataQueueSocketConsumer>(socket)), 0);
        const size_t sent = 48 * kSegment;
        std::thread reader;
        if (reads)
            reader = std::thread([&] { client->read(sent); });
        pushSamples(queue, sent);
        if (reads) {
            // Reached even when pushSamples fails, which matters because destroying a thread that
            // was not joined ends the process.
            reader.join();
            EXPECT_TRUE(holdsAtMost(queue, kDrained)) << queue.heldBytes();
        } else {
            // Beyond what the sockets' buffers took.
            EXPECT_GE(queue.heldBytes(), 24 * kSegment);
        }
        queue.stopQueue();
        EXPECT_EQ(queue.heldBytes(), kSegment);
    }
}

// Bytes a reset dropped behind a unit in transfer come back once that unit is out, though no
// take follows.
TEST_F(DataSendQueueTest, WhatAResetDroppedComesBackOnceTheUnitInTransferIsOut)
{
    auto* consumer = attach();
    consumer->holdAfter(1);
    ASSERT_GT(push(0, 0, 0, payloadOf(100, 1)), 0);
    ASSERT_TRUE(consumer->waitHeld());
    // The consumer is held, so nothing drains meanwhile and the lower bound that follows is exact
    // enough to test at once.
    pushSamples(queue, 24 * kSegment);
    EXPECT_GE(queue.heldBytes(), 24 * kSegment);
    queue.reset();
    consumer->release();
    EXPECT_TRUE(holdsAtMost(queue, kDrained)) << queue.heldBytes();
}

// Several producers take turns under one lock, a reset comes now and then, and the consumer
// checks that it only ever sees whole packets.
TEST(DataSendQueueThreads, ConcurrentProducersAndResetsNeverSplitAPacket)
{
    MarkerClock clock;
    DataSendQueue queue(clock);
    auto owned = std::make_unique<ScriptedConsumer>();
    auto* consumer = owned.get();
    // Smaller than many units and no multiple of the packet sizes, so writes end in the middle of
    // packets.
    consumer->takeAtMost(333);
    ASSERT_EQ(queue.attachConsumer(std::move(owned)), 0);

    std::mutex sendMutex;
    std::atomic<bool> done {false};
    std::vector<std::thread> producers;
    for (uint8_t p = 0; p < 3; ++p) {
        producers.emplace_back([&, p] {
            const Bytes payload = payloadOf(100 + p * 50u, p);
            for (uint32_t i = 0; i < 300; ++i) {
                std::lock_guard lock(sendMutex);
                DataPacketDescriptor packet;
                QORINetBase().prepareDataPacket(packet, p, payload.data(), static_cast<uint32_t>(payload.size()), i,
                                                (i % 5 == 0) ? 0x81 : 0x00);
                queue.pushPacket(packet);
            }
        });
    }
    std::thread resetter([&] {
        while (!done) {
            {
                std::lock_guard lock(sendMutex);
                queue.reset();
            }
            std::this_thread::sleep_for(1ms);
        }
    });
    for (auto& producer : producers)
        producer.join();
    // Set after the producers have finished, and the resetter is joined before the end marker is
    // pushed; a later reset could drop the marker.
    done = true;
    resetter.join();
    {
        std::lock_guard lock(sendMutex);
        queue.push(wire(9, 2, 0x81, Bytes(32, 0)));
    }

    // The last packet pushed is the stream's end marker; everything before it parses whole.
    Bytes got;
    for (int tries = 0; tries < 1000; ++tries) {
        got = consumer->waitFor(0);
        // The marker is 12 + 32 + 32 = 76 bytes and its clock packet 52, so it starts 128 bytes
        // before the end. Byte 3 of the header holds the board, and 9 is used by none of the
        // producers.
        if (got.size() >= 76 + 52 && got[got.size() - 52 - 76 + 3] == 9)
            break;
        std::this_thread::sleep_for(5ms);
    }
    size_t position = 0;
    size_t packets = 0;
    while (position + 12 <= got.size()) {
        qorinet_api::QORINetDataHeader header;
        std::memcpy(&header, got.data() + position, sizeof header);
        ASSERT_EQ(header.magic, 0xAAAA) << "at byte " << position;
        const size_t size = QORINetBase::dataPacketSize(header.length, header.flags);
        // Leaves out the end marker with board 9 and the clock packets with value 5. The
        // producers' own packets numbered 5 are passed over too, though their magic and size still
        // count.
        if (header.boardIndex < 3 && header.value != 5) {
            ASSERT_EQ(header.length, 100 + header.boardIndex * 50u);
            ASSERT_EQ(got[position + 12], header.boardIndex) << "payload starts where it should";
        }
        // Headers are found by size alone, so one split packet would put the next step on bytes
        // without the magic.
        position += size;
        ++packets;
    }
    // Equality means that no partial packet is left at the end.
    EXPECT_EQ(position, got.size());
    EXPECT_GT(packets, 1u);
}

} // namespace dsq_test
