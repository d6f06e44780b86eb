/*
 * Checks that log files hold only whole lines when several threads write while the logging is set
 * up again or a size limit is reached. A test chooses the log type, calls setUp, logs, and calls
 * shutdown before reading, because a background writer may hold queued records until then. The
 * writers use the error macro, which reaches the developer log, and the alias logger, which
 * reaches both files.
 */
#include "qorin_api/log/logging_to_uni.h"

#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/log/log_settings.h"

#include <gtest/gtest.h>


#include <atomic>
#include <thread>

namespace logging_threads_test {

using log_test::readLog;
namespace fs = std::filesystem;
namespace ulog = uni::log;

using LoggingThreads = log_test::LogFiles;

TEST_F(LoggingThreads, FailSafeWritesThroughOneBackgroundThread)
{
    ulog::setLogType(ulog::FailSafe);
    log_test::setUp(cmdLog, 0, devLog, 0);
    for (int i = 0; i < 100; ++i)
        QORIN_LOG_ERROR("queued {}", i);
    ulog::shutdown(); // flushes the queue
    const auto lines = readLog(devLog);
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines.front().message, "queued 0");
    EXPECT_EQ(lines.back().message, "queued 99");
}

TEST_F(LoggingThreads, SetUpAndTearDownWhileOtherThreadsLog)
{
    log_test::setUp(cmdLog, 0, devLog, 0);
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::vector<std::thread> writers;
    // t is captured by copy because the loop variable changes while the threads run; stop and
    // written are shared by reference, so the threads have to be joined before those go out of
    // scope.
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&, t] {
            while (!stop) {
                QORIN_LOG_ERROR("writer {}", t);
                ulog::aliasLogger()->write(ulog::RecordLevel::info, QORIN_SOURCE_LOCATION, "alias");
                ++written;
            }
        });
    for (int i = 0; i < 9; ++i) {
        ulog::setLogType(i % 3);
        log_test::setUp(cmdLog, 0, devLog, 0);
    }
    while (written < 100)
        std::this_thread::yield();
    stop = true;
    for (auto& w : writers)
        w.join();
    ulog::shutdown();
    const auto lines = readLog(devLog); // every line whole
    EXPECT_GT(lines.size(), 0u);
    // One pass adds at most two developer lines, macro and alias, so 100 passes allow up to 200.
    // It is an upper bound only, leaving room for records lost during a change of set-up.
    EXPECT_LE(lines.size(), 2u * static_cast<size_t>(written.load()));
}

TEST_F(LoggingThreads, SizeRotationWhileThreadsLogKeepsLinesWhole)
{
    // The command log alone gets 4 * 200 = 800 lines; at 26 bytes for the time stamp that is over
    // 20000 bytes, so the limit is passed several times.
    constexpr uint64_t kLimit = 4000;
    for (const int type : {ulog::Normal, ulog::FailSafe}) {
        ulog::setLogType(type);
        log_test::setUp(cmdLog, kLimit, devLog, kLimit);
        std::vector<std::thread> writers;
        for (int t = 0; t < 4; ++t)
            writers.emplace_back([t] {
                for (int i = 0; i < 200; ++i) {
                    QORIN_LOG_ERROR("writer {} record {:03}", t, i);
                    ulog::aliasLogger()->write(ulog::RecordLevel::info, QORIN_SOURCE_LOCATION, "alias");
                }
            });
        for (auto& w : writers)
            w.join();
        ulog::shutdown();
        for (const fs::path& file : {cmdLog, devLog}) {
            EXPECT_LE(fs::file_size(file), kLimit) << file << " type " << type;
            EXPECT_GT(readLog(file).size(), 0u) << file << " type " << type; // every line whole
        }
    }
}

} // namespace logging_threads_test
