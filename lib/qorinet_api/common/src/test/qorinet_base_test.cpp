/*
 * Exercises the framing of command messages and data packets: building, sealing, sending, and
 * receiving from streams and datagrams. A command message is an 8-byte header, the payload and a
 * 32-byte digest; a data packet has a 12-byte header, and its flags decide whether a digest
 * follows. Most receiving tests queue bytes and result codes in a ScriptedSocket, run one receive
 * call and compare its result, its outputs and sometimes the number of reads. Frames from an
 * independent peer tie the format to something other than this code, and the later tests repeat
 * the stream rules with a StreamReadAhead in between.
 */
#include "qorinet_api/common/src/qorinet_base.h"
#include "qorinet_api/common/src/stream_read_ahead.h"
#include "testing/peer_frames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace qorinet_base_test {

using Bytes = std::vector<uint8_t>;
using qorinet_api::QORINetBase;
using qorinet_api::ReceiveLimits;

// A socket whose reads are scripted: each step hands out bytes (at most what is asked, the rest
// stays for the next read) or a result code. Writes are collected.
class ScriptedSocket : public uni::Socket {
public:
    ScriptedSocket() : uni::Socket(uni::SocketFlag::Connected, uni::kFamilyIpv4) {}

    // Steps are served in the order queued, so a test places a timeout, an error or a close
    // exactly between two bytes.
    void queueBytes(const Bytes& bytes) { steps_.emplace_back(bytes); }
    void queueResult(int result) { steps_.emplace_back(result); }

    uni::UniResult open() override { return 0; }
    uni::UniResult receive(void* buffer, size_t size, bool) override
    {
        ++reads;
        // A script that has run out reads like a connection closed by the peer, so a test needs no
        // closing step of its own.
        if (steps_.empty())
            return 0;
        // A result code is used up by one read and delivers no bytes; the next read goes on with
        // the following step.
        if (std::holds_alternative<int>(steps_.front())) {
            const int result = std::get<int>(steps_.front());
            steps_.pop_front();
            return result;
        }
        Bytes& bytes = std::get<Bytes>(steps_.front());
        const size_t n = std::min(size, bytes.size());
        std::memcpy(buffer, bytes.data(), n);
        // Only what was asked for is taken; the rest stays at the front, as on a real stream, so
        // one queued block can serve header, payload and digest in separate reads.
        bytes.erase(bytes.begin(), bytes.begin() + static_cast<long>(n));
        if (bytes.empty())
            steps_.pop_front();
        return static_cast<uni::UniResult>(n);
    }
    uni::UniResult receiveFrom(void* buffer, size_t size, std::string&, int&, bool partial) override
    {
        return receive(buffer, size, partial);
    }
    // Accepts everything at once; the call counter lets a test see whether a message went out in
    // one piece.
    uni::UniResult send(const void* data, size_t size) override
    {
        ++sends;
        const auto* bytes = static_cast<const uint8_t*>(data);
        sent.insert(sent.end(), bytes, bytes + size);
        return static_cast<uni::UniResult>(size);
    }

    Bytes sent;
    int sends = 0;
    int reads = 0;

private:
    std::deque<std::variant<Bytes, int>> steps_;
};

// A clock that moves one second on every reading.
uint64_t g_steppingClockUs = 0;
// The counter is shared by the tests and never reset, so only differences between readings mean
// anything. A limit of 10'000'000 microseconds is used up after about ten readings, without
// waiting.
uint64_t steppingClock()
{
    g_steppingClockUs += 1'000'000;
    return g_steppingClockUs;
}

