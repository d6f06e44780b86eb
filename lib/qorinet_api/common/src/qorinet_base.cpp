#include "qorinet_api/common/src/qorinet_base.h"

#include "qorinet_api/common/src/stream_read_ahead.h"

#include "uni/api_support/monotonic_clock.h"
#include "uni/hash_sha3.h"
#include "uni/random.h"

#include <algorithm>
#include <cstring>

namespace qorinet_api {

namespace {

// A payload of this size still leaves the result (length + 40) a positive 32-bit count.
constexpr uint32_t kLargestPayload = 0x7FFFFFFFu - kMessageOverhead;

void sha3(uint8_t* digest, const void* header, size_t headerSize, const void* payload, uint32_t length)
{
    uni::HashSHA3 hash;
    hash.update(header, static_cast<uint32_t>(headerSize));
    hash.update(payload, length);
    hash.finalize();
    hash.getDigest(digest);
}

bool digestMatches(const uint8_t* expected, const void* header, size_t headerSize, const void* payload,
                   uint32_t length)
{
    uint8_t computed[kDigestSize];
    sha3(computed, header, headerSize, payload, length);
    return std::memcmp(computed, expected, kDigestSize) == 0;
}

// Counted from the first check, which comes before the first read: a message that is held
// already costs no clock read.
class Deadline {
public:
    explicit Deadline(const ReceiveLimits& limits)
        : clock_(limits.clock != nullptr ? limits.clock : &uni::monotonicMicroseconds), timeoutUs_(limits.timeoutUs)
    {
    }
    bool passed() const
    {
        const uint64_t now = clock_();
        if (!started_) {
            end_ = now + timeoutUs_;
            started_ = true;
        }
        return now >= end_;
    }

private:
    ReceiveLimits::Clock clock_;
    uint64_t timeoutUs_;
    mutable bool started_ = false;
    mutable uint64_t end_ = 0;
};

// Reads exactly firstSize bytes into first, then secondSize bytes into second, part by part,
// so that a peer trickling bytes cannot hold the connection past the deadline. Both parts come
// with one read where the socket can. After each read arrived(bytes of first in place) is
// called. The count, 0 when the peer closed, the socket's error, or -8 late.
template <class Arrived>
int32_t readExactly(uni::Socket& socket, void* first, size_t firstSize, void* second, size_t secondSize,
                    const Deadline& deadline, Arrived arrived)
{
    auto* const head = static_cast<uint8_t*>(first);
    auto* const tail = static_cast<uint8_t*>(second);
    const size_t size = firstSize + secondSize;
    size_t total = 0;
    while (total < size) {
        if (deadline.passed())
            return kQnTimeout;
        const uni::UniResult got = total < firstSize
                                       ? socket.receiveSpread(head + total, firstSize - total, tail, secondSize)
                                       : socket.receive(tail + (total - firstSize), size - total, true);
        if (got == uni::kUniTimeout)
            continue;
        if (got <= 0)
            return got;
        total += static_cast<size_t>(got);
        arrived(std::min(total, firstSize));
    }
    return static_cast<int32_t>(total);
}

int32_t readExactly(uni::Socket& socket, void* buffer, size_t size, const Deadline& deadline)
{
    return readExactly(socket, buffer, size, nullptr, 0, deadline, [](size_t) {});
}

// The digest of a message read in parts: each part of the payload is absorbed as soon as it
// has arrived, so that checking a long message costs little more than its last part.
class ArrivingDigest {
public:
    ArrivingDigest(const void* header, size_t headerSize, const uint8_t* payload)
        : payload_(payload)
    {
        hash_.update(header, static_cast<uint32_t>(headerSize));
    }
    // Bytes of the payload in place so far.
    void arrived(size_t bytes)
    {
        if (bytes > absorbed_) {
            hash_.update(payload_ + absorbed_, static_cast<uint32_t>(bytes - absorbed_));
            absorbed_ = bytes;
        }
    }
    bool matches(const uint8_t* expected)
    {
        hash_.finalize();
        return hash_.verify(expected);
    }

private:
    uni::HashSHA3 hash_;
    const uint8_t* payload_;
    size_t absorbed_ = 0;
};

// Reads payload bytes from offset `have` to length and the digest after them (its first
// digestHave bytes in place already), absorbing the payload as it comes.
int32_t readBody(uni::Socket& socket, uint8_t* payload, size_t length, size_t have, uint8_t* digest,
                 size_t digestHave, ArrivingDigest& check, const Deadline& deadline)
{
    check.arrived(have);
    return readExactly(socket, payload + have, length - have, digest + digestHave, kDigestSize - digestHave,
                       deadline, [&check, have](size_t inPayload) { check.arrived(have + inPayload); });
}

// Sizes the receive vector for an announced payload; false when it may not be that long.
bool reservePayload(std::vector<uint8_t>& payload, uint32_t length, const ReceiveLimits& limits)
{
    if (length > std::min(limits.maxPayload, kLargestPayload))
        return false;
    if (payload.size() < length)
        payload.resize(length, 0);
    return true;
}

// The header of a stream unit, and room for the payload it announces.
template <class Header>
int32_t readHeader(uni::Socket& socket, Header& header, std::vector<uint8_t>& payload, const ReceiveLimits& limits,
                   const Deadline& deadline)
{
    const int32_t got = readExactly(socket, &header, sizeof header, deadline);
    if (got <= 0)
        return got;
    if (got != static_cast<int32_t>(sizeof header) || !reservePayload(payload, header.length, limits))
        return kQnLengthMismatch;
    return got;
}

// Reads into the read-ahead until it holds wanted bytes: its count, or what readExactly returns.
int32_t fillTo(uni::Socket& socket, StreamReadAhead& readAhead, size_t wanted, const Deadline& deadline)
{
    while (readAhead.held() < wanted) {
        if (deadline.passed())
            return kQnTimeout;
        const uni::UniResult got = readAhead.fill(socket, wanted);
        if (got == uni::kUniTimeout)
            continue;
        if (got <= 0)
            return got;
    }
    return static_cast<int32_t>(readAhead.held());
}

} // namespace

ReceiveLimits ReceiveLimits::smallRequest()
{
    return {64 * 1024, 5'000'000, nullptr};
}

ReceiveLimits ReceiveLimits::commandConnection()
{
    return {kMaxCommandPayload, 5'000'000, nullptr};
}

uint16_t QORINetBase::nextTag()
{
    const uint32_t r = uni::random32();
    return static_cast<uint16_t>((r ^ (r >> 16)) & 0xFFFF);
}

int32_t QORINetBase::initHeader(QORINetMessageHeader* header, uint16_t command, uint32_t length) const
{
    if (header == nullptr)
        return kQnNullArgument;
    header->tag = nextTag();
    header->command = command;
    header->length = length;
    return 0;
}

int32_t QORINetBase::computeDigest(uint8_t* digest, const void* header, const void* payload, uint32_t length) const
{
    if (digest == nullptr || header == nullptr || payload == nullptr)
        return kQnNullArgument;
    sha3(digest, header, sizeof(QORINetMessageHeader), payload, length);
    return 0;
}

int32_t QORINetBase::sealMessage(uint8_t* buffer, uint16_t command, uint32_t length) const
{
    if (buffer == nullptr)
        return kQnNullArgument;
    QORINetMessageHeader header {};
    initHeader(&header, command, length);
    std::memcpy(buffer, &header, sizeof header);
    return computeDigest(buffer + sizeof header + length, buffer, buffer + sizeof header, length);
}

void QORINetBase::frameMessage(std::vector<uint8_t>& message, const uint8_t* payload, uint16_t command,
                               uint32_t length) const
{
    message.resize(size_t {length} + kMessageOverhead);
    if (payload != nullptr && length > 0)
        std::memcpy(message.data() + sizeof(QORINetMessageHeader), payload, length);
    sealMessage(message.data(), command, length);
}

int32_t QORINetBase::sendMessage(uni::Socket& socket, uint8_t* buffer, uint16_t command, uint32_t length) const
{
    if (const int32_t sealed = sealMessage(buffer, command, length); sealed != 0)
        return sealed;
    return socket.send(buffer, size_t {length} + kMessageOverhead);
}

int32_t QORINetBase::receiveDatagramMessage(uni::Socket& socket, std::vector<uint8_t>& buffer, uint32_t& command,
                                            uint32_t& length) const
{
    if (buffer.empty())
        return kQnLengthMismatch;
    return checkMessage(buffer, socket.receive(buffer.data(), buffer.size(), false), command, length);
}

int32_t QORINetBase::receiveDatagramMessage(uni::Socket& socket, std::vector<uint8_t>& buffer, uint32_t& command,
                                            uint32_t& length, std::string& sourceAddress) const
{
    if (buffer.empty())
        return kQnLengthMismatch;
    int port = 0;
    return checkMessage(buffer, socket.receiveFrom(buffer.data(), buffer.size(), sourceAddress, port, false), command,
                        length);
}

int32_t QORINetBase::checkMessage(const std::vector<uint8_t>& buffer, int32_t received, uint32_t& command,
                                  uint32_t& length)
{
    if (received <= 0)
        return received;
    // Too short to hold a header and a digest: nothing in it can be read.
    if (static_cast<uint32_t>(received) < kMessageOverhead)
        return kQnLengthMismatch;
    QORINetMessageHeader header;
    std::memcpy(&header, buffer.data(), sizeof header);
    if (uint64_t {header.length} + kMessageOverhead != static_cast<uint64_t>(received))
        return kQnLengthMismatch;
    if (!digestMatches(buffer.data() + sizeof header + header.length, buffer.data(), sizeof header,
                       buffer.data() + sizeof header, header.length))
        return kQnDigestMismatch;
    command = header.command;
    length = header.length;
    return received;
}

int32_t QORINetBase::receiveStreamMessage(uni::Socket& socket, std::vector<uint8_t>& payload, uint32_t& command,
                                          uint32_t& length, const ReceiveLimits& limits) const
{
    const Deadline deadline(limits);
    QORINetMessageHeader header;
    if (const int32_t headerRead = readHeader(socket, header, payload, limits, deadline); headerRead <= 0)
        return headerRead;
    uint8_t digest[kDigestSize];
    ArrivingDigest check(&header, sizeof header, payload.data());
    const int32_t bodyRead = readBody(socket, payload.data(), header.length, 0, digest, 0, check, deadline);
    if (bodyRead <= 0)
        return bodyRead;
    if (uint64_t {sizeof header} + static_cast<uint64_t>(bodyRead) != uint64_t {header.length} + kMessageOverhead)
        return kQnLengthMismatch;
    if (!check.matches(digest))
        return kQnDigestMismatch;
    command = header.command;
    length = header.length;
    return static_cast<int32_t>(header.length + kMessageOverhead);
}

int32_t QORINetBase::receiveStreamMessage(uni::Socket& socket, StreamReadAhead& readAhead,
                                          std::vector<uint8_t>& payload, uint32_t& command, uint32_t& length,
                                          const ReceiveLimits& limits) const
{
    const Deadline deadline(limits);
    QORINetMessageHeader header;
    if (const int32_t headerRead = fillTo(socket, readAhead, sizeof header, deadline); headerRead <= 0)
        return headerRead;
    std::memcpy(&header, readAhead.data(), sizeof header);
    if (!reservePayload(payload, header.length, limits))
        return kQnLengthMismatch;
    const size_t total = size_t {header.length} + kMessageOverhead;
    if (total <= readAhead.capacity()) {
        if (const int32_t read = fillTo(socket, readAhead, total, deadline); read <= 0)
            return read;
        if (header.length > 0)
            std::memcpy(payload.data(), readAhead.data() + sizeof header, header.length);
        const bool intact = digestMatches(readAhead.data() + sizeof header + header.length, &header, sizeof header,
                                          payload.data(), header.length);
        readAhead.consume(total);
        if (!intact)
            return kQnDigestMismatch;
    } else {
        // Longer than the read-ahead: what it holds opens the payload, the rest comes straight.
        const size_t body = readAhead.held() - sizeof header;
        const size_t inPayload = std::min<size_t>(body, header.length);
        if (inPayload > 0)
            std::memcpy(payload.data(), readAhead.data() + sizeof header, inPayload);
        uint8_t digest[kDigestSize];
        std::memcpy(digest, readAhead.data() + sizeof header + inPayload, body - inPayload);
        readAhead.clear();
        ArrivingDigest check(&header, sizeof header, payload.data());
        const int32_t restRead =
            readBody(socket, payload.data(), header.length, inPayload, digest, body - inPayload, check, deadline);
        if (restRead <= 0)
            return restRead;
        if (static_cast<size_t>(restRead) != total - sizeof header - body)
            return kQnLengthMismatch;
        if (!check.matches(digest))
            return kQnDigestMismatch;
    }
    command = header.command;
    length = header.length;
    return static_cast<int32_t>(total);
}

int32_t QORINetBase::initDataHeader(QORINetDataHeader* header, uint8_t boardIndex, uint32_t length, uint32_t value,
                                    uint8_t flags) const
{
    if (header == nullptr)
        return kQnNullArgument;
    header->magic = kDataMagic;
    header->flags = flags;
    header->boardIndex = boardIndex;
    header->value = value;
    header->length = length;
    return 0;
}

int32_t QORINetBase::computeDataDigest(uint8_t* digest, const void* header, const void* payload, uint32_t length,
                                       uint8_t flags) const
{
    if (digest == nullptr || header == nullptr || payload == nullptr)
        return kQnNullArgument;
    if (flags & kDataDigestFlag)
        sha3(digest, header, sizeof(QORINetDataHeader), payload, length);
    return 0;
}

template <class Bytes>
int32_t QORINetBase::buildDataPacketIn(Bytes& packet, uint8_t boardIndex, uint32_t length, uint32_t value,
                                       uint8_t flags, uint32_t position) const
{
    const size_t end = size_t {position} + dataPacketSize(length, flags);
    if (packet.size() < end)
        packet.resize(end, 0);
    uint8_t* const start = packet.data() + position;
    QORINetDataHeader header {};
    initDataHeader(&header, boardIndex, length, value, flags);
    std::memcpy(start, &header, sizeof header);
    return computeDataDigest(start + sizeof header + length, start, start + sizeof header, length, flags);
}

int32_t QORINetBase::buildDataPacket(std::vector<uint8_t>& packet, uint8_t boardIndex, uint32_t length,
                                     uint32_t value, uint8_t flags, uint32_t position) const
{
    return buildDataPacketIn(packet, boardIndex, length, value, flags, position);
}

int32_t QORINetBase::buildDataPacket(uni::ByteStorage& packet, uint8_t boardIndex, uint32_t length, uint32_t value,
                                     uint8_t flags, uint32_t position) const
{
    return buildDataPacketIn(packet, boardIndex, length, value, flags, position);
}

int32_t QORINetBase::prepareDataPacket(QORINetDataPacketRef& packet, uint8_t boardIndex, const void* payload,
                                       uint32_t length, uint32_t value, uint8_t flags) const
{
    if (payload == nullptr)
        return kQnNullArgument;
    packet.payload = payload;
    packet.payloadLength = length;
    packet.secondPayload = nullptr;
    packet.secondLength = 0;
    packet.hasDigest = false;
    initDataHeader(&packet.header, boardIndex, length, value, flags);
    if (flags & kDataDigestFlag) {
        packet.hasDigest = true;
        computeDataDigest(packet.digest, &packet.header, payload, length, flags);
    }
    return 0;
}

int32_t QORINetBase::receiveDataPacket(uni::Socket& socket, uint32_t& boardIndex, std::vector<uint8_t>& payload,
                                       uint32_t& value, uint32_t& flags, const ReceiveLimits& limits) const
{
    const Deadline deadline(limits);
    QORINetDataHeader header;
    if (const int32_t headerRead = readHeader(socket, header, payload, limits, deadline); headerRead <= 0)
        return headerRead;
    const int32_t payloadRead = readExactly(socket, payload.data(), header.length, deadline);
    if (header.length != 0) {
        if (payloadRead <= 0)
            return payloadRead;
        if (static_cast<uint32_t>(payloadRead) != header.length)
            return kQnLengthMismatch;
    }
    if (header.flags & kDataDigestFlag) {
        uint8_t digest[kDigestSize];
        const int32_t digestRead = readExactly(socket, digest, sizeof digest, deadline);
        if (digestRead <= 0)
            return digestRead;
        if (digestRead != static_cast<int32_t>(sizeof digest))
            return kQnLengthMismatch;
        if (!digestMatches(digest, &header, sizeof header, payload.data(), header.length))
            return kQnDigestMismatch;
    }
    boardIndex = header.boardIndex;
    value = header.value;
    flags = header.flags;
    return static_cast<int32_t>(header.length);
}

} // namespace qorinet_api
