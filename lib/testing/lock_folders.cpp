#include "testing/lock_folders.h"

#include <sys/stat.h>

#include <fstream>
#include <stdexcept>

namespace qn_testing {

namespace {

std::string folderWithMode(const std::filesystem::path& path, mode_t mode)
{
    std::filesystem::create_directory(path);
    if (::chmod(path.c_str(), mode) != 0)
        throw std::runtime_error("cannot set the mode of " + path.string());
    return path.string();
}

} // namespace

LockFolders::LockFolders()
{
    const std::filesystem::path root = dir_.path();
    const std::string mine = folderWithMode(root / "mine", 0700);
    std::filesystem::create_directory_symlink(mine, root / "link");
    std::ofstream(root / "file") << "not a folder";
    folders_ = {
        {"this user's, 0700", mine, true},
        {"this user's, 0755", folderWithMode(root / "readable", 0755), true},
        {"group-writable", folderWithMode(root / "group", 0770), false},
        {"other-writable", folderWithMode(root / "open", 0777), false},
        {"sticky and other-writable", folderWithMode(root / "sticky", 01777), false},
        {"a link to a trusted folder", (root / "link").string(), false},
        {"a link with a trailing slash", (root / "link").string() + "/", false},
        {"a file", (root / "file").string(), false},
        {"missing", (root / "missing").string(), false},
        {"relative", "mine", false},
        {"a trailing slash", mine + "/", false},
        {"a dot part", (root / "." / "mine").string(), false},
        {"a dot-dot part", (root / "mine" / ".." / "mine").string(), false},
    };
}

} // namespace qn_testing
