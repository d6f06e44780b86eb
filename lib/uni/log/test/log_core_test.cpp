/*
 * Exercises the logging library from outside: records go in through channel loggers, and the tests
 * compare what arrives in files, streams and receivers. Synchronous sinks are checked straight
 * after the write, whereas the asynchronous file sink is checked after a flush, a removal, a
 * shutdown or a bounded wait. Logging state is global to the process, so tests with local streams
 * remove their sinks before those streams are destroyed.
 */
#include "log_test_support.h"

#include "uni/log/log_forwarding.h"

#include <boost/log/core/core.hpp>
#include <boost/log/expressions/message.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/make_shared.hpp>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <thread>

namespace log_test::log_core_test {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t kDaemonRotation = 52428800;

// The true after the path asks for a synchronous sink, so the tests can read the file as soon as
// write returns.
bool addDaemonFileSink(const std::string& path, Level::T level, const std::string& channel = "")
{
    return uni::log::addFileSink(path, true, level, kDaemonRotation, false, "", 0, 0, channel);
}

// Cuts each line after its last "] ", so "... C [INFO] late" gives "late". It suits neither
// messages that contain "] " themselves nor the plain layout, which has no blank after the
// bracket.
std::vector<std::string> messagesOf(const std::vector<std::string>& lines)
{
    std::vector<std::string> result;
    for (const auto& line : lines)
        result.push_back(line.substr(line.rfind("] ") + 2));
    return result;
}

TEST_F(LogCoreTest, EveryAddFailsWhileNotInitialised)
{
    // The fixture's core is shut down first, so that each call below meets an uninitialised one.
    uni::log::shutdownLogCore();
    EXPECT_FALSE(uni::log::isLogCoreInitialized());
    auto receiver = std::make_shared<CapturingReceiver>();
    std::ostringstream out;
    std::istringstream settings("[Core]\nDisableLogging=false\n");
    EXPECT_FALSE(uni::log::addFileSink(file("a.log"), true, Level::SCOPE, kDaemonRotation, false, "", 0, 0, ""));
    EXPECT_FALSE(uni::log::addPlainFileSink(file("b.log"), true, Level::SCOPE, ""));
    EXPECT_FALSE(uni::log::addStreamSink(out, true, false));
    EXPECT_FALSE(uni::log::addStdoutSink(true));
    EXPECT_FALSE(uni::log::addStderrSink(true));
    EXPECT_EQ(uni::log::addLogForwarder(receiver), nullptr);
    EXPECT_FALSE(uni::log::initFromStream(settings));
    // Only the local pointer is left: the refused forwarder kept no copy of the receiver.
    EXPECT_EQ(receiver.use_count(), 1);
    // A refused call must not switch logging on as a side effect either.
    EXPECT_FALSE(boost::log::core::get()->get_logging_enabled());

    uni::log::ChannelLogger("C").write(Level::FATAL, "nowhere");
    EXPECT_TRUE(receiver->received().empty());
    EXPECT_EQ(out.str(), "");

    // A shutdown is not final: after a new initialisation the same stream is accepted.
    ASSERT_TRUE(uni::log::initLogCore());
    EXPECT_TRUE(uni::log::isLogCoreInitialized());
    EXPECT_TRUE(uni::log::addStreamSink(out, true, false));
    uni::log::removeAllSinks(); // before the stream goes
}

TEST_F(LogCoreTest, RecordsBeforeTheFirstSinkAreLost)
{
    uni::log::ChannelLogger logger("UNI_THREAD");
    // Even the highest severity is lost, because logging stays off until a sink is added.
    logger.write(Level::FATAL, "early");
    ASSERT_TRUE(addDaemonFileSink(file("d.log"), Level::TRACE));
    logger.write(Level::INFO, "late");
    EXPECT_EQ(messagesOf(readLines(file("d.log"))), std::vector<std::string>{"late"});
}

TEST_F(LogCoreTest, RepeatedInitDisablesLoggingAgain)
{
    std::ostringstream out;
    ASSERT_TRUE(uni::log::addStreamSink(out, true, false));
    // The stream sink is still in the core; the FATAL record is dropped because initialising again
    // turns logging off.
    ASSERT_TRUE(uni::log::initLogCore());
    uni::log::ChannelLogger("C").write(Level::FATAL, "dropped");
    EXPECT_EQ(out.str(), "");
    uni::log::removeAllSinks();
}

TEST_F(LogCoreTest, FileSinkKeepsItsLevelAndAbove)
{
    // A daemon started with log level "trace".
    ASSERT_TRUE(addDaemonFileSink(file("d.log"), uni::log::parseSeverity("trace")));
    uni::log::ChannelLogger logger("UNI_THREAD");
    // The loop starts at SCOPE, which is missing from the expected lines because it ranks below
    // the sink's TRACE.
    for (int level = Level::SCOPE; level <= Level::FATAL; ++level)
        logger.write(static_cast<Level::T>(level), "record");
    EXPECT_EQ(normalised(readLines(file("d.log"))),
              (std::vector<std::string>{
                  "<TS> t<TID> UNI_THREAD [TRACE] record", "<TS> t<TID> UNI_THREAD [INFO] record",
                  "<TS> t<TID> UNI_THREAD [ASSERT] record", "<TS> t<TID> UNI_THREAD [WARNING] record",
                  "<TS> t<TID> UNI_THREAD [ERROR] record", "<TS> t<TID> UNI_THREAD [FATAL] record"}));
}

TEST_F(LogCoreTest, FileSinksRestrictedToAChannel)
{
    struct Case {
        std::string channel;
        std::vector<std::string> kept;
    };
    // The restriction compares names exactly, so "uni_thread" does not match "UNI_THREAD"; an
    // empty restriction lets all three channels through.
    const std::vector<Case> cases = {
        {"UNI_THREAD", {"thread"}},
        {"", {"thread", "queue", "lower"}},
    };
    uni::log::ChannelLogger thread("UNI_THREAD"), queue("DATA_QUEUE"), lower("uni_thread");
    for (size_t i = 0; i < cases.size(); ++i) {
        // Each case has its own pair of files, so its expectations do not depend on the case
        // before.
        const std::string main = file("main" + std::to_string(i)), plain = file("plain" + std::to_string(i));
        ASSERT_TRUE(addDaemonFileSink(main, Level::INFO, cases[i].channel));
        ASSERT_TRUE(uni::log::addPlainFileSink(plain, true, Level::INFO, cases[i].channel));
        thread.write(Level::INFO, "thread");
        queue.write(Level::INFO, "queue");
        lower.write(Level::INFO, "lower");
        // Without this the sinks of the first case would go on receiving the records of the
        // second.
        uni::log::removeAllSinks();
        EXPECT_EQ(messagesOf(readLines(main)), cases[i].kept) << "channel '" << cases[i].channel << "'";
        std::vector<std::string> plainMessages;
        // The plain layout puts the message directly after the severity's bracket, so the cut is
        // one character past the first ']', not two.
        for (const auto& line : readLines(plain))
            plainMessages.push_back(line.substr(line.find(']') + 1));
        EXPECT_EQ(plainMessages, cases[i].kept) << "channel '" << cases[i].channel << "'";
    }
}

TEST_F(LogCoreTest, FilesAreEmptiedWhenOpened)
{
    // The files exist with content before the sinks open them; "old line" must be gone afterwards.
    const auto main = dir_.write("main.log", "old line\n").string();
    const auto plain = dir_.write("plain.log", "old line\n").string();
    ASSERT_TRUE(addDaemonFileSink(main, Level::INFO));
    ASSERT_TRUE(uni::log::addPlainFileSink(plain, true, Level::INFO, ""));
    uni::log::ChannelLogger("C").write(Level::INFO, "new");
    EXPECT_EQ(messagesOf(readLines(main)), std::vector<std::string>{"new"});
    ASSERT_EQ(readLines(plain).size(), 1u);
    EXPECT_TRUE(readLines(plain)[0].ends_with("C[INFO]new"));
}

// Records of 40 bytes (line end included) against a rotation size of 100 bytes.
TEST_F(LogCoreTest, RotationEmptiesTheFileBeforeTheRecordThatWouldReachTheSize)
{
    const std::string path = file("r.log");
    // The back end is used directly with a formatter that writes the message alone, so that record
    // lengths are exact. Its last argument, autoFlush, makes each record visible to file_size at
    // once.
    auto sink = boost::make_shared<boost::log::sinks::synchronous_sink<uni::log_internal::LogFileBackend>>(
        uni::log_internal::makeLogFileBackend(path, 100, true));
    sink->set_formatter([](const boost::log::record_view& record, boost::log::formatting_ostream& out) {
        out << *record[boost::log::expressions::smessage];
    });
    boost::log::core::get()->add_sink(sink);
    // Needed here because the sink is added to the core directly and not through addFileSink,
    // which would enable logging.
    boost::log::core::get()->set_logging_enabled(true);

    uni::log::ChannelLogger logger("C");
    // 39 characters and the line end make 40 bytes. Two records give 80; a third would give 120,
    // past 100, so the file is emptied first and holds 40. The fourth brings it to 80 again and
    // stays.
    const std::string first(39, '1'), second(39, '2'), third(39, '3'), fourth(39, '4');
    logger.write(Level::INFO, first);
    logger.write(Level::INFO, second);
    EXPECT_EQ(fs::file_size(path), 80u);
    logger.write(Level::INFO, third);
    EXPECT_EQ(readLines(path), std::vector<std::string>{third});
    logger.write(Level::INFO, fourth);
    EXPECT_EQ(readLines(path), (std::vector<std::string>{third, fourth}));
    // No copy of the first two records anywhere.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 1);
}

TEST_F(LogCoreTest, FileSinkRotatesAtTheGivenSize)
{
    const std::string path = file("q.log");
    // Room for two and a half lines: two records fit, and the third starts an empty file.
    ASSERT_TRUE(uni::log::addFileSink(path, true, Level::INFO, kLineSize * 5 / 2, false, "", 0, 0, ""));
    uni::log::ChannelLogger logger("DATA_QUEUE");
    logger.write(Level::INFO, "0123456789");
    // Guards the arithmetic: if the layout's width changes, this fails here and not as a puzzling
    // rotation result below.
    ASSERT_EQ(fs::file_size(path), kLineSize);
    logger.write(Level::INFO, "0123456789");
    logger.write(Level::INFO, "abcdefghij");
    EXPECT_EQ(messagesOf(readLines(path)), std::vector<std::string>{"abcdefghij"});
}

TEST_F(LogCoreTest, CollectorMovesFullFilesToTheTargetDirectory)
{
    const std::string path = file("q.log");
    const fs::path target = dir_ / "old";
    // Same size limit as in the previous test, but with collecting switched on, so the full file
    // is moved away and not emptied. The test does not create the target directory itself.
    ASSERT_TRUE(uni::log::addFileSink(path, true, Level::INFO, kLineSize * 5 / 2, true, target.string(), 1 << 20, 0,
                                      ""));
    uni::log::ChannelLogger logger("DATA_QUEUE");
    logger.write(Level::INFO, "0123456789");
    logger.write(Level::INFO, "1111111111");
    logger.write(Level::INFO, "abcdefghij");
    EXPECT_EQ(messagesOf(readLines(path)), std::vector<std::string>{"abcdefghij"});
    std::vector<fs::path> collected(fs::directory_iterator(target), fs::directory_iterator{});
    ASSERT_EQ(collected.size(), 1u);
    // The collected file holds the two records from before the rotation, and the live file only
    // the third.
    EXPECT_EQ(messagesOf(readLines(collected[0].string())), (std::vector<std::string>{"0123456789", "1111111111"}));
}

TEST_F(LogCoreTest, AsynchronousFileSinkWritesEverythingOnFlush)
{
    if (kUnderThreadSanitizer)
        GTEST_SKIP() << "asynchronous sink under ThreadSanitizer";
    const std::string path = file("a.log");
    ASSERT_TRUE(uni::log::addFileSink(path, false, Level::INFO, kDaemonRotation, false, "", 0, 0, ""));
    constexpr int kThreads = 4, kRecords = 250;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            uni::log::ChannelLogger logger(fmt::format("T{}", t));
            for (int i = 0; i < kRecords; ++i)
                logger.write(Level::INFO, std::to_string(i));
        });
    }
    // All writers must have finished before the flush, since only records queued by then are sure
    // to be covered by it.
    for (auto& thread : threads)
        thread.join();
    uni::log::flushLogCore();

    const auto lines = readLines(path);
    ASSERT_EQ(lines.size(), size_t(kThreads * kRecords));
    // The threads' records interleave freely, so only the order within a thread is checked:
    // channel "T2" selects next[2], which holds the number expected next from that thread.
    std::vector<int> next(kThreads, 0);
    for (const auto& line : lines) {
        std::istringstream fields(line);
        std::string stamp, thread, channel, severity, message;
        fields >> stamp >> thread >> channel >> severity >> message;
        const int t = std::stoi(channel.substr(1));
        EXPECT_EQ(severity, "[INFO]");
        EXPECT_EQ(message, std::to_string(next[t]++)) << "records of one thread stay in order";
    }
}

