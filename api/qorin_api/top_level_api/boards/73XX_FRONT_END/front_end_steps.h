#pragma once

// The result folding of the 73XX plug-ins: a step's non-zero result is logged under the
// operation's trace scope (a warning when negative, an error when positive, with its name
// from the error table) and folded in with combineResult.

#include "qorin_api/log/api_trace.h"
#include "qorin_api/top_level_api/i2c/i2c_transfer.h"
#include "qorin_api/units/result_merge.h"

namespace front_end_73xx {

inline void logStep(uni::log::TraceScopeBase& scope, int step)
{
    i2c_transfer::logResultCode(scope, step);
}

inline int foldStep(uni::log::TraceScopeBase& scope, int result, int step)
{
    logStep(scope, step);
    return combineResult(result, step);
}

} // namespace front_end_73xx
