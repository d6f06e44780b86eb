/*
 * Checks how MessageSendQueue writes, holds back and drops messages. Most tests put it on a
 * RoomSocket, whose room and failure they change between calls: send() writes what fits and queues
 * the rest, writeQueued() pushes the rest out later, and messagesIn() parses the collected bytes
 * back into messages for comparison. The last test uses a real loopback connection with two
 * sending threads. Each message is its payload plus 40 bytes, which is where the expected sizes
 * come from.
 */
#include "qorinet_api/server/src/message_send_queue.h"
#include "qorinet_api/server/src/test/node_connection_test_support.h"

#include "uni/net/test/loopback.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace message_send_queue_test {

using Bytes = std::vector<uint8_t>;
using qorinet_api::MessageSendQueue;

// A connection with the room the test gives it: each send takes what fits (-8 when nothing
// does) or fails with the result set.
class RoomSocket : public uni::Socket {
public:
    RoomSocket() : uni::Socket(uni::SocketFlag::Connected, uni::kFamilyIpv4) {}

    uni::UniResult open() override { return 0; }
    uni::UniResult receive(void*, size_t, bool) override { return -1; }
    uni::UniResult receiveFrom(void*, size_t, std::string&, int&, bool) override { return -1; }
    // A set failure wins over any room. Otherwise the write may be partial: 9040 bytes offered
    // with a room of 5000 take 5000 and leave a room of 0, and the next call returns kUniTimeout.
    uni::UniResult send(const void* data, size_t size) override
    {
        // Counted before the outcome is known, so failed and empty attempts count as well. An
        // unchanged number therefore proves that the queue did not touch the socket at all.
        ++sends;
        if (failure != 0)
            return failure;
        const size_t taken = std::min(size, room);
        if (taken == 0)
            return uni::kUniTimeout;
        const auto* bytes = static_cast<const uint8_t*>(data);
        wire.insert(wire.end(), bytes, bytes + taken);
        room -= taken;
        return static_cast<uni::UniResult>(taken);
    }

    // What the socket will still take in total, not per call; each send uses it up.
    size_t room = SIZE_MAX;
    int failure = 0;
    int sends = 0;
    Bytes wire;
};

struct Message {
    uint32_t command = 0;
    Bytes payload;
    bool operator==(const Message&) const = default;
};

// The messages of a stream; a torn one fails the test.
std::vector<Message> messagesIn(const Bytes& wire)
{
    std::vector<Message> messages;
    // framesIn stops at the first bad message and puts its error in the result, so a torn stream
    // yields one failure here and a shorter list.
    for (const node_connection_testing::Frame& frame : node_connection_testing::framesIn(wire)) {
        EXPECT_GT(frame.result, 0) << "message " << messages.size() << " is whole and its digest checks out";
        messages.push_back({frame.command, frame.payload});
    }
    return messages;
}

// Byte i is i * 13 + seed, cut to eight bits: seed 1 starts 1, 14, 27. Payloads with different
// seeds differ at every position, so swapped or shifted bytes show up in the comparison.
Bytes pattern(size_t size, uint8_t seed)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 13 + seed);
    return bytes;
}

// The time the queue sees when it is given testClock; it moves only when a test changes it, so
// stall times can be compared exactly. It is a plain variable, for tests with a single thread.
uint64_t g_nowUs = 0;
uint64_t testClock()
{
    return g_nowUs;
}

