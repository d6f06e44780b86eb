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
    const std::string sticky = folderWithMode(root / "sticky", 01777);
    std::filesystem::create_directory_symlink(mine, root / "link");
    const std::string open = folderWithMode(root / "open", 0777);
    const std::string insideOpen = folderWithMode(root / "open" / "mine", 0700);
    const std::string insideLink = folderWithMode(root / "link" / "inner", 0700);
    std::ofstream(root / "file") << "not a folder";
    folders_ = {
        {"this user's, 0700", mine, true},
        {"this user's, 0755", folderWithMode(root / "readable", 0755), true},
        {"sticky and other-writable", sticky, true},
        {"sticky with a trailing slash", sticky + "/", true, sticky},
        {"a trailing slash", mine + "/", true, mine},
        {"group-writable", folderWithMode(root / "group", 0770), false},
        {"other-writable", open, false},
        {"this user's inside an other-writable folder", insideOpen, false},
        {"this user's inside a link", insideLink, false},
        {"a link to a trusted folder", (root / "link").string(), false},
        {"a link with a trailing slash", (root / "link").string() + "/", false},
        {"a file", (root / "file").string(), false},
        {"missing", (root / "missing").string(), false},
        {"relative", "mine", false},
        {"two trailing slashes", mine + "//", false},
        {"a dot part", (root / "." / "mine").string(), false},
        {"a dot-dot part", (root / "mine" / ".." / "mine").string(), false},
    };
}

} // namespace qn_testing