TEST_F(LogCoreTest, RemovingAllSinksLosesNoQueuedRecord)
{
    if (kUnderThreadSanitizer)
        GTEST_SKIP() << "asynchronous sink under ThreadSanitizer";
    const std::string path = file("a.log");
    ASSERT_TRUE(uni::log::addFileSink(path, false, Level::INFO, kDaemonRotation, false, "", 0, 0, ""));
    uni::log::ChannelLogger logger("C");
    for (int i = 0; i < 2000; ++i)
        logger.write(Level::INFO, std::to_string(i));
    // There is no flush before this on purpose: the removal itself has to drain the queue into the
    // file.
    ASSERT_TRUE(uni::log::removeAllSinks());
    EXPECT_EQ(readLines(path).size(), 2000u);
    // Removing the sinks leaves logging enabled, unlike a repeated initialisation.
    EXPECT_TRUE(boost::log::core::get()->get_logging_enabled());
}

// The asynchronous sink leaves its record queue as soon as the feeding thread gets to it;
// these waits bound how long that takes on a busy machine.
constexpr auto kFeedingBound = std::chrono::milliseconds(900);
// Generous, because it only limits how long a failing run waits; the polling ends as soon as the
// line appears.
constexpr auto kDeferredBound = std::chrono::seconds(5);

