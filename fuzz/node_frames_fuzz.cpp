// Node protocol receive operations: control messages from a stream and as datagrams (also as a
// scan service takes them), and data packets, all from bytes a peer controls.

#include "fuzz_target.h"

#include "qorinet_api/common/src/qorinet_base.h"
#include "qorinet_api/common/src/qorinet_scan_request.h"
#include "qorinet_api/common/src/stream_read_ahead.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace fuzz_node_frames {

// Hands the input out in reads of at most a few bytes, then reports the peer closed.
class InputSocket : public uni::Socket {
public:
    // The socket keeps only the pointer, so the bytes must outlive it. The base is constructed as
    // connected, and part caps the reads that allow a partial result.
    InputSocket(const uint8_t* data, size_t size, size_t part)
        : uni::Socket(uni::SocketFlag::Connected, uni::kFamilyIpv4), data_(data), size_(size), part_(part)
    {
    }
    uni::UniResult open() override { return 0; }
    // A partial read gets at most part_ bytes, a full one all it asks for, and both stop at the
    // end of the input. With 10 bytes left and part_ 3, a read of 8 gives 3 if partial and 8 if
    // not. Once the input is used up the result is 0.
    uni::UniResult receive(void* buffer, size_t size, bool partial) override
    {
        const size_t n = std::min({size, size_ - at_, partial ? part_ : size});
        // Empty input may come with a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (n != 0)
            std::memcpy(buffer, data_ + at_, n);
        at_ += n;
        return static_cast<uni::UniResult>(n);
    }
    uni::UniResult receiveFrom(void* buffer, size_t size, std::string&, int&, bool partial) override
    {
        // The sender's text and number stay as the caller passed them, and the bytes come from the
        // same position as in receive.
        return receive(buffer, size, partial);
    }
    uni::UniResult send(const void*, size_t size) override { return static_cast<uni::UniResult>(size); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t part_;
    // Moves on by what each read handed out and never passes size_, so size_ - at_ cannot wrap.
    size_t at_ = 0;
};

// Time stands still for the receive calls, so a result cannot depend on how fast the run is.
uint64_t stoppedClock()
{
    return 0;
}

constexpr uint32_t kMaxPayload = 4096;

} // namespace fuzz_node_frames

