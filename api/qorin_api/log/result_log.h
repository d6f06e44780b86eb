#pragma once

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/model/result_codes/api_error_code.h"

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

// The same through the enclosing trace scope, as a macro: the record names the caller's line.
#define QN_CMD_LOG_RESULT(result)                                                                        \
    do {                                                                                                  \
        const int qnLoggedResult = (result);                                                              \
        if (qnLoggedResult > 0)                                                                           \
            QORIN_LOG_ERROR("{}", LookupErrorConstantText(qnLoggedResult));                              \
        else if (qnLoggedResult < 0)                                                                      \
            QORIN_LOG_WARNING("{}", LookupErrorConstantText(qnLoggedResult));                            \
    } while (false)
