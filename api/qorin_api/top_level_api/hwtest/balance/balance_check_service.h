#pragma once

// The balance checks as the AI channel properties reach them.

#include "qorin_api/top_level_api/hwtest/balance_checks.h"

namespace balance {

IfBalanceChecks& balanceCheckService();

} // namespace balance
