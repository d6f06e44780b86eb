/*
 * Checks how a program's lock and log directories are named, resolved and created. Names start as
 * templates, and resolvePathPlaceholders fills them from a ProgramPathContext whose environment is
 * a function, so these tests feed it a map instead of the process environment. The ensureDirectory
 * tests work on real directories, because modes, owners and symbolic links decide the outcome
 * there.
 */
#include "qorinet_api/common/src/program_paths.h"

#include "testing/file_owner_probe.h"
#include "testing/scoped_umask.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <map>

namespace program_paths_test {

using namespace qorinet_api;
namespace fs = std::filesystem;

ProgramPathContext withEnvironment(std::map<std::string, std::string> variables)
{
    ProgramPathContext context;
    context.programName = "qorinet_srv";
    // The map is captured by value, as the returned context outlives the parameter. A name that is
    // not in it gives nullopt, which is different from a variable set to an empty string.
    context.environment = [variables](const char* name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        if (found == variables.end())
            return std::nullopt;
        return found->second;
    };
    return context;
}

TEST(ProgramPaths, TemplatesCarryTheProgramName)
{
    EXPECT_EQ(programPathTemplate(LOCK_DIRECTORY, "qorinet_srv"), "/run/lock/Zorvatek/qorinet_srv");
    EXPECT_EQ(programPathTemplate(LOG_DIRECTORY, "qorinet_sys"), "%COMMON_DOCUMENTS%/qorinet_sys/log");
    // A kind outside the known ones, above or below, gives an empty template rather than an error.
    EXPECT_EQ(programPathTemplate(2, "qorinet_srv"), "");
    EXPECT_EQ(programPathTemplate(-1, "qorinet_srv"), "");
}

TEST(ProgramPaths, LogDirectoryFollowsTheEnvironment)
{
    const fs::path cwd = fs::current_path();
    // The maker home replaces the placeholder as it is, while HOME gets a vendor directory
    // appended. A maker home that is set but empty still ends the search, so the placeholder stays
    // in the path as plain text. Results that are not absolute are placed below the current
    // directory: "data" becomes cwd/data/qorinet_srv/log.
    const struct {
        const char* name;
        std::map<std::string, std::string> environment;
        fs::path expected;
    } cases[] = {
        {"maker home wins", {{"ZORVATEK_HOME", "/srv/data"}, {"HOME", "/home/op"}}, "/srv/data/qorinet_srv/log"},
        {"user home", {{"HOME", "/home/op"}}, "/home/op/Zorvatek/qorinet_srv/log"},
        {"user home with slash", {{"HOME", "/home/op/"}}, "/home/op/Zorvatek/qorinet_srv/log"},
        {"root home", {{"HOME", "/"}}, "/Zorvatek/qorinet_srv/log"},
        {"empty maker home hides HOME", {{"ZORVATEK_HOME", ""}, {"HOME", "/home/op"}},
         cwd / "%COMMON_DOCUMENTS%/qorinet_srv/log"},
        {"relative maker home", {{"ZORVATEK_HOME", "data"}}, cwd / "data/qorinet_srv/log"},
        {"nothing set", {}, cwd / "%COMMON_DOCUMENTS%/qorinet_srv/log"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resolvePathPlaceholders(LOG_DIRECTORY, withEnvironment(c.environment)), c.expected);
    }
}

TEST(ProgramPaths, LockDirectoryIgnoresTheEnvironment)
{
    ProgramPathContext context = withEnvironment({{"ZORVATEK_HOME", "/srv/data"}});
    EXPECT_EQ(resolvePathPlaceholders(LOCK_DIRECTORY, context), "/run/lock/Zorvatek/qorinet_srv");
    // The root goes in front of the absolute lock path, but does not show in the result for an
    // unknown kind, which is the current directory.
    context.root = "/scratch";
    EXPECT_EQ(resolvePathPlaceholders(LOCK_DIRECTORY, context), "/scratch/run/lock/Zorvatek/qorinet_srv");
    EXPECT_EQ(resolvePathPlaceholders(2, context), fs::current_path());
}

TEST(EnsureDirectory, CreatesMissingLevelsWithMode0755)
{
    qn_testing::TempDir temp;
    // Under this mask a plain mkdir with 0755 would leave 0700, so the expected mode holds only if
    // it is set regardless of the umask, on the levels in between as well.
    const qn_testing::ScopedUmask mask(077);
    const fs::path deep = temp / "a/b/c";
    EXPECT_TRUE(ensureDirectory(deep));
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_EQ(qn_testing::TempDir::modeOf(deep), 0755u);
    EXPECT_EQ(qn_testing::TempDir::modeOf(temp / "a"), 0755u);
    // An existing directory that passes the checks is a success, so callers may repeat the call at
    // each start.
    EXPECT_TRUE(ensureDirectory(deep));
}

TEST(EnsureDirectory, RefusesWhatIsNoTrustedDirectoryAndSaysWhy)
{
    qn_testing::TempDir temp;
    const fs::path file = temp.write("file", "keep");
    fs::create_directory(temp / "target");
    fs::create_directory_symlink(temp / "target", temp / "link");
    // The umask cuts the mode given at creation, so the wide mode is set by a separate chmod.
    fs::create_directory(temp / "open");
    ::chmod((temp / "open").c_str(), 0777);
    const std::string tooLong(300, 'x');

    // The message names the level that is at fault: for file/below that is the file, not the path
    // asked for.
    const std::pair<fs::path, std::string> cases[] = {
        {file, file.string() + " is not a directory"},
        {file / "below", file.string() + " is not a directory"},
        {temp / "link", (temp / "link").string() + " is a symbolic link"},
        {temp / "open", (temp / "open").string() + " may be written by every user"},
        // what the system refuses, with its reason
        {temp / tooLong / "log", "cannot examine " + (temp / tooLong / "log").string() + ": File name too long"},
        {"", "no directory is named"},
    };
    for (const auto& [path, problem] : cases) {
        std::string told;
        EXPECT_FALSE(ensureDirectory(path, &told)) << path;
        EXPECT_EQ(told, problem);
        EXPECT_FALSE(ensureDirectory(path)) << "the problem is the caller's choice";
    }
    EXPECT_EQ(qn_testing::TempDir::read(file), "keep");
}

TEST(EnsureDirectory, RefusesADirectoryOfAnotherOwner)
{
    std::string told;
    // Without root no file can be given to someone else, so the root directory serves as the
    // foreign one. As root a directory is handed to user 12345, unless the system does not permit
    // that, in which case the test is skipped.
    if (::geteuid() != 0) {
        EXPECT_FALSE(ensureDirectory("/", &told));  // root's
        EXPECT_EQ(told, "/ belongs to user 0, not to user " + std::to_string(::geteuid()));
        return;
    }
    qn_testing::TempDir temp;
    if (const auto why = qn_testing::whyFilesCannotGoTo(temp.path(), {12345}))
        GTEST_SKIP() << "a directory of another owner is needed, but " << *why;
    const fs::path foreign = temp / "foreign";
    fs::create_directory(foreign);
    // A group of -1 tells chown to leave the group unchanged.
    ASSERT_EQ(::chown(foreign.c_str(), 12345, static_cast<gid_t>(-1)), 0);
    EXPECT_FALSE(ensureDirectory(foreign, &told));
    EXPECT_EQ(told, foreign.string() + " belongs to user 12345, not to user 0");
}

} // namespace program_paths_test
