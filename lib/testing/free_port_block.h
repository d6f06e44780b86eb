#pragma once

#include <cstdint>

namespace qn_testing {

// A base port whose next `count` ports are this process's own and were free for TCP and UDP on
// every address a moment ago, also of sockets left in TIME_WAIT by earlier connections. The
// ports lie below the kernel's range of ephemeral ports, so no outgoing connection takes one,
// and in a range that this process has claimed from every other test process of the machine,
// so two tests running side by side never pick the same port. No block is handed out twice in
// one process while others remain. 0 when none was found.
uint16_t freePortBlock(uint16_t count);

} // namespace qn_testing
