#pragma once

#include "qorin_api/testing/log_test_support.h"

#include <filesystem>

namespace mcu_test {

// A developer log file of its own, set up while the object lives.
struct McuDevLog {
    McuDevLog() { log_test::setUp("", 0, file, 0); }

    // A fresh file from here on: the loggers append to one they find.
    void restartIn(const char* name)
    {
        file = env.dir / name;
        log_test::setUp("", 0, file, 0);
    }

    log_test::LogEnvironment env;
    std::filesystem::path file = env.dir / "dev.log";
};

} // namespace mcu_test
