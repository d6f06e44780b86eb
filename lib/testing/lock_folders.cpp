/*
 * Builds a small tree of folders, links and one file below a temporary directory, and a table that
 * pairs each path with the expected trust verdict and the folder it leads to. The constructor does
 * all the work, and plain folders come first because links and nested folders are built on their
 * paths. The helpers make one item on disk and return its path as text, so calls to them can stand
 * inside the table. A failure throws, and the finished dir_ member then removes what was made.
 */
#include "testing/lock_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace qn_testing {

namespace {

std::string folderWithMode(const std::filesystem::path& path, mode_t mode)
{
    std::filesystem::create_directory(path);
    // The umask does not touch chmod, whereas it would cut a mode given at creation: under 022,
    // 0777 would come out as 0755.
    if (::chmod(path.c_str(), mode) != 0)
        throw std::runtime_error("cannot set the mode of " + path.string());
    return path.string();
}

std::string linkTo(const std::filesystem::path& target, const std::filesystem::path& link)
{
    // The target is stored as written and need not exist yet; a relative one is resolved from the
    // folder that holds the link.
    std::filesystem::create_symlink(target, link);
    return link.string();
}

} // namespace

LockFolders::LockFolders()
{
    // Named without links, as the library names the folder it takes.
    const std::filesystem::path root = std::filesystem::canonical(dir_.path());
    const std::string mine = folderWithMode(root / "mine", 0700);
    const std::string readable = folderWithMode(root / "readable", 0755);
    const std::string sticky = folderWithMode(root / "sticky", 01777);
    const std::string open = folderWithMode(root / "open", 0777);
    const std::string insideOpen = folderWithMode(root / "open" / "mine", 0700);
    const std::string link = linkTo(mine, root / "link");
    const std::string innerOfMine = folderWithMode(root / "mine" / "inner", 0700);
    std::ofstream(root / "file") << "not a folder";
    linkTo("loop-b", root / "loop-a");
    linkTo("loop-a", root / "loop-b");
    // The first entry must stay a trusted folder, as trusted() returns its path. A fourth value
    // names where the path leads: mine/up holds ../readable and so gives root/readable.
    folders_ = {
        {"this user's, 0700", mine, true},
        {"this user's, 0755", readable, true},
        {"sticky and other-writable", sticky, true},
        {"sticky with a trailing slash", sticky + "/", true, sticky},
        {"a trailing slash", mine + "/", true, mine},
        {"group-writable", folderWithMode(root / "group", 0770), false},
        {"other-writable", open, false},
        {"this user's inside an other-writable folder", insideOpen, false},
        {"a link of this user's to a trusted folder", link, true, mine},
        {"a link with a trailing slash", link + "/", true, mine},
        {"this user's inside a link", (root / "link" / "inner").string(), true, innerOfMine},
        {"a link in a sticky folder", linkTo(mine, root / "sticky" / "link"), true, mine},
        {"a link in an other-writable folder", linkTo(mine, root / "open" / "link"), false},
        {"a chain of links, the first relative", linkTo("link", root / "chain"), true, mine},
        {"a relative link that climbs", linkTo("../readable", root / "mine" / "up"), true, readable},
        {"a link to an other-writable folder", linkTo(open, root / "to-open"), false},
        {"a link to a folder inside an other-writable one", linkTo(insideOpen, root / "to-inside-open"), false},
        {"a link to a file", linkTo(root / "file", root / "to-file"), false},
        {"a link to nothing", linkTo(root / "missing", root / "dangling"), false},
        {"a link loop", (root / "loop-a").string(), false},
        {"a file", (root / "file").string(), false},
        {"missing", (root / "missing").string(), false},
        {"relative", "mine", false},
        {"two trailing slashes", mine + "//", false},
        {"a dot part", (root / "." / "mine").string(), false},
        {"a dot-dot part", (root / "mine" / ".." / "mine").string(), false},
    };
    // Only root may give a link to another user.
    if (::geteuid() == 0) {
        const std::string strangers = linkTo(mine, root / "sticky" / "strangers");
        // lchown changes the link itself; chown would follow it and give away mine, which other
        // entries need as this user's.
        if (::lchown(strangers.c_str(), 1, 1) != 0)
            throw std::runtime_error("cannot give " + strangers + " to another user");
        folders_.push_back({"another user's link in a sticky folder", strangers, false});
    }
}

} // namespace qn_testing
