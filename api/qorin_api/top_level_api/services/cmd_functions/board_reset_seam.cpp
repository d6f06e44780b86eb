#include "qorin_api/top_level_api/services/cmd_functions/board_reset_seam.h"

#include <atomic>
#include <stdexcept>

namespace qorin::board_reset {
namespace {

std::atomic<ResetBoardFunction> installedReset {nullptr};

} // namespace

ResetBoardFunction setResetBoard(ResetBoardFunction reset)
{
    return installedReset.exchange(reset, std::memory_order_acq_rel);
}

int resetBoard(int nBoardNo, bool bClearOutADCByPass)
{
    const ResetBoardFunction reset = installedReset.load(std::memory_order_acquire);
    if (reset == nullptr)
        throw std::runtime_error("Singleton not instantiated");
    return reset(nBoardNo, bClearOutADCByPass);
}

} // namespace qorin::board_reset
