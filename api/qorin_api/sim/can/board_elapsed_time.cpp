/*
 * Holds one process-wide time source in an atomic pointer and asks it for a board's elapsed time.
 */
#include "qorin_api/sim/can/board_elapsed_time.h"

#include <atomic>

namespace sim {

namespace {
std::atomic<BoardElapsedTimeSource> elapsedTimeSource {nullptr};
}

BoardElapsedTimeSource setBoardElapsedTimeSource(BoardElapsedTimeSource source)
{
    return elapsedTimeSource.exchange(source);
}

uint64_t boardElapsedTime(uint32_t boardNumber, uint64_t unitsPerSecond)
{
    // Loaded once, so that the null test and the call use the same pointer even if the source is
    // exchanged in between.
    const BoardElapsedTimeSource source = elapsedTimeSource.load();
    return source == nullptr ? 0 : source(boardNumber, unitsPerSecond);
}

} // namespace sim