// Polls the file until it holds `count` lines or the bound passes; the time it took.
std::chrono::steady_clock::duration waitForLines(const std::string& path, size_t count,
                                                 std::chrono::steady_clock::duration bound)
{
    // Reaching the bound is not reported as a failure, so callers check the file's content
    // themselves afterwards.
    const auto start = std::chrono::steady_clock::now();
    while (readLines(path).size() < count && std::chrono::steady_clock::now() - start < bound)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return std::chrono::steady_clock::now() - start;
}

// The daemon's asynchronous file sink on a fresh file, with nothing flushed by hand.
class AsynchronousFileSinkTest : public LogCoreTest {
protected:
    void SetUp() override
    {
        // Skipping returns from SetUp at once, so neither the base set-up nor the sink's feeding
        // thread is started.
        if (kUnderThreadSanitizer)
            GTEST_SKIP() << "asynchronous sink under ThreadSanitizer";
        LogCoreTest::SetUp();
        ASSERT_TRUE(uni::log::addFileSink(path_, false, Level::INFO, kDaemonRotation, false, "", 0, 0, ""));
    }

    // The base class is constructed before this member, so file() can already be used in its
    // initialiser.
    const std::string path_ = file("a.log");
    uni::log::ChannelLogger logger_ {"C"};
};

