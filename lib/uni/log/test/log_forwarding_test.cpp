/*
 * Exercises forwarders, the sinks that pass log records to a receiver object instead of a file.
 * Tests register a receiver with addLogForwarder, log through a ChannelLogger and then look at
 * what the receiver stored. Reference counts of the receivers show whether the core still holds
 * one. The later tests add and remove forwarders or change thresholds on the main thread while
 * four others log, and compare exact record counts at the end, after the threads are joined.
 */
#include "log_test_support.h"

#include "uni/log/log_forwarding.h"
#include "uni/log/severity_filter.h"

#include <boost/date_time/posix_time/posix_time.hpp>
#include <boost/log/exceptions.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/sources/logger.hpp>
#include <boost/log/sources/record_ostream.hpp>
#include <boost/make_shared.hpp>

#include <pthread.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace log_test::log_forwarding_test {
namespace {

using Received = CapturingReceiver::Received;

TEST_F(LogCoreTest, ForwarderBeforeInitIsRefused)
{
    // The fixture has already initialised the core, so it is shut down again to get the state
    // before initialisation.
    uni::log::shutdownLogCore();
    auto receiver = std::make_shared<CapturingReceiver>();
    EXPECT_EQ(uni::log::addLogForwarder(receiver), nullptr);
    // A refused call must not keep a reference. Nor is the receiver remembered: the record written
    // after initialisation does not reach it.
    EXPECT_EQ(receiver.use_count(), 1);
    ASSERT_TRUE(uni::log::initLogCore());
    uni::log::ChannelLogger("C").write(Level::FATAL, "r");
    EXPECT_TRUE(receiver->received().empty());
}

TEST_F(LogCoreTest, ForwarderAloneEnablesLoggingAndHandsOverTheMessageOnly)
{
    auto receiver = std::make_shared<CapturingReceiver>();
    ASSERT_NE(uni::log::addLogForwarder(receiver), nullptr);
    uni::log::ChannelLogger logger("DATA_QUEUE");
    logger.write(Level::INFO, "a<b & 'c' \"d\"");
    logger.write(Level::SCOPE, "");
    // Without a severity argument the record is logged as TRACE.
    logger.write("default severity");
    EXPECT_EQ(receiver->received(), (std::vector<Received>{{"DATA_QUEUE", Level::INFO, "a<b & 'c' \"d\""},
                                                           {"DATA_QUEUE", Level::SCOPE, ""},
                                                           {"DATA_QUEUE", Level::TRACE, "default severity"}}));
}

TEST_F(LogCoreTest, FileSinkThresholdDoesNotApplyToForwarders)
{
    auto receiver = std::make_shared<CapturingReceiver>();
    ASSERT_NE(uni::log::addLogForwarder(receiver), nullptr);
    // The ERROR threshold belongs to this file sink alone: the INFO record is missing from the
    // file but still reaches the receiver.
    ASSERT_TRUE(uni::log::addFileSink(file("d.log"), true, Level::ERROR, 52428800, false, "", 0, 0, ""));
    uni::log::ChannelLogger logger("C");
    logger.write(Level::INFO, "info");
    logger.write(Level::ERROR, "error");
    EXPECT_EQ(receiver->texts(), (std::vector<std::string>{"info", "error"}));
    EXPECT_EQ(normalised(readLines(file("d.log"))), std::vector<std::string>{"<TS> t<TID> C [ERROR] error"});
}

TEST_F(LogCoreTest, RemovedForwarderReceivesNothingMore)
{
    auto kept = std::make_shared<CapturingReceiver>();
    auto removed = std::make_shared<CapturingReceiver>();
    ASSERT_NE(uni::log::addLogForwarder(kept), nullptr);
    void* handle = uni::log::addLogForwarder(removed);
    ASSERT_NE(handle, nullptr);
    uni::log::ChannelLogger logger("C");
    logger.write(Level::INFO, "both");
    uni::log::removeLogForwarder(handle);
    EXPECT_EQ(removed.use_count(), 1) << "the core let go of the sink and its receiver";
    logger.write(Level::INFO, "one");
    // The handle is stale by now. Removing it again, or removing null, must leave the remaining
    // forwarder working.
    uni::log::removeLogForwarder(handle);
    uni::log::removeLogForwarder(nullptr);
    logger.write(Level::INFO, "still one");
    EXPECT_EQ(removed->texts(), std::vector<std::string>{"both"});
    EXPECT_EQ(kept->texts(), (std::vector<std::string>{"both", "one", "still one"}));

    uni::log::removeAllSinks();
    EXPECT_EQ(kept.use_count(), 1);
}

TEST_F(LogCoreTest, ThrowingReceiverDoesNotReachTheLoggingCode)
{
    struct Throwing : uni::log::UniLogReceiver {
        void receive(const uni::log::UniLogRecord& record) override
        {
            if (record.text() == "throw")
                throw std::runtime_error("receiver failed");
            // Reached after the throw, so a record that makes the receiver fail is not counted: of
            // the two records written, one is.
            ++received;
        }
        int received = 0;
    };
    auto receiver = std::make_shared<Throwing>();
    ASSERT_NE(uni::log::addLogForwarder(receiver), nullptr);
    uni::log::ChannelLogger logger("C");
    EXPECT_NO_THROW(logger.write(Level::INFO, "throw"));
    logger.write(Level::INFO, "after");
    EXPECT_EQ(receiver->received, 1);
}

TEST_F(LogCoreTest, ForwarderWithoutReceiverDropsRecords)
{
    // Built by hand because addLogForwarder takes a receiver, and this test needs a back end that
    // has none yet. Logging must be switched on by hand as well, since the fixture leaves it
    // disabled.
    auto sink = boost::make_shared<boost::log::sinks::synchronous_sink<uni::log::UniLoggerForwarder>>();
    boost::log::core::get()->add_sink(sink);
    boost::log::core::get()->set_logging_enabled(true);
    EXPECT_NO_THROW(uni::log::ChannelLogger("C").write(Level::INFO, "r"));

    auto receiver = std::make_shared<CapturingReceiver>();
    // The pointer from locked_backend holds the back end's lock until the end of the statement, so
    // the receiver is not exchanged while a record is being consumed.
    sink->locked_backend()->setReceiver(receiver);
    sink->locked_backend()->setReceiver(receiver);
    // One reference is the test's and one the back end's. Setting the same receiver twice replaces
    // it rather than adding it, which is also why "r2" arrives once.
    EXPECT_EQ(receiver.use_count(), 2);
    uni::log::ChannelLogger("C").write(Level::INFO, "r2");
    EXPECT_EQ(receiver->texts(), std::vector<std::string>{"r2"});
}

TEST_F(LogCoreTest, RecordAccessors)
{
    struct Accessing : uni::log::UniLogReceiver {
        void receive(const uni::log::UniLogRecord& record) override
        {
            // The values are copied out during the call, and the test compares them after write
            // has returned.
            stamp = uni::log::recordTimeStamp(record.record());
            thread = uni::log::recordThreadId(record.record());
            channel = uni::log::recordChannel(record.record());
            severity = uni::log::recordSeverity(record.record());
        }
        boost::posix_time::ptime stamp;
        uint32_t thread = 0;
        std::string channel;
        Level::T severity = Level::SCOPE;
    };
    auto receiver = std::make_shared<Accessing>();
    ASSERT_NE(uni::log::addLogForwarder(receiver), nullptr);
    // Two readings of local time around the write bracket the record's own stamp, so no exact time
    // has to be known.
    const auto before = boost::posix_time::microsec_clock::local_time();
    uni::log::ChannelLogger("UNI_THREAD").write(Level::ASSERT, "r");
    const auto after = boost::posix_time::microsec_clock::local_time();
    EXPECT_LE(before, receiver->stamp);
    EXPECT_LE(receiver->stamp, after);
    // The accessor gives the low 32 bits of the thread's identifier: 0x00007f12aabbccdd would be
    // reported as 0xaabbccdd.
    EXPECT_EQ(receiver->thread, static_cast<uint32_t>(::pthread_self()));
    EXPECT_EQ(receiver->channel, "UNI_THREAD");
    EXPECT_EQ(receiver->severity, Level::ASSERT);
}

TEST_F(LogCoreTest, RecordAccessorsReportAMissingAttribute)
{
    struct Accessing : uni::log::UniLogReceiver {
        void receive(const uni::log::UniLogRecord& record) override
        {
            // Each accessor has its own try block, so that the first exception does not hide the
            // second. They are caught here because an exception that leaves receive does not get
            // through to the logging code.
            try {
                uni::log::recordChannel(record.record());
            } catch (const boost::log::missing_value&) {
                missingChannel = true;
            }
            try {
                uni::log::recordSeverity(record.record());
            } catch (const boost::log::missing_value&) {
                missingSeverity = true;
            }
        }
        bool missingChannel = false, missingSeverity = false;
    };
    auto receiver = std::make_shared<Accessing>();
    ASSERT_NE(uni::log::addLogForwarder(receiver), nullptr);
    // Boost.Log's plain logger attaches neither a channel nor a severity, unlike ChannelLogger.
    boost::log::sources::logger plain;
    BOOST_LOG(plain) << "r";
    EXPECT_TRUE(receiver->missingChannel);
    EXPECT_TRUE(receiver->missingSeverity);
}

// Calls through one forwarder never overlap; counts them and watches for late records.
struct Serialised : uni::log::UniLogReceiver {
    void receive(const uni::log::UniLogRecord& record) override
    {
        // fetch_add returns the value from before the call: 0 for a thread that is alone in here,
        // 1 or more if another has not yet left.
        if (inside.fetch_add(1) != 0)
            overlapped = true;
        ++count; // guarded by the sink's back-end lock
        if (record.text() == "after removal")
            sawLateRecord = true;
        inside.fetch_sub(1);
    }
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false}, sawLateRecord{false};
    int count = 0;
};

