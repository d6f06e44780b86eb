/*
 * Checks which records get through the log core under a default level, thresholds of single
 * channels and a channel switched off. A typical test changes settings with the free functions of
 * uni::log, writes a record at each level and compares the levels that reach a capturing receiver
 * with the expected range. What SeverityFilter stores is compared separately, since the stored
 * settings and the filter in force can differ. The receiver is attached in SetUp and has to be
 * attached again once the sinks are removed or the core is shut down.
 */
#include "log_test_support.h"

#include "uni/log/log_forwarding.h"
#include "uni/log/severity_filter.h"

#include <boost/log/sources/record_ostream.hpp>
#include <boost/log/sources/severity_logger.hpp>
#include <fmt/format.h>

#include <map>
#include <set>

namespace log_test::severity_filter_test {
namespace {

// Counts how often it is formatted: a record refused in advance costs no formatting.
struct Probe {
    // A pointer, because the formatter gets the probe as const and the count must outlive the
    // probe.
    int* formatted;
};

} // namespace
} // namespace log_test::severity_filter_test

template <>
struct fmt::formatter<log_test::severity_filter_test::Probe> : fmt::formatter<int> {
    // Increments before it prints, so the text is the running count: the first formatted record
    // reads "1", the second "2".
    auto format(const log_test::severity_filter_test::Probe& p, format_context& ctx) const
    {
        return fmt::formatter<int>::format(++*p.formatted, ctx);
    }
};

namespace log_test::severity_filter_test {
namespace {

using uni::log::SeverityFilter;

// Every record that passes the core reaches the forwarder, so it shows the core's filter.
class SeverityFilterTest : public LogCoreTest {
protected:
    void SetUp() override
    {
        LogCoreTest::SetUp();
        // Stops the test on failure: without the receiver, an expectation that nothing passes
        // would hold for the wrong reason.
        ASSERT_NE(uni::log::addLogForwarder(receiver_), nullptr);
    }

    // Logs one record of each of the eight levels on the channel; returns the levels that passed.
    std::set<int> passing(const uni::log::ChannelLogger& logger)
    {
        // Drops what an earlier call left, so that one test can measure several times.
        receiver_->clear();
        for (int level = Level::SCOPE; level <= Level::FATAL; ++level)
            logger.write(static_cast<Level::T>(level), "r");
        // A set ignores order and repetition: a record delivered twice would not show here.
        std::set<int> result;
        for (const auto& r : receiver_->received())
            result.insert(r.severity);
        return result;
    }

    // The levels a threshold lets through: from(5) is {5, 6, 7}, and a value above FATAL gives the
    // empty set.
    static std::set<int> from(int lowest)
    {
        std::set<int> result;
        for (int level = lowest; level <= Level::FATAL; ++level)
            result.insert(level);
        return result;
    }

