#pragma once

#include <cstdint>

namespace qn_testing {

// A base port whose next `count` ports were free for TCP and UDP on every address a moment
// ago, below the kernel's usual range of ephemeral ports: a port that outgoing connections may
// take (or leave in TIME_WAIT) would make a listener derived from the base fail now and then.
// 0 when none was found.
uint16_t freePortBlock(uint16_t count);

} // namespace qn_testing
