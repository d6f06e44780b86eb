/*
 * Runs the log file watcher against real files in a temporary directory. A file is registered with
 * addFile, changed by the test, and then one poll pass has to turn the new bytes into log records.
 * The tests cover what counts as new after plain appends, truncation and renaming, how long
 * appends are split, and which paths are refused. Appends are made between passes, so what a pass
 * should find is already on disk when it starts.
 */
#include "qorinet_srv/src/node_logwatcher.h"

#include "testing/capturing_log_backend.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace node_logwatcher_test {

namespace fs = std::filesystem;

// Gives each test its own directory, log capture and watcher, so no watch or file position carries
// over from one test to the next.
class SrvLogFileWatcher : public testing::Test {
protected:
    std::string file(const std::string& name, const std::string& content = "") const
    {
        return dir_.write(name, content).string();
    }
    // Opens and closes the file on each call, so the bytes are flushed before the next pass; a
    // file that does not exist is created.
    static void append(const std::string& path, const std::string& bytes)
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << bytes;
    }
    // The records of the next pass.
    std::vector<std::string> poll()
    {
        // Earlier records are dropped first, so the result holds this pass alone. The captured
        // records stay available in log_ until the next call, for tests that look at the level.
        log_.clear();
        EXPECT_EQ(watcher_.poll(), 0);
        return log_.messages("qnflog");
    }

    // Members are destroyed in reverse order: the watcher goes first, while the log backend and
    // the directory still exist.
    qn_testing::TempDir dir_;
    qn_testing::CapturingLogBackend log_;
    qorinet_srv::LogFileWatcher watcher_;
};

TEST_F(SrvLogFileWatcher, LogsExactlyTheAppendedBytes)
{
    const std::string path = file("app.log", "old line one\nold line two\n");
    ASSERT_GT(watcher_.addFile(path), 0);
    // Following begins at the end of the file as it was when added, so the two old lines are not
    // logged.
    EXPECT_TRUE(poll().empty());

    append(path, "abc\n");
    const std::vector<std::string> records = poll();
    ASSERT_EQ(records, std::vector<std::string> {"abc\n"});
    EXPECT_EQ(log_.records().front().level, uni::log::UniLogSeverityLevel::INFO);

    // A part of a line, then the rest: each as it comes.
    append(path, "par");
    EXPECT_EQ(poll(), std::vector<std::string> {"par"});
    append(path, "t\nnext\n");
    EXPECT_EQ(poll(), std::vector<std::string> {"t\nnext\n"});
    EXPECT_TRUE(poll().empty());
}

TEST_F(SrvLogFileWatcher, LongAppendsComeInChunksOf1024Bytes)
{
    struct Case {
        size_t size;
        std::vector<size_t> chunks;
    };
    // An append is split at 1024 bytes with the remainder last: 2500 = 1024 + 1024 + 452. Exact
    // multiples must not yield an empty extra record.
    const Case cases[] = {
        {2500, {1024, 1024, 452}},
        {1024, {1024}},
        {2048, {1024, 1024}},
        {1, {1}},
    };
    const std::string path = file("big.log");
    ASSERT_GT(watcher_.addFile(path), 0);
    char fill = 'a';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Each case gets its own letter. The file keeps growing through the cases, so bytes read
        // again from an earlier case would show up in the joined text.
        const std::string bytes(c.size, fill++);
        append(path, bytes);
        const std::vector<std::string> records = poll();
        ASSERT_EQ(records.size(), c.chunks.size());
        std::string joined;
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].size(), c.chunks[i]);
            joined += records[i];
        }
        EXPECT_EQ(joined, bytes);
        // Ending on a chunk boundary logs nothing more in later passes.
        EXPECT_TRUE(poll().empty());
    }
}

TEST_F(SrvLogFileWatcher, ATruncatedFileIsFollowedFromItsStart)
{
    const std::string path = file("rotated.log", "before\n");
    ASSERT_GT(watcher_.addFile(path), 0);
    append(path, "first run\n");
    EXPECT_EQ(poll(), std::vector<std::string> {"first run\n"});

    fs::resize_file(path, 0);
    append(path, "new\n");
    // Before the cut the file had been read up to byte 17 (7 + 10) and now holds only 4 bytes. A
    // position kept at 17 would miss them.
    EXPECT_EQ(poll(), std::vector<std::string> {"new\n"});
    append(path, "more\n");
    EXPECT_EQ(poll(), std::vector<std::string> {"more\n"});

    // Emptied and left empty: nothing to log, and the next append is whole.
    fs::resize_file(path, 0);
    // This pass sees the file at size zero, so the restart has to work even when no new bytes come
    // with the truncation.
    EXPECT_TRUE(poll().empty());
    append(path, "again\n");
    EXPECT_EQ(poll(), std::vector<std::string> {"again\n"});
}

TEST_F(SrvLogFileWatcher, SeveralFilesInOnePassAndAPathGivenTwice)
{
    const std::string a = file("a.log");
    const std::string b = file("b.log");
    const int watch = watcher_.addFile(a);
    ASSERT_GT(watch, 0);
    // The same path returns the same watch number instead of adding a second watch, which would
    // log the bytes twice.
    EXPECT_EQ(watcher_.addFile(a), watch);
    EXPECT_GT(watcher_.addFile(b), 0);

    append(a, "from a\n");
    append(b, "from b\n");
    append(a, "a again\n");
    // Every byte once: the first event of a takes all that a holds.
    std::vector<std::string> records = poll();
    // The order between different files is not part of the expectation, so the records are sorted
    // before comparing.
    std::sort(records.begin(), records.end());
    EXPECT_EQ(records, (std::vector<std::string> {"from a\na again\n", "from b\n"}));
}

// A missing path, a directory and a named pipe all return -1. Creating the missing file afterwards
// does not bring it under watch; it would have to be added again.
TEST_F(SrvLogFileWatcher, FilesThatCannotBeWatchedAreRefusedForGood)
{
    const std::string missing = (dir_ / "later.log").string();
    EXPECT_EQ(watcher_.addFile(missing), -1);
    EXPECT_EQ(watcher_.addFile(dir_.path().string()), -1);
    const std::string fifo = (dir_ / "pipe").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(watcher_.addFile(fifo), -1);

    append(missing, "created later\n");
    EXPECT_TRUE(poll().empty());
}

// The watch belongs to the file and not to its name, so renaming it leaves the reading position in
// place.
TEST_F(SrvLogFileWatcher, AMovedFileIsStillFollowed)
{
    const std::string path = file("moved.log");
    ASSERT_GT(watcher_.addFile(path), 0);
    const std::string renamed = (dir_ / "moved.log.1").string();
    fs::rename(path, renamed);
    append(renamed, "after the move\n");
    // A new file under the old name is not watched.
    append(path, "new file\n");
    EXPECT_EQ(poll(), std::vector<std::string> {"after the move\n"});
}

} // namespace node_logwatcher_test
