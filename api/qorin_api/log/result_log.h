#pragma once

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

// A non-zero result by its name, an error at the error level and a warning at the warning
// level, decorated with the entry text of the caller's trace scope.
template <class Scope>
void logNonZero(Scope& qorinTraceScope, int result)
{
    if (result > 0)
        QORIN_LOG_ERROR("{}", LookupErrorConstantText(result));
    else if (result < 0)
        QORIN_LOG_WARNING("{}", LookupErrorConstantText(result));
}
