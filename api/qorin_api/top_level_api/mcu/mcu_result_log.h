#pragma once

#include "qorin_api/log/result_log.h"
#include "qorin_api/top_level_api/mcu/mcu_interfaces.h"

#include <cstdint>

namespace mcu_access {

// Logs a non-zero result in the caller's trace scope; true when it is an error, which ends the
// sequence (a warning lets it go on).
template <class Scope>
bool logged(Scope& qorinTraceScope, int32_t result)
{
    logNonZero(qorinTraceScope, result);
    return isError(result);
}

} // namespace mcu_access