TEST(MessageSendQueue, MessagesTheConnectionTakesGoOutAtOnceWhole)
{
    RoomSocket socket;
    MessageSendQueue queue(socket);
    const Bytes shortPayload = pattern(100, 1);
    EXPECT_EQ(queue.send(shortPayload.data(), 0x4020, 100), 140);
    EXPECT_EQ(socket.sends, 1) << "a short message is one write";
    // A long one: header and payload together, then the digest computed meanwhile.
    const Bytes longPayload = pattern(20000, 2);
    EXPECT_EQ(queue.send(longPayload.data(), 0x4031, 20000), 20040);
    // The total so far: 1 write for the short message and 3 for the long one.
    EXPECT_EQ(socket.sends, 4);
    // A null payload is accepted with length 0 and gives a message of 40 bytes. With length 1,
    // below, it is refused before anything is written, so the count stays at 4 + 1.
    EXPECT_EQ(queue.send(nullptr, 0x2031, 0), 40);
    EXPECT_EQ(queue.queued(), 0u);
    EXPECT_EQ(queue.stalledUs(), 0u);
    EXPECT_EQ(messagesIn(socket.wire),
              (std::vector<Message> {{0x4020, shortPayload}, {0x4031, longPayload}, {0x2031, {}}}));

    EXPECT_EQ(queue.send(nullptr, 0x4020, 1), qorinet_api::kQnNullArgument);
    EXPECT_EQ(socket.sends, 5) << "a refused message writes nothing";
}

// What the connection has no room for waits whole, in order, and goes out as room comes; how
// long the connection took nothing counts from the last byte it took.
TEST(MessageSendQueue, WhatFindsNoRoomWaitsWholeInOrder)
{
    g_nowUs = 1'000'000;
    RoomSocket socket;
    socket.room = 5000;
    MessageSendQueue queue(socket, testClock);
    std::vector<Message> sent;
    for (uint8_t n = 0; n < 6; ++n) {
        sent.push_back({static_cast<uint32_t>(0x4030 + n), pattern(n % 2 == 0 ? 9000 : 300, n)});
        const auto length = static_cast<uint32_t>(sent.back().payload.size());
        // The result is the whole message's length even when part or all of it had to wait; a
        // caller cannot tell from it whether the bytes have left.
        EXPECT_EQ(queue.send(sent.back().payload.data(), static_cast<uint16_t>(sent.back().command), length),
                  static_cast<int32_t>(length + 40));
    }
    // Even n sends 9040 bytes and odd n 340, in all 28140. The first message takes the whole room
    // of 5000, so its last 4040 bytes and the five messages behind it wait: 23140 bytes.
    const size_t total = 3 * 9040 + 3 * 340;
    EXPECT_EQ(socket.wire.size(), 5000u);
    EXPECT_EQ(queue.queued(), total - 5000);

    g_nowUs += 1500;
    EXPECT_EQ(queue.stalledUs(), 1500u);
    EXPECT_EQ(queue.writeQueued(), total - 5000) << "no room, nothing taken";
    EXPECT_EQ(queue.stalledUs(), 1500u);

    // Room a little at a time; each byte taken starts the count again.
    socket.room = 7;
    // Seven bytes out of the middle of the first message: the queue has to remember its place
    // within a message, and even so little ends the stall.
    EXPECT_EQ(queue.writeQueued(), total - 5007);
    EXPECT_EQ(queue.stalledUs(), 0u);
    g_nowUs += 400;
    EXPECT_EQ(queue.stalledUs(), 400u);
    // A message sent meanwhile waits behind the others.
    sent.push_back({0x2030, {}});
    // The new message may not overtake the torn one at the head, or its bytes would land inside
    // that message on the wire.
    EXPECT_EQ(queue.send(nullptr, 0x2030, 0), 40);
    EXPECT_EQ(queue.queued(), total - 5007 + 40);

    socket.room = SIZE_MAX;
    EXPECT_EQ(queue.writeQueued(), 0u);
    EXPECT_EQ(queue.stalledUs(), 0u);
    EXPECT_EQ(messagesIn(socket.wire), sent);
}

