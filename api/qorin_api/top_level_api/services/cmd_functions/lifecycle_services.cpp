/*
 * Keeps the board initialisation as an atomic function pointer, so that command functions can call
 * it without linking to the layer above.
 */
#include "qorin_api/top_level_api/services/cmd_functions/lifecycle_services.h"

#include <atomic>
#include <stdexcept>

namespace qorin {
namespace {

std::atomic<BoardInitFunction> boardInit {nullptr};

} // namespace

BoardInitFunction setBoardInitHighLevel(BoardInitFunction init)
{
    return boardInit.exchange(init, std::memory_order_acq_rel);
}

int initBoardHighLevel(int nBoardNo)
{
    // Loaded once, so the null test and the call use the same function.
    const BoardInitFunction init = boardInit.load(std::memory_order_acquire);
    if (init == nullptr)
        throw std::runtime_error("Singleton not instantiated");
    return init(nBoardNo);
}

} // namespace qorin
