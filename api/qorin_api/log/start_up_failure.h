#pragma once

// A start-up step that failed, or a bad input it replaced, told to the operator where it must
// show: one line on standard error and the same text as a record of the developer log that is
// on disk at once.

#include <cstdint>
#include <string>

namespace uni::log {

struct StartUpFailure {
    int32_t code = 0; // the result start-up answers; 0: nothing failed
    std::string what; // the step, its input (a path, a member) and the reason
    explicit operator bool() const { return code != 0; }
};

// "libhxcor_api_x64: KaLoDriverInit failed: <what> (<name of the code> <code>)"
std::string startUpFailureText(const StartUpFailure& failure);

// Writes the text as one line to standard error and, while the developer log is bound, as a
// critical record of it whatever the log level, flushed before this returns.
void reportStartUpFailure(const StartUpFailure& failure);

// "libhxcor_api_x64: KaLoDriverInit: warning: <what>": a bad input that start-up replaced by
// what it names, and went on.
std::string startUpWarningText(const std::string& what);
// Written as reportStartUpFailure writes, as a warning record.
void reportStartUpWarning(const std::string& what);

} // namespace uni::log
