#include "qorin_api/model/config/exclusive_lock_folder.h"

#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace exclusive_lock_folder_test {

namespace fs = std::filesystem;

// A lookup follows 40 links, as the kernel's does, and refuses a path that needs one more.
TEST(TrustedLockFolder, FollowsFortyLinksAndNoMore)
{
    const qn_testing::TempDir dir;
    const fs::path root = fs::canonical(dir.path());
    const fs::path folder = root / "folder";
    fs::create_directory(folder);
    fs::path last = folder;
    for (int links = 1; links <= 41; ++links) {
        const fs::path link = root / ("link" + std::to_string(links));
        fs::create_directory_symlink(last.filename(), link);
        last = link;
        SCOPED_TRACE(links);
        if (links <= 40)
            EXPECT_EQ(trustedLockFolder(link.string()), folder.string());
        else
            EXPECT_EQ(trustedLockFolder(link.string()), std::nullopt);
    }
}

// Where the host's /var/run is root's link to /run, as on Debian, a lock folder written under
// either is one folder, named alike.
TEST(TrustedLockFolder, TheHostsVarRunLockIsRunLock)
{
    struct stat status {};
    std::error_code error;
    if (::lstat("/var/run", &status) != 0 || !S_ISLNK(status.st_mode) || status.st_uid != 0 ||
        fs::canonical("/var/run", error) != "/run")
        GTEST_SKIP() << "/var/run is no link of root's to /run here";
    const std::optional<std::string> run = trustedLockFolder("/run/lock");
    if (!run)
        GTEST_SKIP() << "/run/lock is no folder the library trusts here";
    EXPECT_EQ(run, "/run/lock");
    EXPECT_EQ(trustedLockFolder("/var/run/lock"), run);
    EXPECT_EQ(trustedLockFolder("/var/run/lock/"), run);
}

} // namespace exclusive_lock_folder_test