TEST(MessageSendQueue, AFailedWriteDropsEverythingUntilReset)
{
    RoomSocket socket;
    socket.room = 100;
    MessageSendQueue queue(socket);
    const Bytes payload = pattern(1000, 3);
    // 100 of the 1040 bytes go out and 940 stay queued, so the failure below hits a message that
    // is already partly written.
    ASSERT_EQ(queue.send(payload.data(), 0x4020, 1000), 1040);
    ASSERT_GT(queue.queued(), 0u);

    socket.failure = uni::kUniSystemError;
    socket.room = SIZE_MAX;
    EXPECT_EQ(queue.writeQueued(), 0u) << "a peer that is gone takes nothing more";
    const int sends = socket.sends;
    // The error is kept: later sends return it at once, without another attempt on the socket, as
    // the unchanged count shows.
    EXPECT_EQ(queue.send(payload.data(), 0x4020, 1000), uni::kUniSystemError);
    EXPECT_EQ(queue.send(nullptr, 0x2020, 0), uni::kUniSystemError);
    EXPECT_EQ(socket.sends, sends);

    // A new connection on the socket.
    socket.failure = 0;
    // The wire still holds the first 100 bytes of the dropped message, which would read as a torn
    // one in front of the new connection's first message.
    socket.wire.clear();
    queue.reset();
    EXPECT_EQ(queue.send(nullptr, 0x2020, 0), 40);
    EXPECT_EQ(messagesIn(socket.wire), (std::vector<Message> {{0x2020, {}}}));
}

// Two threads send on one connection whose reader is slower than they: every message arrives
// whole, and each thread's in the order it sent them.
TEST(MessageSendQueue, SendersOfTwoThreadsNeverCutEachOther)
{
    loopback::Connection link;
    link.server.setSendWithoutWaiting(true);
    // A small send buffer makes the kernel take large replies in pieces, so that the queue is in
    // use while both threads send.
    const int small = 4096;
    ::setsockopt(link.server.getDescriptor(), SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    MessageSendQueue queue(link.server);
    constexpr int kReplies = 40;
    constexpr int kBeats = 400;
    const Bytes reply = pattern(30000, 4);

    Bytes received;
    link.client.applyReceiveTimeout(100);
    std::thread reader([&] {
        // 40 replies of 30040 bytes and 400 heartbeats of 40 make 1217600 bytes. The reader stops
        // there, or after 50 receives in a row without data, about five seconds at 100 ms each.
        const size_t expected = size_t {kReplies} * (reply.size() + 40) + size_t {kBeats} * 40;
        uint8_t piece[1500];
        for (int idle = 0; received.size() < expected && idle < 50;) {
            const int got = link.client.receive(piece, sizeof piece, true);
            if (got > 0)
                received.insert(received.end(), piece, piece + got);
            else if (got != uni::kUniTimeout)
                return;
            idle = got > 0 ? 0 : idle + 1;
        }
    });
    std::thread beats([&] {
        for (int beat = 0; beat < kBeats; ++beat) {
            // The number modulo 16 goes into the command, so the receiving side can check the
            // order of the heartbeats. The result is 40 whether the message was written or queued.
            EXPECT_EQ(queue.send(nullptr, static_cast<uint16_t>(0x2000 + beat % 16), 0), 40);
            queue.writeQueued();
        }
    });
    for (int n = 0; n < kReplies; ++n) {
        EXPECT_EQ(queue.send(reply.data(), static_cast<uint16_t>(0x4000 + n), static_cast<uint32_t>(reply.size())),
                  static_cast<int32_t>(reply.size() + 40));
        queue.writeQueued();
    }
    beats.join();
    // Both senders are done, so nobody else would push out what is left. The loop also ends if a
    // write fails, as the queue then drops its content and returns 0.
    while (queue.writeQueued() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // received belongs to the reader thread until this join; it may be read only afterwards.
    reader.join();

    int replies = 0;
    int beatsSeen = 0;
    for (const Message& message : messagesIn(received)) {
        // Replies use commands from 0x4000 up and heartbeats 0x2000 to 0x200f. Order is checked
        // within each kind, since how the two threads interleave is not fixed.
        if (message.command >= 0x4000) {
            EXPECT_EQ(message.command, 0x4000u + static_cast<uint32_t>(replies)) << "replies in order";
            EXPECT_EQ(message.payload, reply);
            ++replies;
        } else {
            EXPECT_EQ(message.command, 0x2000u + static_cast<uint32_t>(beatsSeen % 16)) << "heartbeats in order";
            ++beatsSeen;
        }
    }
    EXPECT_EQ(replies, kReplies);
    EXPECT_EQ(beatsSeen, kBeats);
}

} // namespace message_send_queue_test
