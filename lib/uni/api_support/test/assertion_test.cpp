/*
 * Checks how uni::reportAssertion passes a failure to the process-wide handler and returns that
 * handler's result. A recording handler copies its arguments into lastReport for the tests to
 * inspect, and the printing handler is checked through captured stderr. The handler outlives a
 * single test, so the fixture saves it before each test and restores it afterwards.
 */
#include "uni/api_support/assertion.h"

#include <gtest/gtest.h>

#include <string>

namespace assertion_test {

struct Report {
    std::string expression;
    std::string message;
    // Tells a null message from an empty one, since both leave message as "".
    bool hasMessage = false;
    std::string file;
    int32_t line = 0;
};
Report lastReport;

int32_t recordingHandler(const char* expression, const char* message, const char* file, int32_t line)
{
    // A std::string must not be built from a null pointer, so a null message is stored as "".
    lastReport = {expression, message != nullptr ? message : "", message != nullptr, file, line};
    // Differs from the 0 and 1 expected with the other handlers, so a 7 can only have come from
    // here.
    return 7;
}

// Puts the process-wide handler back whatever a test installed.
class AssertionReporting : public ::testing::Test {
protected:
    void TearDown() override { uni::setAssertionHandler(saved_); }

private:
    // Read while the fixture is constructed, before the test body can install another handler.
    uni::AssertionHandler saved_ = uni::getAssertionHandler();
};

TEST_F(AssertionReporting, SilentByDefaultAndWithoutHandler)
{
    EXPECT_EQ(uni::getAssertionHandler(), &uni::silentAssertionHandler);
    testing::internal::CaptureStderr();
    EXPECT_EQ(uni::reportAssertion("x", "f.cpp", 1, "%d", 5), 1);
    uni::setAssertionHandler(nullptr);
    EXPECT_EQ(uni::getAssertionHandler(), nullptr);
    EXPECT_EQ(uni::reportAssertion("x", "f.cpp", 1, nullptr), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(AssertionReporting, HandlerGetsTheFormattedMessageCutAt255)
{
    uni::setAssertionHandler(&recordingHandler);
    EXPECT_EQ(uni::reportAssertion("n < size", "table.cpp", 42, "index %d of %s", 3, "rows"), 7);
    EXPECT_EQ(lastReport.expression, "n < size");
    EXPECT_EQ(lastReport.message, "index 3 of rows");
    EXPECT_EQ(lastReport.file, "table.cpp");
    EXPECT_EQ(lastReport.line, 42);

    EXPECT_EQ(uni::reportAssertion("e", "f", 1, nullptr), 7);
    EXPECT_FALSE(lastReport.hasMessage);

    // 45 characters longer than the handler may receive, so the cut at 255 shows.
    const std::string longText(300, 'm');
    uni::reportAssertion("e", "f", 1, "%s", longText.c_str());
    EXPECT_EQ(lastReport.message, longText.substr(0, 255));
}

TEST_F(AssertionReporting, PrintedReport)
{
    uni::setAssertionHandler(&uni::printAssertionHandler);
    testing::internal::CaptureStderr();
    EXPECT_EQ(uni::reportAssertion("n < size", "table.cpp", 42, nullptr), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Debug Assertion Failed!\n\nReason:\tn < size\nLocation:\ttable.cpp : 42\n\n\n");

    const std::string longText(300, 'm');
    testing::internal::CaptureStderr();
    uni::reportAssertion("n < size", "table.cpp", 42, "%s", longText.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Debug Assertion Failed!\n\nReason:\t" + longText.substr(0, 255) +
                  "\nLocation:\ttable.cpp : 42\n\n\n");
}

} // namespace assertion_test
