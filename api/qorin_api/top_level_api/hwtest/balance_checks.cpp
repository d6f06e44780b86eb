/*
 * Holds one process-wide pointer to the balance checks, swapped and read atomically; nothing here
 * deletes the object behind it.
 */
#include "qorin_api/top_level_api/hwtest/balance_checks.h"

#include <atomic>

namespace {

std::atomic<IfBalanceChecks*> installedChecks {nullptr};

} // namespace

IfBalanceChecks* setBalanceChecks(IfBalanceChecks* checks)
{
    return installedChecks.exchange(checks, std::memory_order_acq_rel);
}

IfBalanceChecks* balanceChecks()
{
    return installedChecks.load(std::memory_order_acquire);
}
