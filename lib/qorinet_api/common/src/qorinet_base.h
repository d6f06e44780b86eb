#pragma once

// The two wire units of every node conversation: the control message (8-byte header, payload,
// 32-byte SHA3-256 digest) and the data packet (12-byte header, payload, digest when flagged).
// All integers are little-endian, the node's host order.
//
// The digest is unkeyed: it guards against corruption, not against a forger. It is the wire
// format every client speaks and stays as it is.

#include "uni/net/socket.h"
#include "uni/uni_osal/byte_storage.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qorinet_api {

class StreamReadAhead;

static_assert(std::endian::native == std::endian::little, "the wire layout is the host layout");

struct QORINetMessageHeader {
    uint16_t tag;     // random, drawn anew for each message; receivers do not check it
    uint16_t command;
    uint32_t length;  // payload bytes after the header
};
static_assert(sizeof(QORINetMessageHeader) == 8);
static_assert(offsetof(QORINetMessageHeader, tag) == 0);
static_assert(offsetof(QORINetMessageHeader, command) == 2);
static_assert(offsetof(QORINetMessageHeader, length) == 4);

struct QORINetDataHeader {
    uint16_t magic;   // 0xAAAA
    uint8_t flags;    // bit 7: a digest follows the payload; bits 0-6: packet class
    uint8_t boardIndex;
    uint32_t value;
    uint32_t length;
};
static_assert(sizeof(QORINetDataHeader) == 12);
static_assert(offsetof(QORINetDataHeader, magic) == 0);
static_assert(offsetof(QORINetDataHeader, flags) == 2);
static_assert(offsetof(QORINetDataHeader, boardIndex) == 3);
static_assert(offsetof(QORINetDataHeader, value) == 4);
static_assert(offsetof(QORINetDataHeader, length) == 8);

inline constexpr uint32_t kDigestSize = 32;
inline constexpr uint32_t kMessageOverhead = sizeof(QORINetMessageHeader) + kDigestSize;
inline constexpr uint16_t kDataMagic = 0xAAAA;
inline constexpr uint8_t kDataDigestFlag = 0x80;

// Command word conventions shared by every server.
inline constexpr uint16_t kReplyBit = 0x4000;
inline constexpr uint16_t kHeartbeatBit = 0x2000;
inline constexpr uint16_t kCloseNotice = 1;

// Data packet classes (flags bits 0-6) and the kinds of the information class.
inline constexpr uint8_t kDataInfoFlags = 0x81;
inline constexpr uint8_t kDataSampleFlags = 0x00;
inline constexpr uint8_t kDataUartFlags = 0x03;
inline constexpr uint8_t kDataCanFlags = 0x07;
inline constexpr uint32_t kInfoServer = 1;
inline constexpr uint32_t kInfoAcquisitionEnded = 2;
inline constexpr uint32_t kInfoCanEnded = 3;
inline constexpr uint32_t kInfoUartEnded = 4;
inline constexpr uint32_t kInfoSampleCount = 5;

// Results beside the socket's own codes.
inline constexpr int32_t kQnNullArgument = -4;
inline constexpr int32_t kQnTimeout = -8;
inline constexpr int32_t kQnLengthMismatch = -15;
inline constexpr int32_t kQnDigestMismatch = -19;

// A data packet whose payload stays in the caller's buffer; sent as header, payload, digest.
struct QORINetDataPacketRef {
    QORINetDataHeader header {};
    uint8_t digest[kDigestSize] {};
    bool hasDigest = false;
    uint32_t payloadLength = 0;
    const void* payload = nullptr;  // not owned
    // A payload split in two ranges (a block across a ring buffer's end): the last
    // secondLength of the payloadLength bytes come from here. Unused by the digest.
    const void* secondPayload = nullptr;  // not owned
    uint32_t secondLength = 0;
};

// The longest payload of a message on a command connection, either way: the server reads no
// longer request, and its clients read no longer reply.
inline constexpr uint32_t kMaxCommandPayload = 16 * 1024 * 1024;

// What a receive may take from its peer: the longest payload a header may announce and the
// time the whole message may take. The deadline is checked between reads, so each read also
// needs the socket's own receive time-out to return.
struct ReceiveLimits {
    using Clock = uint64_t (*)();  // microseconds of a monotonic clock

    uint32_t maxPayload;
    uint64_t timeoutUs;
    Clock clock = nullptr;  // null: the system's monotonic clock

