/*
 * Checks that a file is replaced whole or not at all, with the requested mode, and that anything
 * but a regular file at the path is refused and left alone. Content goes to a temporary file, and
 * the commit syncs it, renames it over the path and syncs the directory. A recording sync object
 * stands in for the real one to show that order and to make single steps fail. The append tests
 * cover the other way in, which opens the existing file itself and therefore keeps its mode.
 */
#include "uni/safe_file_writer.h"

#include "testing/file_size_limit.h"
#include "testing/scoped_umask.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace safe_file_writer_test {

namespace fs = std::filesystem;

// The iterator leaves out "." and ".." and gives no fixed order, so the tests compare only the
// number of names.
std::vector<std::string> entries(const fs::path& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(SafeFileWriter, GivesTheModeWhateverTheMaskAndLeavesNoTemporaryFile)
{
    // This mask would cut 0644 down to 0600 if the mode were only passed to open, so the first
    // round fails unless the writer sets the mode itself.
    const qn_testing::ScopedUmask mask(077);
    for (const mode_t mode : {mode_t{0644}, mode_t{0600}}) {
        qn_testing::TempDir dir;
        const fs::path fresh = dir / "fresh";
        // The result is an error code that converts to true on failure, so EXPECT_FALSE means
        // success here and below.
        EXPECT_FALSE(uni::writeFileSafely(fresh, "new", mode)) << std::oct << mode;
        EXPECT_EQ(qn_testing::TempDir::read(fresh), "new");
        EXPECT_EQ(qn_testing::TempDir::modeOf(fresh), mode);

        // An existing file open to everybody is replaced by one with the mode asked for.
        const fs::path existing = dir.write("existing", "old content that is longer");
        fs::permissions(existing, fs::perms::all);
        // The new content is shorter than the old one, so writing in place would leave a tail of
        // the old text behind "parts".
        uni::SafeFileWriter writer(existing, mode);
        EXPECT_TRUE(writer.write("par", 3));
        EXPECT_TRUE(writer.write("ts", 2));
        EXPECT_EQ(qn_testing::TempDir::read(existing), "old content that is longer"); // not before commit
        EXPECT_FALSE(writer.commit());
        EXPECT_EQ(qn_testing::TempDir::read(existing), "parts");
        EXPECT_EQ(qn_testing::TempDir::modeOf(existing), mode);
        // Just "fresh" and "existing"; the writer is still alive here, so the commit itself has to
        // have removed the temporary name.
        EXPECT_EQ(entries(dir.path()).size(), 2u);
    }
}

// What a path names besides a regular file, made in the test's folder.
struct Planted {
    const char* name;
    // Expected both from a write that finds the thing at the path and from a commit that meets it
    // later.
    std::errc refusal;
    std::function<bool(const fs::path&)> make;  // false: this host cannot make it
    // Looks at the path itself without following a link, so a replaced link isn't mistaken for its
    // target.
    std::function<bool(const fs::path&)> stillThere;
};

// The lambdas capture both paths by value because they are called after this function has
// returned. create_symlink returns nothing and throws on failure, so the comma expression supplies
// the true that make has to answer.
std::vector<Planted> plantedKinds(const fs::path& secret, const fs::path& guarded)
{
    const auto isLink = [](const fs::path& p) { return fs::is_symlink(p); };
    return {
        {"link to a file", std::errc::too_many_symbolic_link_levels,
         [secret](const fs::path& p) { return (fs::create_symlink(secret, p), true); }, isLink},
        {"link to a folder", std::errc::too_many_symbolic_link_levels,
         [guarded](const fs::path& p) { return (fs::create_symlink(guarded, p), true); }, isLink},
        {"dangling link", std::errc::too_many_symbolic_link_levels,
         [](const fs::path& p) { return (fs::create_symlink(p.parent_path() / "nowhere", p), true); }, isLink},
        {"folder", std::errc::is_a_directory,
         [](const fs::path& p) { return fs::create_directory(p); },
         [](const fs::path& p) { return fs::is_directory(fs::symlink_status(p)) && fs::is_empty(p); }},
        {"FIFO", std::errc::invalid_argument, [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; },
         [](const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }},
        {"socket", std::errc::invalid_argument,
         [](const fs::path& p) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
             sockaddr_un address {};
             address.sun_family = AF_UNIX;
             // sun_path is a fixed array; snprintf keeps the name inside it and terminated.
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", p.c_str());
             // It is bind that creates the socket's file, and closing the descriptor afterwards
             // doesn't remove it.
             const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             ::close(fd);
             return bound;
         },
         [](const fs::path& p) { return fs::is_socket(fs::symlink_status(p)); }},
        // The null device's numbers: a node of the test's own, never the machine's.
        {"character device", std::errc::invalid_argument,
         [](const fs::path& p) { return ::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; },
         [](const fs::path& p) { return fs::is_character_file(fs::symlink_status(p)); }},
    };
}

