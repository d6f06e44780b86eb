#pragma once

// The receive FIFO of a simulated board UART: the bytes a device on the UART has sent and the
// library has not read yet. The device gives its depth: a byte that finds the FIFO holding its
// depth is lost and the bytes already in it stay, as a full receive FIFO loses what arrives (the
// simulated boards' UARTs report no overrun, so neither does this). Not thread-safe: its device
// calls it from one thread at a time.

#include "uni/bounded_fifo.h"

#include <cstddef>
#include <cstdint>

namespace qorin_api_sim::uart {

using UartReceiveFifo = uni::BoundedFifo<uint8_t>;

// A device's depth: four of the longest replies one command makes, room for the replies of a few
// commands the library has not read yet.
constexpr std::size_t replyFifoDepth(std::size_t longestReply)
{
    return 4 * longestReply;
}

} // namespace qorin_api_sim::uart