ReceiveLimits limits(uint32_t maxPayload = 1 << 20)
{
    // 1 MiB of payload and one hour, wide enough that neither limit decides a test which does not
    // choose its own.
    return {maxPayload, 3'600'000'000ull, nullptr};
}

Bytes fromHex(const std::string& hex)
{
    return qn_testing::bytesFromHex(hex);
}

// Frames written by the independent Python peer (test/data/node_frames.py).
std::map<std::string, Bytes> peerFrames()
{
    return qn_testing::readPeerFrames(std::string(QN_QORINET_COMMON_TEST_DATA) + "/node_frames.txt");
}

Bytes sealed(uint16_t command, const Bytes& payload)
{
    Bytes buffer(payload.size() + qorinet_api::kMessageOverhead);
    // Copied before sealing, because the digest is taken over the payload as it stands in the
    // buffer.
    std::copy(payload.begin(), payload.end(), buffer.begin() + 8);
    QORINetBase().sealMessage(buffer.data(), command, static_cast<uint32_t>(payload.size()));
    return buffer;
}

TEST(QORINetBase, AcceptsEveryMessageOfTheIndependentPeer)
{
    const auto frames = peerFrames();
    // Without the count, an empty or shortened frame file would let the loops below pass without
    // checking anything.
    ASSERT_EQ(frames.size(), 11u);
    const QORINetBase base;
    for (const auto& [name, frame] : frames) {
        // rfind with position 0 can only match at the start, so this picks the frames by prefix;
        // the data packets have their own test.
        if (name.rfind("message_", 0) != 0)
            continue;
        SCOPED_TRACE(name);
        qorinet_api::QORINetMessageHeader header;
        // Copied out rather than cast, since the byte vector gives no promise of the alignment the
        // header type needs.
        std::memcpy(&header, frame.data(), sizeof header);
        const Bytes payload(frame.begin() + 8, frame.end() - 32);

        ScriptedSocket stream;
        stream.queueBytes(frame);
        Bytes received;
        uint32_t command = 0;
        uint32_t length = 0;
        EXPECT_EQ(base.receiveStreamMessage(stream, received, command, length, limits()),
                  static_cast<int32_t>(frame.size()));
        EXPECT_EQ(command, header.command);
        EXPECT_EQ(length, payload.size());
        // Only the first `length` bytes belong to the message; the vector itself may be longer.
        EXPECT_EQ(Bytes(received.begin(), received.begin() + length), payload);

        ScriptedSocket datagram;
        datagram.queueBytes(frame);
        Bytes buffer(4096);
        // Reset so that the stream read's values cannot stand in for those of the datagram read.
        command = length = 0;
        EXPECT_EQ(base.receiveDatagramMessage(datagram, buffer, command, length), static_cast<int32_t>(frame.size()));
        EXPECT_EQ(command, header.command);

        // Our digest of the peer's header and payload is the peer's digest, also at the hashed
        // lengths of 135 and 271 bytes where the node's digest is not the FIPS 202 one.
        uint8_t digest[32];
        ASSERT_EQ(base.computeDigest(digest, frame.data(), frame.data() + 8, length), 0);
        EXPECT_EQ(Bytes(digest, digest + 32), Bytes(frame.end() - 32, frame.end()));
    }
}

TEST(QORINetBase, BuildsTheIndependentPeersDataPacketsByteForByte)
{
    const auto frames = peerFrames();
    const QORINetBase base;
    for (const auto& [name, frame] : frames) {
        if (name.rfind("data_", 0) != 0)
            continue;
        SCOPED_TRACE(name);
        qorinet_api::QORINetDataHeader header;
        std::memcpy(&header, frame.data(), sizeof header);

        // Holds the peer's payload behind a blanked header and ends before any digest, so header
        // and digest in the result can only come from buildDataPacket, which works on the payload
        // in place.
        Bytes built(frame.begin(), frame.begin() + 12 + header.length);
        std::fill(built.begin(), built.begin() + 12, 0);
        ASSERT_EQ(base.buildDataPacket(built, header.boardIndex, header.length, header.value, header.flags, 0), 0);
        EXPECT_EQ(built, frame);

        ScriptedSocket stream;
        stream.queueBytes(frame);
        Bytes payload;
        uint32_t board = 0;
        uint32_t value = 0;
        uint32_t flags = 0;
        // Returns the payload length, unlike receiveStreamMessage, which returns the size of the
        // whole message.
        EXPECT_EQ(base.receiveDataPacket(stream, board, payload, value, flags, limits()),
                  static_cast<int32_t>(header.length));
        EXPECT_EQ(board, header.boardIndex);
        EXPECT_EQ(value, header.value);
        EXPECT_EQ(flags, header.flags);
    }
    EXPECT_EQ(frames.at("data_server_info").size(), 76u);
    EXPECT_EQ(frames.at("data_sample_count").size(), 52u);
    for (const char* end : {"data_acq_ended", "data_can_ended", "data_uart_ended"})
        EXPECT_EQ(frames.at(end).size(), 76u) << end;
}

TEST(QORINetBase, EmptyMessageIsFortyBytesAndSentWithOneCall)
{
    const QORINetBase base;
    Bytes buffer(40);
    ScriptedSocket socket;
    // 8 bytes of header, no payload, 32 of digest. The caller provides the buffer for all of it,
    // which is what lets the message leave in a single send.
    EXPECT_EQ(base.sendMessage(socket, buffer.data(), 0x20, 0), 40);
    EXPECT_EQ(socket.sends, 1);
    ASSERT_EQ(socket.sent.size(), 40u);

    ScriptedSocket reader;
    reader.queueBytes(socket.sent);
    Bytes payload;
    uint32_t command = 0;
    // Starts at 7, so the 0 expected below proves that the length was written.
    uint32_t length = 7;
    EXPECT_EQ(base.receiveStreamMessage(reader, payload, command, length, limits()), 40);
    EXPECT_EQ(command, 0x20u);
    EXPECT_EQ(length, 0u);
}

// One buffer frames message after message: each reads back whole, a short one after a long one
// included, and an empty one from a null payload.
TEST(QORINetBase, FramedMessagesReadBackWholeFromOneBuffer)
{
    const QORINetBase base;
    const Bytes payloads[] = {Bytes(300, 0x5A), Bytes {1, 2, 3}, Bytes {}};
    // Goes from 1000 bytes to 340, 43 and 40: frameMessage sets the size exactly, so no tail of an
    // earlier, longer message is left behind. The 0xEE filling would show up if it were.
    Bytes message(1000, 0xEE);
    for (const Bytes& payload : payloads) {
        const auto length = static_cast<uint32_t>(payload.size());
        // A null payload is accepted together with length 0.
        base.frameMessage(message, payload.empty() ? nullptr : payload.data(), 0x31, length);
        ASSERT_EQ(message.size(), payload.size() + qorinet_api::kMessageOverhead);
        uint32_t command = 0;
        uint32_t read = 0;
        EXPECT_EQ(QORINetBase::checkMessage(message, static_cast<int32_t>(message.size()), command, read),
                  static_cast<int32_t>(message.size()));
        EXPECT_EQ(command, 0x31u);
        EXPECT_EQ(read, length);
        EXPECT_EQ(Bytes(message.begin() + 8, message.begin() + 8 + length), payload);
    }
}

TEST(QORINetBase, EveryHeaderDrawsANewTag)
{
    std::vector<uint16_t> tags;
    for (int i = 0; i < 8; ++i) {
        const Bytes message = sealed(0x11, {1, 2, 3});
        // The tag is the first two bytes of the header, low byte first.
        tags.push_back(static_cast<uint16_t>(message[0] | (message[1] << 8)));
    }
    // Asks only that the eight tags are not all the same. Two equal ones may occur by chance in 16
    // bits and are no failure.
    EXPECT_NE(std::count(tags.begin(), tags.end(), tags[0]), 8);
}

TEST(QORINetBase, DatagramWithWrongSizeOrAlteredPayloadIsRefused)
{
    const QORINetBase base;
    // 8 + 4 + 32 = 44 bytes. A datagram must have exactly the size its header announces, so 43 and
    // 45 are both length errors; with 5 bytes there is not even a header to read.
    const Bytes good = sealed(0x4011, {'a', 'b', 'c', 'd'});
    Bytes longer = good;
    longer.push_back(0);
    Bytes altered = good;
    // Offset 9 is the second payload byte, so the size stays right and only the digest can tell.
    altered[9] ^= 1;
    const struct {
        const char* name;
        Bytes datagram;
        int32_t expected;
    } cases[] = {
        {"one byte short", Bytes(good.begin(), good.end() - 1), qorinet_api::kQnLengthMismatch},
        {"one byte long", longer, qorinet_api::kQnLengthMismatch},
        {"shorter than a header", Bytes(good.begin(), good.begin() + 5), qorinet_api::kQnLengthMismatch},
        {"payload altered", altered, qorinet_api::kQnDigestMismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSocket socket;
        socket.queueBytes(c.datagram);
        Bytes buffer(256);
        // On refusal neither output may change, so a caller never sees the command of a message
        // that failed its check.
        uint32_t command = 99;
        uint32_t length = 99;
        EXPECT_EQ(base.receiveDatagramMessage(socket, buffer, command, length), c.expected);
        EXPECT_EQ(command, 99u);
        EXPECT_EQ(length, 99u);
    }
}

TEST(QORINetBase, StreamEndingEarlyReturnsTheSocketsResultNeverADigestError)
{
    const QORINetBase base;
    // 60 bytes: 8 of header, 20 of payload, 32 of digest. Each case stops at another point of it.
    const Bytes message = sealed(0x15, Bytes(20, 7));
    const Bytes header(message.begin(), message.begin() + 8);
    const Bytes headerAndPayload(message.begin(), message.end() - 32);
    const struct {
        const char* name;
        Bytes before;
        // The code that ends the read is handed through unchanged: 0 for a closed connection, a
        // negative code for an error. A digest that is five bytes short therefore counts as a
        // close, not as a mismatch.
        int end;
    } cases[] = {
        {"closed after the header", header, 0},
        {"error after the header", header, uni::kUniSystemError},
        {"closed before the digest", headerAndPayload, 0},
        {"closed in the middle of the digest", Bytes(message.begin(), message.end() - 5), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSocket socket;
        socket.queueBytes(c.before);
        socket.queueResult(c.end);
        Bytes payload;
        uint32_t command = 0;
        uint32_t length = 0;
        EXPECT_EQ(base.receiveStreamMessage(socket, payload, command, length, limits()), c.end);
    }
}

TEST(QORINetBase, StreamMessageArrivingInPartsWithStallsIsAccepted)
{
    const QORINetBase base;
    const Bytes message = sealed(0x30, Bytes(300, 0x5A));
    ScriptedSocket socket;
    // 340 bytes in 49 pieces, the last of 4 bytes, with a timeout after each. A single read that
    // times out does not end the message; the reader keeps what it has and goes on, even inside
    // the 8-byte header.
    for (size_t at = 0; at < message.size(); at += 7) {
        socket.queueBytes(Bytes(message.begin() + static_cast<long>(at),
                                message.begin() + static_cast<long>(std::min(at + 7, message.size()))));
        socket.queueResult(uni::kUniTimeout);
    }
    Bytes payload(1000, 1);  // a reused vector is not shrunk
    uint32_t command = 0;
    uint32_t length = 0;
    EXPECT_EQ(base.receiveStreamMessage(socket, payload, command, length, limits()), 340);
    EXPECT_EQ(payload.size(), 1000u);
    EXPECT_EQ(payload[299], 0x5A);
}

TEST(QORINetBase, AnnouncedPayloadBeyondTheLimitIsRefusedBeforeAllocating)
{
    const QORINetBase base;
    // The announced length is 2^32 - 16. Adding the 40 bytes of overhead in 32 bits would wrap to
    // 24, so the length itself has to be compared with the limit.
    qorinet_api::QORINetMessageHeader header {1, 2, 0xFFFFFFF0u};
    Bytes bytes(8);
    std::memcpy(bytes.data(), &header, 8);
    ScriptedSocket socket;
    socket.queueBytes(bytes);
    Bytes payload;
    uint32_t command = 0;
    uint32_t length = 0;
    EXPECT_EQ(base.receiveStreamMessage(socket, payload, command, length, ReceiveLimits::smallRequest()),
              qorinet_api::kQnLengthMismatch);
    // Still empty, so the length was checked before the buffer grew; a peer cannot claim memory
    // with eight bytes.
    EXPECT_TRUE(payload.empty());

    // The same rule for data packets, whose length is the last field of the 12-byte header: 65537
    // bytes are refused.
    qorinet_api::QORINetDataHeader dataHeader {0xAAAA, 0, 1, 0, 64 * 1024 + 1};
    Bytes dataBytes(12);
    std::memcpy(dataBytes.data(), &dataHeader, 12);
    ScriptedSocket dataSocket;
    dataSocket.queueBytes(dataBytes);
    uint32_t board = 0;
    uint32_t value = 0;
    uint32_t flags = 0;
    EXPECT_EQ(base.receiveDataPacket(dataSocket, board, payload, value, flags, ReceiveLimits::smallRequest()),
              qorinet_api::kQnLengthMismatch);
    EXPECT_TRUE(payload.empty());
}

// A peer that trickles its message cannot hold the reader past the whole-message deadline.
TEST(QORINetBase, MessageNotCompleteBeforeTheDeadlineTimesOut)
{
    const QORINetBase base;
    const Bytes message = sealed(0x30, Bytes(64, 1));
    ScriptedSocket socket;
    // 104 bytes, one per read, each followed by a timeout. Bytes keep coming, so a limit that
    // started afresh with each byte would never strike; the deadline has to cover the whole
    // message.
    for (uint8_t byte : message) {
        socket.queueBytes({byte});
        socket.queueResult(uni::kUniTimeout);
    }
    const ReceiveLimits slow {1024, 10'000'000, &steppingClock};
    Bytes payload;
    uint32_t command = 0;
    uint32_t length = 0;
    EXPECT_EQ(base.receiveStreamMessage(socket, payload, command, length, slow), qorinet_api::kQnTimeout);
    // The script holds 208 steps, so fewer than 20 reads means that the clock ended it and not the
    // end of the script.
    EXPECT_LT(socket.reads, 20);

    // No byte arrives at all here, and the data packet reader gives up by the same deadline. Read
    // to its end, the script would give 0 instead.
    ScriptedSocket silent;
    for (int i = 0; i < 100; ++i)
        silent.queueResult(uni::kUniTimeout);
    uint32_t board = 0;
    uint32_t value = 0;
    uint32_t flags = 0;
    EXPECT_EQ(base.receiveDataPacket(silent, board, payload, value, flags, slow), qorinet_api::kQnTimeout);
}

TEST(QORINetBase, DataPacketChecksOnReceipt)
{
    const QORINetBase base;
    // Room for the header and 32 payload bytes; buildDataPacket appends the digest, so the packet
    // ends up at 76 bytes with the digest at offset 44.
    Bytes info(12 + 32);
    ASSERT_EQ(base.buildDataPacket(info, 4, 32, 2, qorinet_api::kDataInfoFlags, 0), 0);
    Bytes badMagic = info;
    badMagic[0] = 0x12;
    badMagic[1] = 0x34;
    // The digest covers the header, so the changed magic needs a fresh one.
    base.computeDataDigest(badMagic.data() + 44, badMagic.data(), badMagic.data() + 12, 32, 0x81);
    Bytes altered = info;
    // Offset 20 is the ninth payload byte, behind the 12-byte header.
    altered[20] ^= 0xFF;
    Bytes empty;
    // With flags 0 there is no digest, so the whole packet is its 12-byte header.
    base.buildDataPacket(empty, 9, 0, 77, 0x00, 0);

    const struct {
        const char* name;
        Bytes packet;
        int32_t expected;
        // The result alone cannot tell an empty payload from a closed connection, as both give 0.
        // This field says whether the outputs must have been written.
        bool complete;
    } cases[] = {
        {"information packet", info, 32, true},
        {"magic other than AAAA", badMagic, 32, true},
        {"payload altered", altered, qorinet_api::kQnDigestMismatch, false},
        {"empty payload", empty, 0, true},
        {"closed inside the payload", Bytes(info.begin(), info.begin() + 20), 0, false},
        {"closed inside the digest", Bytes(info.begin(), info.end() - 1), 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedSocket socket;
        socket.queueBytes(c.packet);
        Bytes payload;
        uint32_t board = 0;
        uint32_t value = 0;
        uint32_t flags = 0;
        EXPECT_EQ(base.receiveDataPacket(socket, board, payload, value, flags, limits()), c.expected);
        // Byte 4 is the low byte of the header's value field: 2 for the information packet, 77 for
        // the empty one. After a broken packet the value keeps its initial 0.
        EXPECT_EQ(value, c.complete ? c.packet[4] : 0u);
    }
}

TEST(QORINetBase, BuildDataPacketSizesAndGrowth)
{
    const QORINetBase base;
    Bytes info;
    base.buildDataPacket(info, 0, 32, 1, 0x81, 0);
    // 12 + 32 + 32 with a digest; the stream packet below is 12 + 100 without one.
    EXPECT_EQ(info.size(), 76u);
    Bytes stream;
    base.buildDataPacket(stream, 1, 100, 0, 0x00, 0);
    EXPECT_EQ(stream.size(), 112u);

    // Back to back, and at a position past the end: the gap is zero bytes.
    Bytes joined(5, 0xEE);
    // The last argument is the position of the packet. The buffer ends at 5, so bytes 5 to 9 are
    // filled with zeros, and the packet takes 12 + 8 + 32 = 52 bytes from position 10.
    base.buildDataPacket(joined, 2, 8, 5, 0x81, 10);
    ASSERT_EQ(joined.size(), 10u + 52u);
    EXPECT_EQ(Bytes(joined.begin() + 5, joined.begin() + 10), Bytes(5, 0));
    EXPECT_EQ(joined[10], 0xAA);
    // Behind the two magic bytes come the flags and then the board index.
    EXPECT_EQ(joined[12], 0x81);
    EXPECT_EQ(joined[13], 2);

    Bytes large(500, 0x11);
    base.buildDataPacket(large, 1, 4, 0, 0x00, 0);
    // The packet itself takes 16 bytes, so a caller that reuses a larger buffer must work out the
    // size to send and not take it from the vector.
    EXPECT_EQ(large.size(), 500u);  // never shrunk
}

TEST(QORINetBase, PrepareDataPacketLeavesThePayloadInPlace)
{
    const QORINetBase base;
    const Bytes samples(64, 3);
    for (const uint8_t flags : {uint8_t {0x07}, uint8_t {0x03}, uint8_t {0x00}}) {
        qorinet_api::QORINetDataPacketRef packet;
        // Set to true first, so that a reused packet object is shown to lose the mark of an
        // earlier digest.
        packet.hasDigest = true;
        ASSERT_EQ(base.prepareDataPacket(packet, 1, samples.data(), 64, 9, flags), 0);
        EXPECT_FALSE(packet.hasDigest);
        // The packet refers to the caller's samples without copying them, so they must stay alive
        // and unchanged until it has been sent.
        EXPECT_EQ(packet.payload, samples.data());
        EXPECT_EQ(packet.header.length, 64u);
    }
    qorinet_api::QORINetDataPacketRef info;
    ASSERT_EQ(base.prepareDataPacket(info, 0, samples.data(), 32, 1, 0x81), 0);
    EXPECT_TRUE(info.hasDigest);
    // The same bytes as a packet built in one buffer.
    Bytes built(samples.begin(), samples.begin() + 32);
    // Twelve bytes go in front of the payload as room for the header; buildDataPacket then appends
    // the digest, which the last 32 bytes are compared with.
    built.insert(built.begin(), 12, 0);
    base.buildDataPacket(built, 0, 32, 1, 0x81, 0);
    EXPECT_EQ(Bytes(info.digest, info.digest + 32), Bytes(built.end() - 32, built.end()));
}

TEST(QORINetBase, NullPointersAreRefused)
{
    const QORINetBase base;
    uint8_t digest[32];
    uint8_t header[12] {};
    uint8_t payload[1] {};
    EXPECT_EQ(base.initHeader(nullptr, 1, 0), -4);
    EXPECT_EQ(base.initDataHeader(nullptr, 0, 0, 0, 0), -4);
    EXPECT_EQ(base.computeDigest(nullptr, header, payload, 0), -4);
    EXPECT_EQ(base.computeDigest(digest, nullptr, payload, 0), -4);
    // A null payload is refused even with length 0, unlike in frameMessage, so a caller without a
    // payload still has to pass some valid pointer.
    EXPECT_EQ(base.computeDigest(digest, header, nullptr, 0), -4);
    EXPECT_EQ(base.computeDataDigest(digest, header, nullptr, 0, 0x81), -4);
    qorinet_api::QORINetDataPacketRef packet;
    EXPECT_EQ(base.prepareDataPacket(packet, 0, nullptr, 0, 0, 0x81), -4);
    ScriptedSocket socket;
    EXPECT_EQ(base.sendMessage(socket, nullptr, 1, 0), -4);
    // The null buffer is noticed before anything reaches the socket.
    EXPECT_EQ(socket.sends, 0);
}

// Split into chunks of the given size, each followed by a read that times out.
void queueInChunks(ScriptedSocket& socket, const Bytes& bytes, size_t chunk)
{
    // The last chunk may be shorter, and it too is followed by a timeout, so a reader that comes
    // back after the stream meets one timeout before the script runs out.
    for (size_t at = 0; at < bytes.size(); at += chunk) {
        const auto end = std::min(at + chunk, bytes.size());
        socket.queueBytes(Bytes(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(end)));
        socket.queueResult(uni::kUniTimeout);
    }
}

TEST(QORINetBase, ReadAheadTakesEveryMessageOfAStreamWhateverItsCapacity)
{
    std::vector<Bytes> messages;
    for (const auto& [name, frame] : peerFrames()) {
        if (name.rfind("message_", 0) == 0)
            messages.push_back(frame);
    }
    // Messages of 340, 40 and 3040 bytes: larger than some of the capacities below, exactly as
    // large as the smallest one, and larger than all but the last.
    messages.push_back(sealed(0x31, Bytes(300, 0x5A)));
    messages.push_back(sealed(0x32, {}));
    messages.push_back(sealed(0x33, Bytes(3000, 0xC3)));
    Bytes stream;
    for (const Bytes& message : messages)
        stream.insert(stream.end(), message.begin(), message.end());

    const QORINetBase base;
    // 40 bytes hold just one empty message, so longer ones must be completed past the buffer; 8192
    // can hold several, which then have to be split at the right places.
    for (const size_t capacity : {size_t {40}, size_t {100}, size_t {8192}}) {
        for (const size_t chunk : {stream.size(), size_t {7}}) {
            SCOPED_TRACE(::testing::Message() << "capacity " << capacity << ", chunks of " << chunk);
            ScriptedSocket socket;
            queueInChunks(socket, stream, chunk);
            qorinet_api::StreamReadAhead readAhead(capacity);
            Bytes payload;
            for (const Bytes& message : messages) {
                qorinet_api::QORINetMessageHeader header;
                std::memcpy(&header, message.data(), sizeof header);
                uint32_t command = 0;
                uint32_t length = 0;
                ASSERT_EQ(base.receiveStreamMessage(socket, readAhead, payload, command, length, limits()),
                          static_cast<int32_t>(message.size()));
                EXPECT_EQ(command, header.command);
                ASSERT_EQ(length, header.length);
                // The payload vector is shared by all messages, so after a long one it may be
                // longer than the current message.
                EXPECT_EQ(Bytes(payload.begin(), payload.begin() + length),
                          Bytes(message.begin() + 8, message.end() - 32));
            }
            // Nothing is left over once the last message is taken, so no byte was read twice or
            // skipped on the way.
            EXPECT_EQ(readAhead.held(), 0u);
            uint32_t command = 0;
            uint32_t length = 0;
            // A close between two messages is an ordinary end and gives 0.
            EXPECT_EQ(base.receiveStreamMessage(socket, readAhead, payload, command, length, limits()), 0);
        }
    }
}

TEST(QORINetBase, ReadAheadBringsASmallMessageWithOneReadAndServesAHeldOneWithNone)
{
    const QORINetBase base;
    const Bytes first = sealed(0x21, Bytes(8, 1));
    const Bytes second = sealed(0x22, Bytes(16, 2));
    Bytes both = first;
    both.insert(both.end(), second.begin(), second.end());
    ScriptedSocket socket;
    // 48 + 56 = 104 bytes in one block: the first read takes them all, and the second message is
    // then served from the buffer.
    socket.queueBytes(both);
    qorinet_api::StreamReadAhead readAhead;
    Bytes payload;
    uint32_t command = 0;
    uint32_t length = 0;
    EXPECT_EQ(base.receiveStreamMessage(socket, readAhead, payload, command, length, limits()), 48);
    EXPECT_EQ(socket.reads, 1);
    // Worth asking before waiting on the socket: a message already held no longer shows there as
    // something to read.
    EXPECT_TRUE(readAhead.holdsMessage());
    EXPECT_EQ(base.receiveStreamMessage(socket, readAhead, payload, command, length, limits()), 56);
    EXPECT_EQ(socket.reads, 1);
    EXPECT_EQ(command, 0x22u);
    EXPECT_FALSE(readAhead.holdsMessage());

    // Part of a message is held, but is no message yet.
    socket.queueBytes(Bytes(first.begin(), first.begin() + 20));
    // Fill returns what it got, 20 of the 40 bytes asked for. The header is complete by then, but
    // the message needs 48, so holdsMessage stays false.
    EXPECT_EQ(readAhead.fill(socket, 40), 20);
    EXPECT_FALSE(readAhead.holdsMessage());
}

TEST(QORINetBase, ReadAheadRefusesWhatTheExactReadRefuses)
{
    const QORINetBase base;
    // 60 bytes, which fit both capacities used below; the long one takes 240 and does not fit into
    // 64, so its digest is checked along the other path too.
    Bytes altered = sealed(0x15, Bytes(20, 7));
    altered[10] ^= 1;
    Bytes alteredLong = sealed(0x15, Bytes(200, 7));
    alteredLong.back() ^= 1;
    const Bytes message = sealed(0x15, Bytes(200, 7));
    // 65537 bytes announced, with nothing behind the header: the refusal must come from the length
    // alone.
    qorinet_api::QORINetMessageHeader tooLong {1, 2, 64 * 1024 + 1};
    Bytes tooLongHeader(8);
    std::memcpy(tooLongHeader.data(), &tooLong, 8);
    const struct {
        const char* name;
        Bytes before;
        int end;
        int32_t expected;
    } cases[] = {
        {"payload altered", altered, 0, qorinet_api::kQnDigestMismatch},
        {"digest of a long one altered", alteredLong, 0, qorinet_api::kQnDigestMismatch},
        {"announced beyond the limit", tooLongHeader, 0, qorinet_api::kQnLengthMismatch},
        {"closed inside the header", Bytes(message.begin(), message.begin() + 5), 0, 0},
        {"closed after the header", Bytes(message.begin(), message.begin() + 8), 0, 0},
        {"error inside the payload", Bytes(message.begin(), message.begin() + 50), uni::kUniSystemError,
         uni::kUniSystemError},
        {"closed inside the digest", Bytes(message.begin(), message.end() - 5), 0, 0},
    };
    for (const size_t capacity : {size_t {64}, size_t {8192}}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.name << ", capacity " << capacity);
            ScriptedSocket socket;
            socket.queueBytes(c.before);
            // The end code follows the bytes at once, so a reader that asked for more than it
            // needs gets this code and not a timeout.
            socket.queueResult(c.end);
            qorinet_api::StreamReadAhead readAhead(capacity);
            Bytes payload;
            uint32_t command = 99;
            uint32_t length = 99;
            EXPECT_EQ(base.receiveStreamMessage(socket, readAhead, payload, command, length,
                                                ReceiveLimits::smallRequest()),
                      c.expected);
            EXPECT_EQ(command, 99u);
            // The vector grows to the real payload size at most, 200 bytes here, and never to an
            // announced length that was refused.
            EXPECT_LE(payload.size(), 200u);
        }
    }

    // The read-ahead must not weaken the deadline: 240 single bytes with timeouts in between end
    // after fewer than 20 reads, as without it.
    ScriptedSocket trickle;
    for (uint8_t byte : message) {
        trickle.queueBytes({byte});
        trickle.queueResult(uni::kUniTimeout);
    }
    qorinet_api::StreamReadAhead readAhead;
    Bytes payload;
    uint32_t command = 0;
    uint32_t length = 0;
    const ReceiveLimits slow {1024, 10'000'000, &steppingClock};
    EXPECT_EQ(base.receiveStreamMessage(trickle, readAhead, payload, command, length, slow), qorinet_api::kQnTimeout);
    EXPECT_LT(trickle.reads, 20);
}

} // namespace qorinet_base_test