// Renamed over, a planted link would be gone and a device node replaced for every reader of
// the machine: the writer refuses whatever is not a regular file, before and at the commit.
TEST(SafeFileWriter, APathThatNamesNoRegularFileIsRefusedAndLeftAsItIs)
{
    qn_testing::TempDir dir;
    const fs::path secret = dir.write("secret", "secret");
    // Known modes for the two link targets, so that the checks at the end can tell whether a mode
    // change went through a link.
    fs::permissions(secret, static_cast<fs::perms>(0600), fs::perm_options::replace);
    const fs::path guarded = dir / "guarded";
    fs::create_directory(guarded);
    fs::permissions(guarded, static_cast<fs::perms>(0700), fs::perm_options::replace);

    for (const Planted& kind : plantedKinds(secret, guarded)) {
        SCOPED_TRACE(kind.name);
        // Counted before planting, so the planted entry accounts for the one more expected after
        // the commit.
        const size_t before = entries(dir.path()).size();
        const fs::path planted = dir / "planted";
        // make can fail without a test failure only for the device node, since mknod may need a
        // privilege; nothing was planted then, so the round can be skipped.
        if (!kind.make(planted)) {
            EXPECT_EQ(std::string(kind.name), "character device") << "only a device node may need a privilege";
            continue;
        }
        EXPECT_EQ(uni::writeFileSafely(planted, "Test\n", uni::kSharedFileMode), kind.refusal);
        EXPECT_TRUE(kind.stillThere(planted));

        // Planted while the content is written: the commit refuses it.
        fs::remove(planted);
        // The path is free again at this point, so opening and writing succeed and only the check
        // at the commit can find what is planted next.
        uni::SafeFileWriter writer(planted, uni::kSharedFileMode);
        EXPECT_TRUE(writer.write("Test\n", 5));
        ASSERT_TRUE(kind.make(planted));
        EXPECT_EQ(writer.commit(), kind.refusal);
        EXPECT_TRUE(kind.stillThere(planted));
        EXPECT_EQ(entries(dir.path()).size(), before + 1) << "no temporary file left";
        // Removes the link and not its target, and frees the name for the next kind.
        fs::remove(planted);
    }
    EXPECT_EQ(qn_testing::TempDir::read(secret), "secret");
    EXPECT_EQ(qn_testing::TempDir::modeOf(secret), 0600u);
    EXPECT_EQ(qn_testing::TempDir::modeOf(guarded), 0700u);
    EXPECT_TRUE(fs::is_empty(guarded));
}

TEST(SafeFileWriter, AFailedWriteReportsItAndKeepsWhatThePathHeld)
{
    qn_testing::TempDir dir;
    const fs::path old = dir.write("old", "old");
    {
        // The 100 bytes exceed the limit of 16, so the write fails partway with EFBIG. The limit
        // ends with this block and doesn't touch the steps below.
        const qn_testing::ScopedFileSizeLimit limit(16);
        EXPECT_EQ(uni::writeFileSafely(old, std::string(100, 'x'), uni::kSharedFileMode), std::errc::file_too_large);
    }
    EXPECT_EQ(qn_testing::TempDir::read(old), "old");

    // Nothing to rename over: a directory stays as it was.
    const fs::path directory = dir / "directory";
    fs::create_directory(directory);
    EXPECT_EQ(uni::writeFileSafely(directory, "x", uni::kSharedFileMode), std::errc::is_a_directory);
    EXPECT_TRUE(fs::is_directory(directory));

    // Here the parent folder is missing, so not even a temporary file can be made beside the
    // target.
    EXPECT_EQ(uni::writeFileSafely(dir / "missing/file", "x", uni::kSharedFileMode),
              std::errc::no_such_file_or_directory);
    // "old" and "directory" alone: none of the three failures left a temporary file.
    EXPECT_EQ(entries(dir.path()).size(), 2u);
}

