/*
 * Runs LogFileSink behind a real spdlog logger and checks when a size limit starts the file again,
 * which mode a new file gets, and how failures to open, rotate or write come out. A failure while
 * the sink is constructed reaches the caller as an exception. A failure during a log call is
 * caught by the logger and ends up in the errors list of SinkLogger. File contents are compared
 * byte for byte, so the sizes in the tests include line ends.
 */
#include "qorin_api/log/log_file_sink.h"

#include "testing/file_size_limit.h"
#include "testing/scoped_umask.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>
#include <spdlog/logger.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace log_file_sink_test {

namespace fs = std::filesystem;
using uni::log_internal::LogFileSink;
using qn_testing::TempDir;

// A logger that writes the bare message and a line end, and keeps the errors spdlog reports.
struct SinkLogger {
    // The sink is declared before the logger because the logger is built from it. The error
    // handler captures this, so an object must stay where it was constructed.
    SinkLogger(const fs::path& path, uint64_t limit, bool truncate)
        : sink(std::make_shared<LogFileSink>(path.string(), limit, truncate)), logger("sink", sink)
    {
        // spdlog adds the line end itself, so "aaaa" takes 5 bytes in the file.
        logger.set_pattern("%v");
        logger.set_error_handler([this](const std::string& message) { errors.push_back(message); });
    }
    void write(const std::string& message) { logger.error(message); }

    std::shared_ptr<LogFileSink> sink;
    spdlog::logger logger;
    std::vector<std::string> errors;
};

// Each record below is 5 bytes with its line end.
struct RotationCase {
    const char* name;
    std::string before; // content of the file when the sink opens it
    bool truncate;
    // 0 means no limit.
    uint64_t limit;
    std::vector<std::string> records;
    std::string after;
};

TEST(LogFileSink, ARecordThatWouldPassTheLimitStartsTheFileAgain)
{
    // The size that counts is the one after the write. With limit 10, two records fill the file
    // exactly and stay; the third would make 15, so the file is emptied first and holds 5. With
    // limit 9 the second record would already make 10. A record longer than the limit is still
    // written, alone in the file. Old content counts when appending: 4 + 5 = 9 passes 8 but not 9.
    const std::vector<RotationCase> cases = {
        {"no limit", "", false, 0, {"aaaa", "bbbb", "cccc"}, "aaaa\nbbbb\ncccc\n"},
        {"exactly full is kept", "", false, 10, {"aaaa", "bbbb", "cccc"}, "cccc\n"},
        {"one byte short", "", false, 9, {"aaaa", "bbbb", "cccc"}, "cccc\n"},
        {"limit fits two", "", false, 10, {"aaaa", "bbbb"}, "aaaa\nbbbb\n"},
        {"over-long record in an empty file", "", false, 3, {"aaaa", "bbbb"}, "bbbb\n"},
        {"appended content counts", "old\n", false, 8, {"aaaa"}, "aaaa\n"},
        {"appended content within the limit", "old\n", false, 9, {"aaaa"}, "old\naaaa\n"},
        {"overwrite empties at open", "old\n", true, 0, {"aaaa"}, "aaaa\n"},
        {"overwrite with a limit", "old content\n", true, 9, {"aaaa"}, "aaaa\n"},
    };
    for (const RotationCase& c : cases) {
        TempDir dir;
        // Without earlier content no file is made, so the sink has to create it.
        const fs::path path = c.before.empty() ? dir / "x.log" : dir.write("x.log", c.before);
        {
            // The inner block destroys the logger and the sink before the file is read, so
            // buffered records have reached it.
            SinkLogger log(path, c.limit, c.truncate);
            for (const std::string& record : c.records)
                log.write(record);
            EXPECT_TRUE(log.errors.empty()) << c.name;
        }
        EXPECT_EQ(TempDir::read(path), c.after) << c.name;
        // This is the name spdlog's own rotating sink would give its first backup.
        EXPECT_FALSE(fs::exists(dir / "x.1.log")) << c.name; // no backup files
    }
}

TEST(LogFileSink, CreatesFilesReadableByAllWhateverTheMask)
{
    // The two masks catch opposite mistakes: under 0 a file requested with 0666 would stay
    // writable by all, and under 077 a plain request for 0644 would end as 0600.
    for (const mode_t mask : {mode_t{0}, mode_t{077}}) {
        const qn_testing::ScopedUmask scoped(mask);
        TempDir dir;
        const fs::path path = dir / "sub" / "x.log"; // a missing directory is made, as before
        SinkLogger log(path, 0, false);
        EXPECT_EQ(qn_testing::TempDir::modeOf(path), 0644u) << std::oct << mask;
    }
}

// A link planted at the path, to a private file: never followed, whatever the mode.
class LogFileSinkPlantedLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::permissions(target, static_cast<fs::perms>(0600), fs::perm_options::replace);
    }
    // Opening through the link could empty or extend the target, and setting the log file's mode
    // could open it to others, so both content and mode are checked.
    void expectTargetUntouched()
    {
        EXPECT_EQ(TempDir::read(target), "private\n");
        EXPECT_EQ(qn_testing::TempDir::modeOf(target), 0600u);
    }

    TempDir dir;
    fs::path target = dir.write("target", "private\n");
    fs::path path = dir / "x.log";
};

TEST_F(LogFileSinkPlantedLink, AtOpenFailsTheSink)
{
    fs::create_symlink(target, path);
    for (const bool truncate : {false, true}) {
        try {
            LogFileSink sink(path.string(), 100, truncate);
            ADD_FAILURE() << "opened through a link, truncate " << truncate;
        } catch (const spdlog::spdlog_ex& e) {
            // This is the system's text for ELOOP, which open gives when O_NOFOLLOW meets a link
            // at the end of the path.
            EXPECT_EQ(std::string(e.what()), "Failed opening file " + path.string() +
                                                 " for writing: Too many levels of symbolic links");
        }
    }
    expectTargetUntouched();
}

TEST_F(LogFileSinkPlantedLink, BeforeARotationIsReportedAndNotFollowed)
{
    // Two records of 5 bytes fill the limit of 10 exactly, so the third one forces the rotation.
    SinkLogger log(path, 10, false);
    log.write("aaaa");
    log.write("bbbb");
    log.logger.flush();
    // Swapped in while the sink has the file open: the rotation opens the path anew.
    const fs::path planted = dir / "planted";
    fs::create_symlink(target, planted);
    // The rename replaces the name in one step, while the sink's open handle still refers to the
    // old file.
    fs::rename(planted, path);
    log.write("cccc");
    log.write("dddd"); // no file open: tries again, and fails again
    ASSERT_EQ(log.errors.size(), 2u);
    for (const std::string& error : log.errors)
        EXPECT_EQ(error.rfind("Failed opening file " + path.string() + " for writing", 0), 0u) << error;
    expectTargetUntouched();
}

TEST(LogFileSink, AFailedWriteIsReported)
{
    TempDir dir;
    const fs::path path = dir / "x.log";
    SinkLogger log(path, 0, false);
    // Set after the sink has opened its file, and lifted before the sink is destroyed, since
    // locals go in reverse order.
    const qn_testing::ScopedFileSizeLimit limit(16);
    log.write(std::string(100, 'x'));
    // The record may still sit in a buffer after the log call; the flush forces it out, past the
    // 16 bytes allowed. Both calls together must report exactly one error.
    log.logger.flush();
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors.front().rfind("Failed flush to file " + path.string() + ": File too large", 0), 0u)
        << log.errors.front();
}

} // namespace log_file_sink_test