constexpr int kThreads = 4, kRecords = 2000;

// Logs kRecords ERROR records from each of kThreads threads on two channels while `meanwhile`
// runs on the calling thread.
template <class Meanwhile>
void logFromThreads(Meanwhile meanwhile)
{
    // Holds the threads back until all of them exist, so that their logging runs alongside
    // `meanwhile` instead of being over before it starts.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &go] {
            uni::log::ChannelLogger logger(t % 2 ? "UNI_THREAD" : "DATA_QUEUE");
            while (!go)
                std::this_thread::yield();
            for (int i = 0; i < kRecords; ++i)
                logger.write(Level::ERROR, "r");
        });
    }
    go = true;
    meanwhile();
    // The threads refer to the local `go`, so they must end before this function returns. The join
    // also makes the receivers' plain counters readable by the caller.
    for (auto& thread : threads)
        thread.join();
}

class ConcurrentForwarding : public LogCoreTest {
protected:
    void SetUp() override
    {
        LogCoreTest::SetUp();
        ASSERT_NE(uni::log::addLogForwarder(steady_), nullptr);
        // Boost.Log builds some formatting tables on first use, guarded inside the library
        // where ThreadSanitizer cannot see it: build them before the threads start.
        uni::log::ChannelLogger("C").write(Level::FATAL, "first");
    }
    // Stays registered for the whole test, so its count shows whether any record was lost while
    // other forwarders came and went.
    std::shared_ptr<Serialised> steady_ = std::make_shared<Serialised>();
};