// Sees what the path held at each sync, and fails the step it is told to.
class RecordingFileSync final : public uni::IfFileSync {
public:
    // Installs itself for the whole process and remembers the sync object that was set before. The
    // destructor puts that one back, so two recorders have to end in the reverse order of their
    // creation.
    explicit RecordingFileSync(fs::path path) : path_(std::move(path)), previous_(uni::setFileSync(this)) {}
    ~RecordingFileSync() override { uni::setFileSync(previous_); }

    // Takes the size from the descriptor, which is the temporary file, and the content from the
    // path, so one entry shows both sides of the coming rename.
    int syncFile(int descriptor) override
    {
        struct stat status {};
        steps.push_back(::fstat(descriptor, &status) == 0
                            ? "file " + std::to_string(status.st_size) + " bytes, path holds " + held()
                            : "file ?");
        return fileError;
    }
    int syncDirectory(const std::string& directory) override
    {
        // Keeps only the last part of the directory's name, so the expected text doesn't depend on
        // where the test folder lies.
        steps.push_back("directory " + fs::path(directory).filename().string() + ", path holds " + held());
        return directoryError;
    }

    std::vector<std::string> steps;
    // An errno value that the sync step returns, with 0 for success; the same holds for
    // directoryError.
    int fileError = 0;
    int directoryError = 0;

private:
    std::string held() const { return fs::exists(path_) ? qn_testing::TempDir::read(path_) : "nothing"; }

    fs::path path_;
    uni::IfFileSync* previous_;
};

TEST(SafeFileWriter, SyncsTheDataBeforeTheRenameAndTheDirectoryAfter)
{
    qn_testing::TempDir dir;
    const fs::path saved = dir.write("saved.xml", "old");
    RecordingFileSync sync(saved);
    EXPECT_FALSE(uni::writeFileSafely(saved, "new content", uni::kSharedFileMode));
    // "new content" is 11 bytes long. The path still holds "old" when the file is synced and the
    // new text when the directory is, so the rename lies between the two.
    EXPECT_EQ(sync.steps, (std::vector<std::string> {"file 11 bytes, path holds old",
                                                     "directory " + dir.path().filename().string() +
                                                         ", path holds new content"}));
}

TEST(SafeFileWriter, AnUnsyncedWriteStillReplacesThePathWhole)
{
    qn_testing::TempDir dir;
    const fs::path probe = dir.write("_wt", "old");
    RecordingFileSync sync(probe);
    sync.fileError = EIO; // a sync would fail the write
    EXPECT_FALSE(uni::writeFileSafely(probe, "Test\n", uni::kSharedFileMode, uni::Durability::unsynced));
    // No step at all was recorded: an unsynced write leaves out the directory sync too.
    EXPECT_TRUE(sync.steps.empty());
    EXPECT_EQ(qn_testing::TempDir::read(probe), "Test\n");
    EXPECT_EQ(entries(dir.path()).size(), 1u);
}

TEST(SafeFileWriter, AFailedSyncIsReported)
{
    qn_testing::TempDir dir;
    const fs::path saved = dir.write("saved.xml", "old");
    {
        // The data never reached the medium: nothing is renamed, nothing is left behind.
        RecordingFileSync sync(saved);
        sync.fileError = EIO;
        EXPECT_EQ(uni::writeFileSafely(saved, "new", uni::kSharedFileMode), std::errc::io_error);
        // One step means that the failed file sync ended the commit before the rename and the
        // directory sync.
        EXPECT_EQ(sync.steps.size(), 1u);
        EXPECT_EQ(qn_testing::TempDir::read(saved), "old");
        EXPECT_EQ(entries(dir.path()).size(), 1u);
    }
    // The rename happened but may not last: the caller hears it.
    RecordingFileSync sync(saved);
    // The earlier recorder went with its block, so this one starts with no steps and no error for
    // the file.
    sync.directoryError = EIO;
    EXPECT_EQ(uni::writeFileSafely(saved, "new", uni::kSharedFileMode), std::errc::io_error);
    // An error from the commit therefore doesn't prove that the old content is still there.
    EXPECT_EQ(qn_testing::TempDir::read(saved), "new");
    EXPECT_EQ(entries(dir.path()).size(), 1u);
}