    // Shared and kept by the fixture, so that a test can attach the same receiver a second time.
    std::shared_ptr<CapturingReceiver> receiver_ = std::make_shared<CapturingReceiver>();
    // In most tests a_ takes the setting and b_ shows what it does to other channels.
    uni::log::ChannelLogger a_{"UNI_THREAD"}, b_{"DATA_QUEUE"};
};

TEST_F(SeverityFilterTest, CreatedWithDefaultInfoAndNoChannelThresholds)
{
    EXPECT_EQ(SeverityFilter::instance()->defaultLevel(), Level::INFO);
    EXPECT_TRUE(SeverityFilter::instance()->channelLevels().empty());
    // No filter installed yet: everything passes.
    EXPECT_EQ(passing(a_), from(Level::SCOPE));
}

TEST_F(SeverityFilterTest, SeverityLevelAppliesToEveryChannelAndForgetsChannelThresholds)
{
    // Set first so that the next call has something to forget: a surviving DEBUG threshold would
    // let levels 1 to 4 through on a_.
    uni::log::setChannelSeverity(Level::DEBUG, a_);
    uni::log::setSeverityLevel(Level::WARNING);
    EXPECT_EQ(passing(a_), from(Level::WARNING));
    EXPECT_EQ(passing(b_), from(Level::WARNING));
    EXPECT_EQ(SeverityFilter::instance()->defaultLevel(), Level::WARNING);
    EXPECT_TRUE(SeverityFilter::instance()->channelLevels().empty());
}

TEST_F(SeverityFilterTest, ChannelThresholdAgainstTheDefault)
{
    // Puts the default in force for the other channels as well: a_ passes 1 to 7, b_ only 3 to 7.
    uni::log::setChannelSeverity(Level::DEBUG, a_);
    EXPECT_EQ(passing(a_), from(Level::DEBUG));
    EXPECT_EQ(passing(b_), from(Level::INFO));
    // Channel names match exactly.
    EXPECT_EQ(passing(uni::log::ChannelLogger("uni_thread")), from(Level::INFO));
}

TEST_F(SeverityFilterTest, ChannelIsTheLoggersCurrentOne)
{
    uni::log::ChannelLogger logger("OLD");
    // The threshold is stored under the name the logger has when it is set, so "OLD" gets no
    // entry.
    logger.setChannel("NEW");
    uni::log::setChannelSeverity(Level::ERROR, logger);
    EXPECT_EQ(SeverityFilter::instance()->channelLevels(), (SeverityFilter::ChannelLevels{{"NEW", Level::ERROR}}));
    EXPECT_EQ(passing(logger), from(Level::ERROR));
}

TEST_F(SeverityFilterTest, DisabledChannelKeepsItsThreshold)
{
    uni::log::setChannelSeverity(Level::DEBUG, a_);
    uni::log::enableChannel(false, a_);
    EXPECT_EQ(passing(a_), std::set<int>{});
    EXPECT_EQ(passing(b_), from(Level::INFO));
    // The stored threshold is untouched while the channel is silent, which is why enabling it
    // needs no level.
    EXPECT_EQ(SeverityFilter::instance()->levelOf("UNI_THREAD"), Level::DEBUG);
    uni::log::enableChannel(true, a_);
    EXPECT_EQ(passing(a_), from(Level::DEBUG));
}

TEST_F(SeverityFilterTest, EnablingAChannelWithoutThresholdGivesItTheDefault)
{
    // Enabling is not neutral: it writes the current default down as the channel's own threshold.
    uni::log::enableChannel(true, a_);
    EXPECT_EQ(SeverityFilter::instance()->channelLevels(),
              (SeverityFilter::ChannelLevels{{"UNI_THREAD", Level::INFO}}));
    uni::log::setSeverityLevel(Level::ERROR); // forgets it again
    // The default is ERROR by now, so b_ is left with 6 and not with the initial INFO.
    uni::log::enableChannel(false, b_);
    EXPECT_EQ(SeverityFilter::instance()->levelOf("DATA_QUEUE"), Level::ERROR);
}

TEST_F(SeverityFilterTest, AnotherChannelChangeReleasesADisabledChannel)
{
    uni::log::setChannelSeverity(Level::TRACE, a_);
    uni::log::enableChannel(false, a_);
    // The disabled state does not outlast a change to another channel: a_ comes back with its own
    // TRACE, levels 2 to 7.
    uni::log::setChannelSeverity(Level::ERROR, b_);
    EXPECT_EQ(passing(a_), from(Level::TRACE));
    EXPECT_EQ(passing(b_), from(Level::ERROR));
}

TEST_F(SeverityFilterTest, SeverityLevelReleasesADisabledChannel)
{
    uni::log::enableChannel(false, a_);
    uni::log::setSeverityLevel(Level::ASSERT);
    EXPECT_EQ(passing(a_), from(Level::ASSERT));
}

TEST_F(SeverityFilterTest, ThresholdAboveFatalActsAsDisabled)
{
    // No level reaches 9, as FATAL is 7. The enum has a fixed underlying type, so the value is
    // valid although it has no name.
    uni::log::setChannelSeverity(static_cast<Level::T>(9), a_);
    EXPECT_EQ(passing(a_), std::set<int>{});
    // Enabling keeps an existing threshold, even this one, so the channel stays silent.
    uni::log::enableChannel(true, a_);
    EXPECT_EQ(SeverityFilter::instance()->levelOf("UNI_THREAD"), static_cast<Level::T>(9));
    EXPECT_EQ(passing(a_), std::set<int>{});
}

// A daemon's banner at its default level ERROR: in the log, at its own level, and no error.
TEST_F(SeverityFilterTest, RecordsWrittenAtAnyLevelPassEveryThresholdButADisabledChannel)
{
    // Both records have the same channel and level and differ only in how they are written. The
    // missing "ordinary" shows that the threshold is in force while the banner passes.
    const auto written = [&](const uni::log::ChannelLogger& logger) {
        receiver_->clear();
        uni::log::writeAtAnyLevel(logger, Level::INFO, "banner");
        logger.write(Level::INFO, "ordinary");
        return receiver_->received();
    };
    // The level expected is still INFO: the record passes without being raised to the threshold.
    const std::vector<CapturingReceiver::Received> banner = {{"UNI_THREAD", Level::INFO, "banner"}};
    uni::log::setSeverityLevel(Level::ERROR);
    EXPECT_EQ(written(a_), banner);
    uni::log::setChannelSeverity(Level::FATAL, a_);
    EXPECT_EQ(written(a_), banner);
    uni::log::enableChannel(false, a_);
    EXPECT_EQ(written(a_), std::vector<CapturingReceiver::Received>{});
}
TEST_F(SeverityFilterTest, RecordWithoutChannel)
{
    // This Boost logger attaches a severity but no channel attribute, which a channel threshold
    // needs for its comparison.
    boost::log::sources::severity_logger<Level::T> noChannel;
    const auto passes = [&](Level::T level) {
        receiver_->clear();
        BOOST_LOG_SEV(noChannel, level) << "r";
        return receiver_->received().size() == 1;
    };
    uni::log::setSeverityLevel(Level::INFO);
    EXPECT_TRUE(passes(Level::FATAL));
    EXPECT_FALSE(passes(Level::DEBUG));
    // As soon as a channel has a threshold, a record without a channel is refused at every level
    // tried, even FATAL, which the INFO default would admit. SCOPE is the lowest threshold, so
    // severity is not the reason.
    uni::log::setChannelSeverity(Level::SCOPE, a_);
    EXPECT_FALSE(passes(Level::FATAL));
}

TEST_F(SeverityFilterTest, ThresholdsSurviveSinkChanges)
{
    uni::log::setChannelSeverity(Level::ERROR, a_);
    // Takes the receiver away too, hence the second attachment; the filter applies to the core and
    // not to a sink.
    uni::log::removeAllSinks();
    ASSERT_NE(uni::log::addLogForwarder(receiver_), nullptr);
    EXPECT_EQ(passing(a_), from(Level::ERROR));
}

TEST_F(SeverityFilterTest, RepeatedInitKeepsThresholds)
{
    uni::log::setChannelSeverity(Level::DEBUG, a_);
    // The core is already running here, so this call must not replace the stored thresholds.
    ASSERT_TRUE(uni::log::initLogCore());
    EXPECT_EQ(SeverityFilter::instance()->levelOf("UNI_THREAD"), Level::DEBUG);
}

TEST_F(SeverityFilterTest, ShutdownForgetsThresholdsButTheInstalledFilterStays)
{
    uni::log::setChannelSeverity(Level::ERROR, a_);
    uni::log::shutdownLogCore();
    EXPECT_FALSE(SeverityFilter::hasInstance());
    ASSERT_TRUE(uni::log::initLogCore());
    EXPECT_TRUE(SeverityFilter::instance()->channelLevels().empty());
    ASSERT_NE(uni::log::addLogForwarder(receiver_), nullptr);
    // Only 6 and 7 pass although no threshold is stored any more: the new SeverityFilter starts
    // empty while the old filter still decides.
    EXPECT_EQ(passing(a_), from(Level::ERROR));
}

TEST_F(SeverityFilterTest, WithoutCoreOnlyTheSeverityLevelTakesEffect)
{
    uni::log::shutdownLogCore();
    // With the core down, neither this call nor the next two create a SeverityFilter. The level
    // set last still governs both channels after the core is started.
    uni::log::setChannelSeverity(Level::SCOPE, a_);
    uni::log::enableChannel(false, b_);
    uni::log::setSeverityLevel(Level::ERROR);
    EXPECT_FALSE(SeverityFilter::hasInstance());
    ASSERT_TRUE(uni::log::initLogCore());
    EXPECT_TRUE(SeverityFilter::instance()->channelLevels().empty());
    ASSERT_NE(uni::log::addLogForwarder(receiver_), nullptr);
    EXPECT_EQ(passing(a_), from(Level::ERROR));
    EXPECT_EQ(passing(b_), from(Level::ERROR));
}

TEST_F(SeverityFilterTest, RefusedRecordsAreNotFormatted)
{
    int formatted = 0;
    uni::log::setSeverityLevel(Level::WARNING);
    uni::log::setChannelSeverity(Level::DEBUG, a_);
    // Each record is below its channel's threshold: SCOPE 0 against 1 on a_, INFO 3 against 5 on
    // b_.
    a_.log(Level::SCOPE, "{}", Probe{&formatted});
    b_.log(Level::INFO, "{}", Probe{&formatted});
    EXPECT_EQ(formatted, 0);
    // A level equal to the threshold passes, so these two records are formatted, once each.
    a_.log(Level::DEBUG, "{}", Probe{&formatted});
    b_.log(Level::WARNING, "{}", Probe{&formatted});
    EXPECT_EQ(formatted, 2);
    EXPECT_EQ(receiver_->texts(), (std::vector<std::string>{"1", "2"}));

    ASSERT_TRUE(uni::log::initLogCore()); // logging disabled again
    // With logging disabled even the highest level costs no formatting, and the count stays at 2.
    a_.log(Level::FATAL, "{}", Probe{&formatted});
    EXPECT_EQ(formatted, 2);
}

} // namespace
} // namespace log_test::severity_filter_test
