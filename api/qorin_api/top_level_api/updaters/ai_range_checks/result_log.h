#pragma once

// Result lines of the range checks and conversions: a warning code at warning severity, an
// error code at error severity, with its name from the error table, under the enclosing trace
// scope.

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#define QN_RANGE_LOG_RESULT(code)                                                                        \
    do {                                                                                                  \
        const int qnRangeCode = (code);                                                                   \
        if (qnRangeCode < 0)                                                                              \
            QORIN_LOG_WARNING("{}", LookupErrorConstantText(qnRangeCode));                                \
        else if (qnRangeCode > 0)                                                                         \
            QORIN_LOG_ERROR("{}", LookupErrorConstantText(qnRangeCode));                                  \
    } while (false)
