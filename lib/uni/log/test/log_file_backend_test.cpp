/*
 * Checks how the file sinks open their log file: what happens when a symbolic link sits at the log
 * path, at the first open or at a rotation, and which mode a new file gets. The fixture keeps a
 * second file with known content and mode, swaps a link to it into the log path, and afterwards
 * compares both. Failures are observed through the text on standard error.
 */
#include "log_test_support.h"

#include "testing/scoped_umask.h"

#include <filesystem>
#include <functional>

namespace log_test::log_file_backend_test {
namespace {

namespace fs = std::filesystem;

// A private file that a link planted at the log path points to.
class LogFileBackendTest : public LogCoreTest {
protected:
    void SetUp() override
    {
        LogCoreTest::SetUp();
        // Set outright, so that the later comparison with 0600 does not depend on the process's
        // umask.
        fs::permissions(target_, static_cast<fs::perms>(0600), fs::perm_options::replace);
    }
    void plantLink()
    {
        const fs::path planted = dir_ / "planted";
        // Creating a link fails where the name is taken, so it is made under another name and
        // renamed over the log path in one step.
        fs::create_symlink(target_, planted);
        fs::rename(planted, path_); // replaces a log file open at the path
    }
    void expectTargetUntouched()
    {
        EXPECT_EQ(qn_testing::TempDir::read(target_), "private\n");
        // The mode counts too: new log files get 0644, so a followed link could show here even
        // with the content unchanged.
        EXPECT_EQ(qn_testing::TempDir::modeOf(target_), 0600u);
    }

    fs::path target_ = dir_.write("target", "private\n");
    fs::path path_ = dir_ / "daemon.log";
};

TEST_F(LogFileBackendTest, ALinkPlantedAtThePathRefusesTheSink)
{
    const std::vector<std::pair<const char*, std::function<bool(const std::string&)>>> adds = {
        {"file sink",
         [](const std::string& path) { return uni::log::addFileSink(path, true, Level::INFO, 52428800, false, "", 0, 0, ""); }},
        {"plain file sink", [](const std::string& path) { return uni::log::addPlainFileSink(path, true, Level::INFO, ""); }},
    };
    plantLink();
    for (const auto& [name, add] : adds) {
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(add(path_.string())) << name;
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "Failed to open log file " + path_.string() + ": Too many levels of symbolic links\n")
            << name;
    }
    EXPECT_FALSE(boost::log::core::get()->get_logging_enabled()); // no sink was added
    uni::log::ChannelLogger("C").write(Level::ERROR, "lost");
    expectTargetUntouched();
}

TEST_F(LogFileBackendTest, ALinkPlantedBeforeARotationIsNotFollowed)
{
    // A line is 76 bytes, so the limit is 190: two lines take 152, a third would make 228.
    ASSERT_TRUE(uni::log::addFileSink(path_.string(), true, Level::INFO, kLineSize * 5 / 2, false, "", 0, 0, ""));
    uni::log::ChannelLogger logger("DATA_QUEUE");
    logger.write(Level::INFO, "0123456789");
    logger.write(Level::INFO, "1111111111");
    plantLink();
    ::testing::internal::CaptureStderr();
    logger.write(Level::INFO, "2222222222"); // rotates: the path is opened anew
    logger.write(Level::INFO, "3333333333"); // no file: tries again
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Failed to open log file " + path_.string() + ": Too many levels of symbolic links\n");
    expectTargetUntouched();

    // Removes the link itself, not its target. The next write can then create a real file, which
    // holds just that record.
    fs::remove(path_);
    logger.write(Level::INFO, "4444444444");
    const auto lines = readLines(path_.string());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with("DATA_QUEUE [INFO] 4444444444")) << lines[0];
}

TEST_F(LogFileBackendTest, CreatedFilesAreReadableByAllWhateverTheMask)
{
    // A mask of 077 would cut a requested 0644 down to 0600.
    const qn_testing::ScopedUmask mask(077);
    ASSERT_TRUE(uni::log::addFileSink(path_.string(), true, Level::INFO, 52428800, false, "", 0, 0, ""));
    const fs::path plain = dir_ / "plain.log";
    ASSERT_TRUE(uni::log::addPlainFileSink(plain.string(), true, Level::INFO, ""));
    EXPECT_EQ(qn_testing::TempDir::modeOf(path_), 0644u);
    EXPECT_EQ(qn_testing::TempDir::modeOf(plain), 0644u);
}

} // namespace
} // namespace log_test::log_file_backend_test
