/*
 * Turns off spdlog's level-triggered flushing, so no message's level forces a flush.
 */
#include "qorin_api/testing/log_test_support.h"

#include <spdlog/spdlog.h>

namespace log_test {

void resetFlushLevel()
{
    spdlog::flush_on(spdlog::level::off);
}

} // namespace log_test
