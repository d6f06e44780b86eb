/*
 * Turns a start-up failure or warning into one line of text and tells the operator, first on
 * standard error and then in the developer log if logging is enabled and that log is bound. Both
 * report functions build their text here and differ only in wording and record level.
 */
#include "qorin_api/log/start_up_failure.h"

#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <cstdio>
#include <string_view>

namespace uni::log {

std::string startUpFailureText(const StartUpFailure& failure)
{
    // The table's text is "NAME (code)": the name alone, beside the decimal code.
    const std::string_view text = LookupErrorConstantText(failure.code);
    // A text without a space is taken whole, as find then gives npos. "ERR_INVALID_BOARD_NO
    // (0x0300)" becomes "ERR_INVALID_BOARD_NO 768" in the line.
    const std::string_view name = text.substr(0, text.find(' '));
    return "libhxcor_api_x64: KaLoDriverInit failed: " + failure.what + " (" + std::string(name) + " " +
           std::to_string(failure.code) + ")";
}

namespace {

void tellOperator(RecordLevel level, const std::string& text)
{
    const std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    if (loggingEnabled && devLogger()->isBound()) {
        devLogger()->write(level, QORIN_SOURCE_LOCATION, text);
        flush();
    }
}

} // namespace

void reportStartUpFailure(const StartUpFailure& failure)
{
    tellOperator(RecordLevel::critical, startUpFailureText(failure));
}

std::string startUpWarningText(const std::string& what)
{
    return "libhxcor_api_x64: KaLoDriverInit: warning: " + what;
}

void reportStartUpWarning(const std::string& what)
{
    tellOperator(RecordLevel::warn, startUpWarningText(what));
}

} // namespace uni::log