QN_FUZZ_TARGET(node_frames)
{
    using namespace fuzz_node_frames;
    const qorinet_api::QORINetBase base;
    const qorinet_api::ReceiveLimits limits {kMaxPayload, 1, &stoppedClock};
    // Gives 1 to 13 bytes a read: a first byte of 20 makes 1 + 7 = 8. Empty input has no first
    // byte to look at.
    const size_t part = size == 0 ? 1 : 1 + data[0] % 13;

    {
        InputSocket socket(data, size, part);
        std::vector<uint8_t> payload;
        uint32_t command = 0;
        uint32_t length = 0;
        const int32_t result = base.receiveStreamMessage(socket, payload, command, length, limits);
        FUZZ_CHECK(payload.size() <= kMaxPayload);
        if (result > 0) {
            // A positive result counts the whole message, not just its payload, and can never
            // exceed the bytes the input held.
            FUZZ_CHECK(static_cast<uint32_t>(result) == length + qorinet_api::kMessageOverhead);
            FUZZ_CHECK(static_cast<size_t>(result) <= size);
            // What was accepted seals again into a message the datagram reader accepts.
            std::vector<uint8_t> buffer(length + qorinet_api::kMessageOverhead);
            if (length != 0)
                std::memcpy(buffer.data() + 8, payload.data(), length);
            base.sealMessage(buffer.data(), static_cast<uint16_t>(command), length);
            InputSocket again(buffer.data(), buffer.size(), buffer.size());
            uint32_t command2 = 0;
            uint32_t length2 = 0;
            FUZZ_CHECK(base.receiveDatagramMessage(again, buffer, command2, length2) == result);
            FUZZ_CHECK(command2 == command && length2 == length);
        }
    }
    {
        // Through a read-ahead the stream yields what the exact reader takes from it, message
        // for message, up to the same end.
        InputSocket exact(data, size, part);
        InputSocket ahead(data, size, part);
        // The same first byte sets both the read size and this argument: 255 gives reads of 9
        // bytes and 40 + 55 = 95 here.
        qorinet_api::StreamReadAhead readAhead(size == 0 ? 0 : 40 + data[0] % 200);
        std::vector<uint8_t> expected;
        std::vector<uint8_t> payload;
        for (;;) {
            uint32_t command = 0;
            uint32_t length = 0;
            uint32_t command2 = 0;
            uint32_t length2 = 0;
            const int32_t wanted = base.receiveStreamMessage(exact, expected, command, length, limits);
            const int32_t result = base.receiveStreamMessage(ahead, readAhead, payload, command2, length2, limits);
            // Compared before the loop is left, so the final error or end code must agree as well.
            FUZZ_CHECK(result == wanted);
            if (wanted <= 0)
                break;
            FUZZ_CHECK(command2 == command && length2 == length);
            // Both vectors are reused from message to message, so only the first length bytes are
            // compared, and an empty payload skips data() pointers that may be null.
            FUZZ_CHECK(length == 0 || std::memcmp(payload.data(), expected.data(), length) == 0);
        }
    }
    {
        // With part equal to size even a partial read can take the datagram whole.
        InputSocket socket(data, size, size);
        // One byte more than the datagram, so the buffer is not empty even for empty input; an
        // input of 80000 bytes meets a buffer of 70000.
        std::vector<uint8_t> buffer(std::min<size_t>(size + 1, 70000));
        uint32_t command = 0;
        uint32_t length = 0;
        const int32_t result = base.receiveDatagramMessage(socket, buffer, command, length);
        if (result > 0)
            FUZZ_CHECK(static_cast<uint32_t>(result) == length + qorinet_api::kMessageOverhead);

        // A scan service's receive: a sender it refuses leaves the datagram unread; one it
        // takes gets the datagram reader's verdict, an empty datagram counting as too short.
        for (const bool taken : {false, true}) {
            // A new socket each turn, because a taken datagram moves the read position.
            InputSocket scan(data, size, size);
            std::vector<uint8_t> scanBuffer(buffer.size());
            // Marker values, which show below that a refused sender leaves both outputs untouched.
            uint32_t scanCommand = 0x7777;
            uint32_t scanLength = 0x7777;
            std::string source;
            const int32_t scanned = qorinet_api::receiveScanRequest(scan, scanBuffer, scanCommand, scanLength, source,
                                                                    [taken](const std::string&) { return taken; });
            if (!taken) {
                FUZZ_CHECK(scanned == 0 && scanCommand == 0x7777 && scanLength == 0x7777);
                continue;
            }
            FUZZ_CHECK(scanned == (size == 0 ? qorinet_api::kQnLengthMismatch : result));
            if (scanned > 0)
                FUZZ_CHECK(scanCommand == command && scanLength == length);
        }
    }
    {
        InputSocket socket(data, size, part);
        std::vector<uint8_t> payload;
        uint32_t board = 0;
        uint32_t value = 0;
        uint32_t flags = 0;
        const int32_t result = base.receiveDataPacket(socket, board, payload, value, flags, limits);
        FUZZ_CHECK(payload.size() <= kMaxPayload);
        // Zero counts as a result here, unlike in the message blocks, but only when the input has
        // at least 12 bytes.
        if (result >= 0 && size >= 12) {
            // Must hold before the cast of flags to one byte below, which then loses nothing.
            FUZZ_CHECK(board <= 0xFF && flags <= 0xFF);
            FUZZ_CHECK(qorinet_api::QORINetBase::dataPacketSize(static_cast<uint32_t>(result),
                                                                 static_cast<uint8_t>(flags)) <= size);
        }
    }
    return 0;
}