// What a kill -9 leaves: the file as it is while the daemon runs.
TEST_F(AsynchronousFileSinkTest, WarningsReachTheFileAtOnceAndTheRestWithinASecond)
{
    logger_.write(Level::WARNING, "warned");
    // The 900 ms bound is shorter than the deferred flush of about a second, so a line seen in
    // time was not brought by that flush.
    waitForLines(path_, 1, kFeedingBound);
    EXPECT_EQ(messagesOf(readLines(path_)), std::vector<std::string>{"warned"}) << "a warning waits for no flush";

    // Taken before the write, so that the measured time covers the whole life of the record.
    const auto written = std::chrono::steady_clock::now();
    logger_.write(Level::INFO, "informed");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // On a busy machine the 100 ms sleep may last until the deferred flush has run; the absence of
    // the record is only checked while that is unlikely.
    if (std::chrono::steady_clock::now() - written < kFeedingBound) {
        EXPECT_EQ(readLines(path_).size(), 1u) << "an info record waits for the deferred flush";
    }
    waitForLines(path_, 2, kDeferredBound);
    EXPECT_EQ(messagesOf(readLines(path_)), (std::vector<std::string>{"warned", "informed"}))
        << "the info record reaches the file within about a second with nothing after it";
    // The lower limit shows that the record really was held back; it is a little under a second to
    // leave some slack.
    EXPECT_GE(std::chrono::steady_clock::now() - written, std::chrono::milliseconds(900));

    logger_.write(Level::ERROR, "failed");
    waitForLines(path_, 3, kFeedingBound);
    EXPECT_EQ(readLines(path_).size(), 3u) << "an error waits for no flush";
}

// Records that keep coming never push the deferred flush further away. Fewer than fill the
// file's write buffer (4 KiB), which would reach the file on its own.
TEST_F(AsynchronousFileSinkTest, ASteadyStreamIsFlushedEverySecond)
{
    const auto start = std::chrono::steady_clock::now();
    int records = 0;
    // About fifty records at most, 50 ms apart. If each one restarted the delay, no flush would
    // fall due during the loop and the file would still be empty.
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(2500)) {
        logger_.write(Level::INFO, std::to_string(records++));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Read without any wait or flush, so that only what the running sink wrote by itself counts.
    const auto lines = readLines(path_);
    ASSERT_FALSE(lines.empty()) << records << " records in 2.5 s, none in the file";
    EXPECT_EQ(messagesOf(lines).front(), "0");
    EXPECT_LT(lines.size(), size_t(records)) << "records between flushes wait for the next one";
}