TEST_F(ConcurrentForwarding, ThresholdsAndForwardersChangeWhileOthersLog)
{
    std::vector<std::shared_ptr<Serialised>> added;
    uni::log::ChannelLogger uniThread("UNI_THREAD");
    logFromThreads([&] {
        for (int round = 0; round < 20; ++round) {
            added.push_back(std::make_shared<Serialised>());
            // A failing ASSERT returns from this lambda only, so logFromThreads still joins its
            // threads.
            ASSERT_NE(uni::log::addLogForwarder(added.back()), nullptr);
            // Every threshold lets ERROR through.
            uni::log::setChannelSeverity(round % 2 ? Level::DEBUG : Level::WARNING, uniThread);
            // Even rounds set WARNING on the channel and ERROR overall, odd rounds DEBUG and
            // SCOPE.
            uni::log::setSeverityLevel(round % 2 ? Level::SCOPE : Level::ERROR);
        }
    });
    // 4 threads with 2000 records each, plus the one from SetUp: 8001.
    EXPECT_EQ(steady_->count, kThreads * kRecords + 1);
    EXPECT_FALSE(steady_->overlapped);
    for (const auto& receiver : added) {
        // These joined at some point during the run, after SetUp's record, so 8000 is the upper
        // limit and the exact number depends on timing.
        EXPECT_LE(receiver->count, kThreads * kRecords);
        EXPECT_FALSE(receiver->overlapped);
    }
}

TEST_F(ConcurrentForwarding, ForwardersRemovedWhileOthersLog)
{
    // The last reference to a removed sink may go in a logging thread, counted down inside
    // the uninstrumented library.
    if (kUnderThreadSanitizer)
        GTEST_SKIP() << "sink release under ThreadSanitizer";
    // Keeps the receivers alive after their sinks are gone, so that their flags can be read at the
    // end.
    std::vector<std::shared_ptr<Serialised>> removed;
    logFromThreads([&] {
        for (int round = 0; round < 50; ++round) {
            removed.push_back(std::make_shared<Serialised>());
            void* handle = uni::log::addLogForwarder(removed.back());
            uni::log::removeLogForwarder(handle);
            // Records already under way may still arrive; none logged from now on.
            uni::log::ChannelLogger("C").write(Level::FATAL, "after removal");
        }
    });
    // 8000 records from the threads, one from SetUp and one from each of the 50 rounds: 8051.
    EXPECT_EQ(steady_->count, kThreads * kRecords + 51);
    for (const auto& receiver : removed) {
        EXPECT_FALSE(receiver->overlapped);
        EXPECT_FALSE(receiver->sawLateRecord);
    }
}

} // namespace
} // namespace log_test::log_forwarding_test
