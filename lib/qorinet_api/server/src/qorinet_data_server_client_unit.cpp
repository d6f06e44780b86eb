/*
 * Assembles framed units from a stream across calls that never wait. takeUnits repeats
 * readArrived, which fills one buffer in two stages, the header and then the size it announces,
 * and finishes through whole or ended. A partial unit stays in the object between calls, so clear
 * must come before another connection's bytes.
 */
#include "qorinet_api/server/src/qorinet_data_server_client_unit.h"

#include <cstring>

namespace qorinet_api {
namespace client_unit {

// A client sending notices without pause cannot hold its server's loop.
constexpr int kUnitsPerLook = 16;

} // namespace client_unit

ClientUnitGatherer::ClientUnitGatherer()
    : maxPayload_(ReceiveLimits::smallRequest().maxPayload), limitUs_(ReceiveLimits::smallRequest().timeoutUs)
{
}

int32_t ClientUnitGatherer::takeUnits(uni::TCPSocket& socket, uint64_t nowUs, const UnitTaker& take)
{
    for (int units = 0; units < client_unit::kUnitsPerLook; ++units) {
        const Progress progress = readArrived(socket, nowUs);
        if (progress == Progress::Waiting)
            return 1;
        // A unit without payload is whole with result 0, so it leaves here and take is not called
        // for it.
        if (progress == Progress::Ended || result_ <= 0)
            return result_;
        take(header_);
    }
    return 1;
}

ClientUnitGatherer::Progress ClientUnitGatherer::readArrived(uni::TCPSocket& socket, uint64_t nowUs)
{
    for (;;) {
        if (arriving_.empty())
            arriving_.resize(sizeof(QORINetDataHeader));
        // Only what the unit lacks: the bytes behind it are the next unit's.
        const uni::UniResult got = socket.receiveAvailable(arriving_.data() + arrived_, arriving_.size() - arrived_);
        if (got == uni::kUniTimeout || got == uni::kUniInterrupted)
            return Progress::Waiting;
        if (got <= 0)
            return ended(got);
        // Later bytes do not move the start, so a slow trickle cannot extend the limit.
        if (arrived_ == 0)
            firstByteUs_ = nowUs;
        arrived_ += static_cast<size_t>(got);
        if (arrived_ < arriving_.size())
            continue;
        if (arriving_.size() > sizeof(QORINetDataHeader))
            return whole();
        std::memcpy(&header_, arriving_.data(), sizeof header_);
        // Checked before the resize, so an announced length cannot grow the buffer beyond the
        // limit.
        if (header_.length > maxPayload_)
            return ended(kQnLengthMismatch);
        const size_t size = QORINetBase::dataPacketSize(header_.length, header_.flags);
        // Nothing follows this header; another pass would ask the socket for 0 bytes.
        if (size == sizeof(QORINetDataHeader))
            return whole();
        arriving_.resize(size);
    }
}

ClientUnitGatherer::Progress ClientUnitGatherer::whole()
{
    std::memcpy(&header_, arriving_.data(), sizeof header_);
    if (header_.flags & kDataDigestFlag) {
        uint8_t digest[kDigestSize];
        const uint8_t* payload = arriving_.data() + sizeof header_;
        QORINetBase().computeDataDigest(digest, arriving_.data(), payload, header_.length, header_.flags);
        if (std::memcmp(digest, payload + header_.length, kDigestSize) != 0)
            return ended(kQnDigestMismatch);
    }
    result_ = static_cast<int32_t>(header_.length);
    // The empty buffer makes the next readArrived start with a header; the vector keeps its
    // capacity.
    arriving_.clear();
    arrived_ = 0;
    return Progress::Whole;
}

ClientUnitGatherer::Progress ClientUnitGatherer::ended(int32_t result)
{
    result_ = result;
    clear();
    return Progress::Ended;
}

bool ClientUnitGatherer::overdue(uint64_t nowUs) const
{
    // Between units firstByteUs_ is stale, hence the arrived_ test. An earlier nowUs would wrap
    // the unsigned difference.
    return arrived_ > 0 && nowUs - firstByteUs_ >= limitUs_;
}

void ClientUnitGatherer::clear()
{
    arriving_.clear();
    arrived_ = 0;
}

} // namespace qorinet_api