TEST_F(AsynchronousFileSinkTest, ShutdownWritesEveryQueuedRecord)
{
    // The last warning is number 1900. The 99 info records after it have no later warning to carry
    // them to the file, so they depend on the shutdown.
    for (int i = 0; i < 2000; ++i)
        logger_.write(i % 100 == 0 ? Level::WARNING : Level::INFO, std::to_string(i));
    ASSERT_TRUE(uni::log::shutdownLogCore());
    const auto lines = readLines(path_);
    ASSERT_EQ(lines.size(), 2000u);
    EXPECT_EQ(messagesOf(lines).back(), "1999");
}

TEST_F(LogCoreTest, FileSinksKeepRecordsWrittenAtAnyLevel)
{
    const std::string all = file("all.log"), other = file("other.log");
    ASSERT_TRUE(addDaemonFileSink(all, Level::ERROR));
    // Same level as the first sink but another channel, which separates the two conditions: the
    // any-level mark overrides the severity threshold and not the channel restriction.
    ASSERT_TRUE(addDaemonFileSink(other, Level::ERROR, "OTHER"));
    uni::log::ChannelLogger logger("QNSRV");
    uni::log::writeAtAnyLevel(logger, Level::INFO, "QORINet Node Server V2.8.0.0");
    logger.write(Level::INFO, "dropped");
    logger.write(Level::ERROR, "failed");
    EXPECT_EQ(normalised(readLines(all)),
              (std::vector<std::string>{"<TS> t<TID> QNSRV [INFO] QORINet Node Server V2.8.0.0",
                                        "<TS> t<TID> QNSRV [ERROR] failed"}));
    EXPECT_EQ(readLines(other), std::vector<std::string>{}) << "the channel restriction still holds";
}

TEST_F(LogCoreTest, StandardStreamSinks)
{
    std::ostringstream out, err;
    auto* oldOut = std::cout.rdbuf(out.rdbuf());
    auto* oldErr = std::cerr.rdbuf(err.rdbuf());
    // The result is kept and asserted only after the buffers are restored: an early return here
    // would leave std::cout and std::cerr pointing at destroyed local streams.
    const bool added = uni::log::addStdoutSink(true) && uni::log::addStderrSink(true);
    uni::log::ChannelLogger("C").write(Level::INFO, "a<b");
    uni::log::removeAllSinks();
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    ASSERT_TRUE(added);
    // The "<" arrives unchanged, as these sinks do not escape for XML.
    EXPECT_EQ(normalised(out.str()), "[<TID> C] a<b\n");
    EXPECT_EQ(normalised(err.str()), "[<TID> C] a<b\n");
}

TEST_F(LogCoreTest, SettingsStreamAddsSinksWithoutEnablingLogging)
{
    const std::string path = file("s.log");
    std::istringstream settings(textFileSinkSettings(path, "%Channel% %Message%"));
    ASSERT_TRUE(uni::log::initFromStream(settings));
    uni::log::ChannelLogger logger("C");
    logger.write(Level::INFO, "lost");
    // Adding a forwarder enables logging, which is why the settings' file sink receives "kept" but
    // not "lost".
    ASSERT_NE(uni::log::addLogForwarder(std::make_shared<CapturingReceiver>()), nullptr);
    logger.write(Level::INFO, "kept");
    EXPECT_EQ(readLines(path), std::vector<std::string>{"C kept"});
}

TEST_F(LogCoreTest, RejectedSettingsAreReportedOnStandardError)
{
    std::ostringstream err;
    auto* oldErr = std::cerr.rdbuf(err.rdbuf());
    std::istringstream settings("[Sinks.X]\nDestination=Nowhere\n");
    const bool accepted = uni::log::initFromStream(settings);
    // Restored before the expectations, so that their own failure output is not captured.
    std::cerr.rdbuf(oldErr);
    EXPECT_FALSE(accepted);
    // The message has to name the rejected destination, so that whoever wrote the settings can
    // find the entry.
    EXPECT_NE(err.str().find("Nowhere"), std::string::npos) << err.str();
    EXPECT_TRUE(err.str().ends_with("\n"));
}

} // namespace
} // namespace log_test::log_core_test
