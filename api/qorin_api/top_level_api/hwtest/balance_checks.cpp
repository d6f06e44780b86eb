#include "qorin_api/top_level_api/hwtest/balance_checks.h"

#include "qorin_api/top_level_api/result_codes/api_error_code.h"

namespace {

// Stand-in until the balance checks of the background measurement (hwtest/) are installed.
class NotImplementedBalanceChecks final : public IfBalanceChecks {
public:
    int32_t performBalanceCheck(int32_t, int32_t, int32_t, BalanceCheckKind) override
    {
        return ERR_FUNCTION_NOT_IMPLEMENTED;
    }
    int32_t getBalanceCheckResults(int32_t, int32_t, BalanceCheckKind, std::string&) override
    {
        return ERR_FUNCTION_NOT_IMPLEMENTED;
    }
    int32_t cancelBalanceChecks() override { return ERR_FUNCTION_NOT_IMPLEMENTED; }
};

std::shared_ptr<IfBalanceChecks>& installed()
{
    static std::shared_ptr<IfBalanceChecks> checks = std::make_shared<NotImplementedBalanceChecks>();
    return checks;
}

} // namespace

std::shared_ptr<IfBalanceChecks> setBalanceChecks(std::shared_ptr<IfBalanceChecks> checks)
{
    std::shared_ptr<IfBalanceChecks> previous = std::move(installed());
    installed() = checks != nullptr ? std::move(checks) : std::make_shared<NotImplementedBalanceChecks>();
    return previous;
}

IfBalanceChecks& balanceChecks()
{
    return *installed();
}
