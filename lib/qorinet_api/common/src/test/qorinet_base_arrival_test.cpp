/*
 * Sends one long sealed message through receiveStreamMessage in reads of many sizes, with and
 * without a read-ahead buffer. A socket hands out a prepared byte stream in limited portions, so
 * the boundaries between reads fall inside the header, payload and digest. Each combination must
 * accept the intact stream and report a digest mismatch for a copy with one changed byte.
 */
#include "qorinet_api/common/src/qorinet_base.h"
#include "qorinet_api/common/src/stream_read_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace qorinet_arrival_test {

using Bytes = std::vector<uint8_t>;
using qorinet_api::kMessageOverhead;
using qorinet_api::QORINetBase;

// Hands out a stream in reads of at most `step` bytes.
class TricklingSocket : public uni::Socket {
public:
    TricklingSocket(Bytes stream, size_t step)
        : uni::Socket(uni::SocketFlag::Connected, uni::kFamilyIpv4), stream_(std::move(stream)), step_(step)
    {
    }

    uni::UniResult open() override { return 0; }
    uni::UniResult receive(void* buffer, size_t size, bool) override
    {
        // The smallest of what is asked, the step and what is left. At the end of the stream this
        // is 0, which the reader takes as a closed connection.
        const size_t n = std::min({size, step_, stream_.size() - at_});
        std::memcpy(buffer, stream_.data() + at_, n);
        at_ += n;
        return static_cast<uni::UniResult>(n);
    }
    uni::UniResult receiveFrom(void* buffer, size_t size, std::string&, int&, bool partial) override
    {
        return receive(buffer, size, partial);
    }
    uni::UniResult send(const void*, size_t) override { return -1; }

private:
    Bytes stream_;
    size_t step_;
    size_t at_ = 0;
};

Bytes sealedMessage(uint16_t command, size_t size)
{
    Bytes buffer(size + kMessageOverhead);
    // The payload has to be in place before sealing, since the digest covers it. It starts at
    // offset 8, behind the header, and its bytes run 7, 38, 69 and so on, modulo 256.
    std::generate_n(buffer.begin() + 8, size, [i = size_t {0}]() mutable { return static_cast<uint8_t>(i++ * 31 + 7); });
    QORINetBase().sealMessage(buffer.data(), command, static_cast<uint32_t>(size));
    return buffer;
}

// The long path digests each read's payload bytes as they arrive: whatever the reads, and with
// or without the read-ahead, an intact message is taken and any altered byte is found.
TEST(QORINetBaseArrival, ALongMessageIsCheckedWhateverTheReadsItArrivesIn)
{
    // 12388 payload bytes, 12428 with header and digest: more than the larger read-ahead of 8192
    // can hold at once.
    const Bytes wire = sealedMessage(0x4031, 3 * 4096 + 100);
    const Bytes payload(wire.begin() + 8, wire.end() - 32);
    const auto receive = [](const Bytes& stream, size_t step, size_t readAhead, Bytes& out, uint32_t& command) {
        TricklingSocket socket(stream, step);
        uint32_t length = 0;
        const auto limits = qorinet_api::ReceiveLimits::commandConnection();
        int32_t result = 0;
        if (readAhead == 0) {
            result = QORINetBase().receiveStreamMessage(socket, out, command, length, limits);
        } else {
            qorinet_api::StreamReadAhead ahead(readAhead);
            result = QORINetBase().receiveStreamMessage(socket, ahead, out, command, length, limits);
        }
        // The receiver may leave the vector longer than the message, so it is cut to the reported
        // length before comparing.
        out.resize(length);
        return result;
    };
    // The first step delivers whatever is asked in one read; 7 is less than the 8-byte header, so
    // even that arrives in pieces. A read-ahead of 0 selects the overload without a buffer.
    for (const size_t step : {size_t {1} << 20, size_t {4096}, size_t {1000}, size_t {135}, size_t {7}}) {
        for (const size_t readAhead : {size_t {0}, size_t {64}, size_t {8192}}) {
            SCOPED_TRACE(::testing::Message() << "reads of " << step << ", read-ahead " << readAhead);
            Bytes received;
            uint32_t command = 0;
            EXPECT_EQ(receive(wire, step, readAhead, received, command), static_cast<int32_t>(wire.size()));
            EXPECT_EQ(command, 0x4031u);
            EXPECT_EQ(received, payload);
            // Offsets in the command, at the payload's start, inside it, near its end and in the
            // last digest byte. The length field, bytes 4 to 7, is left out, because changing it
            // would change how much is read.
            for (const size_t at : {size_t {3}, size_t {8}, size_t {4096 + 17}, wire.size() - 40, wire.size() - 1}) {
                SCOPED_TRACE(at);
                Bytes altered = wire;
                altered[at] ^= 0x10;
                uint32_t untouched = 99;
                EXPECT_EQ(receive(altered, step, readAhead, received, untouched), qorinet_api::kQnDigestMismatch);
                // The command is handed out only after the digest has matched.
                EXPECT_EQ(untouched, 99u);
            }
        }
    }
}

} // namespace qorinet_arrival_test
