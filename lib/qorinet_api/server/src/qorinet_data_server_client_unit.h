#pragma once

// A data client's units gathered as their bytes arrive: each look takes what the connection
// holds without waiting, so that a client which sends part of a unit holds nobody, and the
// part waits for its next bytes. A unit not whole within the time limit from its first byte
// is overdue. One per data connection, on its server's thread.

#include "qorinet_api/common/src/qorinet_base.h"
#include "uni/net/tcp_socket.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace qorinet_api {

class ClientUnitGatherer {
public:
    using UnitTaker = std::function<void(const QORINetDataHeader& header)>;

    // The limits of a small request: 64 KiB of payload within 5 s.
    ClientUnitGatherer();

    // Every whole unit that has arrived, a bounded number a look, each with a payload handed
    // to take (the payload itself is dropped). As a receive answers them, a unit without payload
    // (0), the peer's close (0) or what failed (the read's error, -15 for a payload longer than
    // the limit, -19 for a digest mismatch) ends the look with that result; 1 when the look
    // ended waiting for more.
    int32_t takeUnits(uni::TCPSocket& socket, uint64_t nowUs, const UnitTaker& take);
    // Part of a unit has waited longer than the limit for the rest.
    bool overdue(uint64_t nowUs) const;
    uint64_t limitUs() const { return limitUs_; }
    // For a connection that ended or was replaced.
    void clear();

private:
    enum class Progress { Waiting, Whole, Ended };

    // One look: Whole with the unit in header_ and its payload length in result_, Ended with
    // the result, or Waiting.
    Progress readArrived(uni::TCPSocket& socket, uint64_t nowUs);
    Progress whole();
    Progress ended(int32_t result);

    const uint32_t maxPayload_;
    const uint64_t limitUs_;
    // The unit's bytes so far: header, then payload and digest once the header announced them.
    std::vector<uint8_t> arriving_;
    size_t arrived_ = 0;
    uint64_t firstByteUs_ = 0;
    QORINetDataHeader header_ {};
    int32_t result_ = 0;
};

} // namespace qorinet_api