// Opens a file to append to and closes it again; answers the failure, empty on success.
std::error_code appendTo(const fs::path& path, const std::string& text, bool truncate)
{
    std::error_code error;
    // A negative result means that nothing was opened: the reason is in error and there is nothing
    // to close.
    const int descriptor = uni::openAppendFileSafely(path, uni::kSharedFileMode, truncate, error);
    if (descriptor < 0)
        return error;
    error = uni::writeAll(descriptor, text.data(), text.size());
    // Closes even after a failed write, and reports a failure to close only if the write had none,
    // so the first error is kept.
    if (::close(descriptor) != 0 && !error)
        error.assign(errno, std::generic_category());
    return error;
}

TEST(OpenAppendFileSafely, AppendsOrEmptiesAndGivesOnlyNewFilesTheMode)
{
    const qn_testing::ScopedUmask mask(077);
    qn_testing::TempDir dir;
    const fs::path log = dir / "new.log";
    EXPECT_FALSE(appendTo(log, "one\n", false));
    EXPECT_EQ(qn_testing::TempDir::modeOf(log), 0644u);
    EXPECT_FALSE(appendTo(log, "two\n", false));
    EXPECT_EQ(qn_testing::TempDir::read(log), "one\ntwo\n");
    // Truncating drops both earlier lines, so only "three" remains.
    EXPECT_FALSE(appendTo(log, "three\n", true));
    EXPECT_EQ(qn_testing::TempDir::read(log), "three\n");

    // Whoever made an existing file private keeps it so.
    const fs::path mine = dir.write("private.log", "kept\n");
    fs::permissions(mine, static_cast<fs::perms>(0600), fs::perm_options::replace);
    EXPECT_FALSE(appendTo(mine, "more\n", false));
    EXPECT_EQ(qn_testing::TempDir::read(mine), "kept\nmore\n");
    EXPECT_EQ(qn_testing::TempDir::modeOf(mine), 0600u);
}

TEST(OpenAppendFileSafely, APlantedLinkOrFifoIsRefusedAndLeftAlone)
{
    qn_testing::TempDir dir;
    const fs::path secret = dir.write("secret", "secret");
    fs::permissions(secret, static_cast<fs::perms>(0600), fs::perm_options::replace);
    const fs::path link = dir / "link.log";
    fs::create_symlink(secret, link);
    const fs::path dangling = dir / "dangling.log";
    fs::create_symlink(dir / "nowhere", dangling);
    // Both ways are tried because following the link would add text to the secret in one case and
    // empty it in the other.
    for (const bool truncate : {false, true}) {
        EXPECT_EQ(appendTo(link, "planted\n", truncate), std::errc::too_many_symbolic_link_levels);
        EXPECT_EQ(appendTo(dangling, "planted\n", truncate), std::errc::too_many_symbolic_link_levels);
    }
    EXPECT_EQ(qn_testing::TempDir::read(secret), "secret");
    EXPECT_EQ(qn_testing::TempDir::modeOf(secret), 0600u);
    // Opening through the dangling link with permission to create would have made this file.
    EXPECT_FALSE(fs::exists(dir / "nowhere"));

    // No reader: a blocking open would wait for ever.
    const fs::path fifo = dir / "fifo.log";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(appendTo(fifo, "x", false), std::errc::no_such_device_or_address);
    // Non-blocking, because a plain open for reading would wait for a writer.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    // With a reader present the FIFO can be opened for writing, so the refusal now has to come
    // from the check of the file's kind.
    EXPECT_EQ(appendTo(fifo, "x", false), std::errc::invalid_argument);
    ::close(reader);
}

} // namespace safe_file_writer_test