    // A pending connection or a small request.
    static ReceiveLimits smallRequest();
    // An approved command connection.
    static ReceiveLimits commandConnection();
};

// Stateless framing operations; every network server and client derives from it.
class QORINetBase {
public:
    QORINetBase() = default;
    virtual ~QORINetBase() = default;

    // Control messages.
    int32_t initHeader(QORINetMessageHeader* header, uint16_t command, uint32_t length) const;
    int32_t computeDigest(uint8_t* digest, const void* header, const void* payload, uint32_t length) const;
    // buffer holds 8 header bytes, length payload bytes already in place and 32 digest bytes.
    int32_t sendMessage(uni::Socket& socket, uint8_t* buffer, uint16_t command, uint32_t length) const;
    int32_t sealMessage(uint8_t* buffer, uint16_t command, uint32_t length) const;
    // The whole message in message: header, a copy of the payload (length bytes, none when
    // null), digest. The vector keeps its room for the next message.
    void frameMessage(std::vector<uint8_t>& message, const uint8_t* payload, uint16_t command,
                      uint32_t length) const;
    // One datagram of at most buffer.size() bytes into buffer.
    int32_t receiveDatagramMessage(uni::Socket& socket, std::vector<uint8_t>& buffer, uint32_t& command,
                                   uint32_t& length) const;
    // As above, and the sender's address text.
    int32_t receiveDatagramMessage(uni::Socket& socket, std::vector<uint8_t>& buffer, uint32_t& command,
                                   uint32_t& length, std::string& sourceAddress) const;
    // Checks the length and digest of a message whose received bytes lie at the start of the
    // buffer (a datagram, or a stream message gathered as it arrived): received when good, and
    // only then the outputs are set.
    static int32_t checkMessage(const std::vector<uint8_t>& buffer, int32_t received, uint32_t& command,
                                uint32_t& length);
    // The payload lands at the start of the vector, which only grows.
    int32_t receiveStreamMessage(uni::Socket& socket, std::vector<uint8_t>& payload, uint32_t& command,
                                 uint32_t& length, const ReceiveLimits& limits) const;
    // The same through the connection's read-ahead: a message that fits it takes one receive
    // (none when it is held already); a longer one's rest is read straight into the payload.
    int32_t receiveStreamMessage(uni::Socket& socket, StreamReadAhead& readAhead, std::vector<uint8_t>& payload,
                                 uint32_t& command, uint32_t& length, const ReceiveLimits& limits) const;

    // Data packets.
    int32_t initDataHeader(QORINetDataHeader* header, uint8_t boardIndex, uint32_t length, uint32_t value,
                           uint8_t flags) const;
    int32_t computeDataDigest(uint8_t* digest, const void* header, const void* payload, uint32_t length,
                              uint8_t flags) const;
    // The payload is at position + 12 already; the vector grows (zero-filled), never shrinks.
    int32_t buildDataPacket(std::vector<uint8_t>& packet, uint8_t boardIndex, uint32_t length, uint32_t value,
                            uint8_t flags, uint32_t position) const;
    // The same inside a send queue's storage.
    int32_t buildDataPacket(uni::ByteStorage& packet, uint8_t boardIndex, uint32_t length, uint32_t value,
                            uint8_t flags, uint32_t position) const;
    int32_t prepareDataPacket(QORINetDataPacketRef& packet, uint8_t boardIndex, const void* payload,
                              uint32_t length, uint32_t value, uint8_t flags) const;
    // An empty payload is accepted: 0 with the outputs set.
    int32_t receiveDataPacket(uni::Socket& socket, uint32_t& boardIndex, std::vector<uint8_t>& payload,
                              uint32_t& value, uint32_t& flags, const ReceiveLimits& limits) const;

    // Wire length of a data packet.
    static size_t dataPacketSize(uint32_t length, uint8_t flags)
    {
        return sizeof(QORINetDataHeader) + length + ((flags & kDataDigestFlag) ? kDigestSize : 0);
    }

    // The tag of a new header: the low 16 bits of r XOR (r >> 16) of the process-wide generator.
    static uint16_t nextTag();

private:
    template <class Bytes>
    int32_t buildDataPacketIn(Bytes& packet, uint8_t boardIndex, uint32_t length, uint32_t value, uint8_t flags,
                              uint32_t position) const;
};

} // namespace qorinet_api
