/*
 * Checks how uni::log::ChannelLogger passes records to the installed backend, and that it formats
 * a message only when a backend is there and accepts the level. Probe makes formatting visible by
 * counting it, and RefusingBackend supplies a backend that turns low levels down. The backend is
 * one setting for the whole process, so a test that installs one has to remove it again before the
 * object dies.
 */
#include "uni/channel_logger.h"

#include "testing/capturing_log_backend.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <thread>

namespace channel_logger_test {

using Level = uni::log::UniLogSeverityLevel;

UNI_CHANNEL_LOGGER(TEST_CHANNEL)

// Counts how often its value is formatted, to show that a refused record costs no formatting.
struct Probe {
    // A pointer, because the formatter gets the probe as const and the count belongs to the test.
    int* formatted;
};

} // namespace channel_logger_test

// A specialisation must stand in a namespace that encloses fmt, which is why the test namespace is
// closed before it and opened again after it.
template <>
struct fmt::formatter<channel_logger_test::Probe> : fmt::formatter<int> {
    auto format(const channel_logger_test::Probe& p, format_context& ctx) const
    {
        // Counted before printing, so the first formatting yields the text "1".
        ++*p.formatted;
        return fmt::formatter<int>::format(*p.formatted, ctx);
    }
};

namespace channel_logger_test {

class RefusingBackend : public uni::log::IfLogBackend {
public:
    // Relies on the level values growing with severity.
    bool isEnabled(const uni::log::ChannelLogger&, Level::T level) const override { return level >= Level::WARNING; }
    // The message is copied into a string, as a view need not outlive the call.
    void write(const uni::log::ChannelLogger&, Level::T, std::string_view message) override { written.emplace_back(message); }
    std::vector<std::string> written;
};

TEST(ChannelLogger, DeclaredLoggerCarriesChannelAndDefaultSeverity)
{
    qn_testing::CapturingLogBackend capture;
    unilogger_TEST_CHANNEL().write("plain");
    unilogger_TEST_CHANNEL().log(Level::ERROR, "value {} of {}", 3, "x");
    const auto records = capture.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].channel, "TEST_CHANNEL");
    // write without a level uses the logger's default severity, here TRACE.
    EXPECT_EQ(records[0].level, Level::TRACE);
    EXPECT_EQ(records[0].message, "plain");
    EXPECT_EQ(records[1].level, Level::ERROR);
    EXPECT_EQ(records[1].message, "value 3 of x");
    // The declared function hands out the same logger on each call.
    EXPECT_EQ(&unilogger_TEST_CHANNEL(), &unilogger_TEST_CHANNEL());
}

TEST(ChannelLogger, WithoutBackendNothingIsFormatted)
{
    // A backend left behind by another test would make the count below meaningless, so the test
    // stops here.
    ASSERT_EQ(uni::log::logBackend(), nullptr);
    int formatted = 0;
    unilogger_TEST_CHANNEL().log(Level::FATAL, "{}", Probe{&formatted});
    EXPECT_EQ(formatted, 0);
}

TEST(ChannelLogger, RefusedRecordIsNotFormatted)
{
    RefusingBackend backend;
    auto* previous = uni::log::setLogBackend(&backend);
    int formatted = 0;
    uni::log::ChannelLogger logger("C");
    logger.log(Level::INFO, "{}", Probe{&formatted});
    logger.log(Level::WARNING, "{}", Probe{&formatted});
    logger.write(Level::DEBUG, "dropped");
    // The backend is a local object, so the process must not keep its address past this test.
    uni::log::setLogBackend(previous);
    EXPECT_EQ(formatted, 1);
    // Had the INFO record been formatted as well, the text would be "2".
    EXPECT_EQ(backend.written, std::vector<std::string>{"1"});
}

TEST(ChannelLogger, RenameWhileOthersLog)
{
    qn_testing::CapturingLogBackend capture;
    uni::log::ChannelLogger logger("A");
    // Logs while this thread switches the name, so each record must carry one complete name, the
    // old or the new.
    std::thread writer([&] {
        for (int i = 0; i < 200; ++i)
            logger.write(Level::INFO, "m");
    });
    for (int i = 0; i < 200; ++i)
        logger.setChannel(i % 2 ? "A" : "B");
    // Joined before the count, otherwise records could still be on their way.
    writer.join();
    for (const auto& r : capture.records())
        EXPECT_TRUE(r.channel == "A" || r.channel == "B");
    EXPECT_EQ(capture.records().size(), 200u);
}

} // namespace channel_logger_test
