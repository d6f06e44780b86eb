/*
 * Adapts the IfBalanceChecks interface to the free functions that run, report and cancel balance
 * checks. The object has no state of its own, and the first call to balanceCheckService creates
 * the single instance.
 */
#include "qorin_api/top_level_api/hwtest/balance/balance_check_service.h"

#include "qorin_api/top_level_api/hwtest/balance/balance_evaluation.h"
#include "qorin_api/top_level_api/hwtest/balance/balance_run.h"

namespace balance {

namespace {

class BalanceCheckService final : public IfBalanceChecks {
public:
    int32_t performBalanceCheck(int32_t nBoardNo, int32_t nChannelNo, int32_t durationMs,
                                BalanceCheckKind kind) override
    {
        // The qualifier is needed because the member hides the free function of the same name. The
        // enumerator's value is passed on as the test type.
        return balance::performBalanceCheck(nBoardNo, nChannelNo, durationMs, static_cast<int>(kind));
    }
    int32_t getBalanceCheckResults(int32_t nBoardNo, int32_t nChannelNo, BalanceCheckKind kind,
                                   std::string& sval) override
    {
        return balance::getBalanceCheckResults(nBoardNo, nChannelNo, static_cast<int>(kind), sval);
    }
    int32_t cancelBalanceChecks() override { return cancelBalanceCheck(); }
};

} // namespace

IfBalanceChecks& balanceCheckService()
{
    static BalanceCheckService service;
    return service;
}

} // namespace balance
