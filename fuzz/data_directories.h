#pragma once

#include "qorin_api/testing/log_test_support.h"

namespace fuzz {

// The library's data directories (log, backup, system XML...) in one temporary directory for
// the process, shared by every harness that needs them and removed at the end.
inline const log_test::LogEnvironment& dataDirectories()
{
    static const log_test::LogEnvironment environment;
    return environment;
}

} // namespace fuzz
