/*
 * Checks how a failed start is reported: one line on standard error and, if loggers are set up,
 * the same text as a critical record in the developer log. startUpFailureText builds the text and
 * reportStartUpFailure delivers it, so the tests compare the delivered output with the built text
 * or with a literal.
 */
#include "qorin_api/log/start_up_failure.h"

#include "qorin_api/log/log_settings.h"
#include "qorin_api/log/logging_to_uni.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/testing/log_test_support.h"

#include <gtest/gtest.h>

namespace start_up_failure_test {

namespace fs = std::filesystem;
namespace ulog = uni::log;

using StartUpFailureReport = log_test::LogFiles;

TEST_F(StartUpFailureReport, TextNamesTheCodeBesideItsNumber)
{
    // The cases cover error codes, a negative warning code and a number without a name: 123456789
    // falls back to ERROR_NOT_KNOWN but keeps its own number, so the caller can still look it up.
    const struct {
        int32_t code;
        const char* text;
    } cases[] = {
        {ERROR_COULD_NOT_CREATE_PATH, "libhxcor_api_x64: KaLoDriverInit failed: x (ERROR_COULD_NOT_CREATE_PATH 260950)"},
        {ERR_HARDWARE_ALREADY_IN_USE, "libhxcor_api_x64: KaLoDriverInit failed: x (ERR_HARDWARE_ALREADY_IN_USE 1)"},
        {-100401, "libhxcor_api_x64: KaLoDriverInit failed: x (WARNING_BOARD_NOT_OPEN -100401)"},
        {123456789, "libhxcor_api_x64: KaLoDriverInit failed: x (ERROR_NOT_KNOWN 123456789)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ulog::startUpFailureText({c.code, "x"}), c.text);
}

// The record is there whatever the log level, before anything else flushes or closes the file.
TEST_F(StartUpFailureReport, OneLineOnStandardErrorAndARecordOnDisk)
{
    log_test::setUp(cmdLog, 0, devLog, 0);
    // LogOff would hold back ordinary statements, so a record that appears now has bypassed the
    // level gate.
    ulog::setLogLevel(ulog::LogOff);
    const ulog::StartUpFailure failure{ERROR_XML_PARSING_FAILED, "the configuration file /a/b.xml: broken"};
    ::testing::internal::CaptureStderr();
    ulog::reportStartUpFailure(failure);
    const std::string line = ulog::startUpFailureText(failure);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), line + "\n");

    const std::string text = qn_testing::TempDir::read(devLog); // as it is on disk, nothing flushed for it
    // Only the first line is parsed. If no newline is found, substr takes the whole text, and the
    // failure message then shows what was on disk.
    const auto parsed = log_test::parseLine(text.substr(0, text.find('\n')));
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_EQ(parsed->logger, "D");
    EXPECT_EQ(parsed->level, "C");
    EXPECT_EQ(parsed->message, line);
    EXPECT_EQ(qn_testing::TempDir::read(cmdLog), "") << "the command log is for calls";
}

TEST_F(StartUpFailureReport, WithoutLoggersOnlyTheLine)
{
    ::testing::internal::CaptureStderr();
    // No setUp comes first, so there is no logger to write to. The report must still reach
    // standard error and must not create the developer log.
    ulog::reportStartUpFailure({ERR_INTERNAL_EXCEPTION, "unhandled exception: x"});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "libhxcor_api_x64: KaLoDriverInit failed: unhandled exception: x (ERR_INTERNAL_EXCEPTION 100019)\n");
    EXPECT_FALSE(fs::exists(devLog));
}

} // namespace start_up_failure_test
