/*
 * Checks the file helpers of uni on real files in temporary directories: existence, removal,
 * unique and plain names, the owner and mode rule, directory creation and the handing over of
 * files to another user. For the last, adoptFileOwnership takes the owner of standard input as the
 * invoking user, so StdinOwnedBy swaps descriptor 0 for a file with a chosen owner during a test.
 * Giving files to other users needs privileges, and the tests that depend on it skip themselves
 * where that is not possible.
 */
#include "uni/file_functions.h"

#include "testing/file_owner_probe.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace file_functions_test {


namespace fs = std::filesystem;

namespace {

TEST(FileFunctions, ExistenceTests)
{
    qn_testing::TempDir dir;
    const std::string file = dir.write("f", "x").string();
    EXPECT_TRUE(uni::isExistingPath(file));
    EXPECT_FALSE(uni::isMissingPath(file));
    EXPECT_TRUE(uni::isExistingPath(dir.path().string()));
    EXPECT_TRUE(uni::isMissingPath((dir / "none").string()));
    EXPECT_FALSE(uni::isExistingPath((dir / "none").string()));
    // a path through a regular file has no readable status
    EXPECT_TRUE(uni::isMissingPath(file + "/below"));
    EXPECT_FALSE(uni::isExistingPath(file + "/below"));
}

TEST(FileFunctions, RemoveIfExists)
{
    qn_testing::TempDir dir;
    const fs::path file = dir.write("f", "x");
    EXPECT_TRUE(uni::removeIfExists(file.string()));
    EXPECT_FALSE(fs::exists(file));
    // Removing what is no longer there is no error, it just returns false.
    EXPECT_FALSE(uni::removeIfExists(file.string()));
    EXPECT_FALSE(uni::removeIfExists(file));

    dir.write("full/inner", "x");
    std::error_code error;
    EXPECT_FALSE(uni::removeIfExists(dir / "full", error)); // not empty: reported, not thrown
    EXPECT_TRUE(error);
    EXPECT_TRUE(fs::exists(dir / "full"));
}

TEST(FileFunctions, RemoveMissingPathsKeepsOrder)
{
    qn_testing::TempDir dir;
    const std::string a = dir.write("a", "").string();
    const std::string b = dir.write("b", "").string();
    std::vector<std::string> paths = {(dir / "x").string(), b, (dir / "y").string(), a};
    uni::removeMissingPaths(paths);
    // b was listed before a, so the result shows that the survivors are neither sorted nor
    // swapped.
    EXPECT_EQ(paths, (std::vector<std::string>{b, a}));
}

TEST(FileFunctions, UniqueFilePath)
{
    const std::string path = uni::uniqueFilePath("/some/dir", "xml");
    const std::string prefix = "/some/dir/";
    // 19 is four groups of four hex digits with three dashes between them, and 4 is the length of
    // ".xml".
    ASSERT_EQ(path.size(), prefix.size() + 19 + 4) << path;
    EXPECT_EQ(path.substr(0, prefix.size()), prefix);
    EXPECT_EQ(path.substr(path.size() - 4), ".xml");
    const std::string name = path.substr(prefix.size(), 19);
    for (size_t i = 0; i < name.size(); ++i) {
        // The dashes stand at 4, 9 and 14, the last place of each block of five.
        if (i % 5 == 4)
            EXPECT_EQ(name[i], '-') << path;
        else
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(name[i]))) << path;
    }
    // The same arguments give another name on the next call.
    EXPECT_NE(path, uni::uniqueFilePath("/some/dir", "xml"));
    EXPECT_THROW(uni::uniqueFilePath(nullptr, "xml"), std::logic_error);
}

TEST(FileFunctions, IsPlainFileName)
{
    // A blank is allowed inside a name but not at its start; the separator and the wildcards are
    // refused anywhere.
    const std::pair<const char*, bool> cases[] = {
        {"a.b", true}, {"board_01.xml", true}, {"a b", true},
        {"", false},   {" a", false},          {"a/b", false}, {"a*b", false}, {"a?", false},
    };
    for (const auto& [name, plain] : cases)
        EXPECT_EQ(uni::isPlainFileName(name), plain) << '"' << name << '"';
}

TEST(FileFunctions, IsTrustedStatusTakesOnlyRootOrOwnUnwritableByOthers)
{
    const uid_t own = ::geteuid();
    // Must be neither root nor the running user, so a test running as root takes 1.
    const uid_t stranger = own == 0 ? 1 : own + 1;
    struct Case {
        uid_t owner;
        mode_t mode;
        bool trusted;
    };
    // Write permission for the group (0664) or for others (0757) is enough to refuse, even with
    // the right owner. The sticky bit in 01777 does not make up for it.
    const Case cases[] = {
        {0, S_IFDIR | 0755, true},         {own, S_IFREG | 0644, true},      {own, S_IFDIR | 0700, true},
        {stranger, S_IFREG | 0644, false}, {own, S_IFREG | 0664, false},     {0, S_IFDIR | 0757, false},
        {own, S_IFDIR | 01777, false},     {stranger, S_IFDIR | 0700, false},
    };
    for (const Case& c : cases) {
        // Built by hand so that any owner can be tried without changing real files; just the two
        // fields set below differ from zero.
        struct stat status {};
        status.st_uid = c.owner;
        status.st_mode = c.mode;
        EXPECT_EQ(uni::isTrustedStatus(status), c.trusted) << "uid " << c.owner << " mode " << std::oct << c.mode;
    }
}

TEST(FileFunctions, CreateDirectories)
{
    qn_testing::TempDir dir;
    const fs::path nested = dir / "a" / "b" / "c";
    EXPECT_TRUE(uni::createDirectories(nested.string()));
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_TRUE(uni::createDirectories(nested.string())); // existing: true, untouched

    // the wide form names the same directory as its UTF-8 spelling
    const std::string narrowDir = dir.path().string();
    // Widening char by char is right as long as the temporary path is plain ASCII.
    const std::wstring wideDir(narrowDir.begin(), narrowDir.end());
    // U+00E4 becomes the bytes c3 a4, U+00DF becomes c3 9f and U+1F600 the four bytes f0 9f 98 80,
    // which the next check spells out.
    EXPECT_TRUE(uni::createDirectories(wideDir + L"/m\u00e4\u00df/\U0001F600"));
    EXPECT_TRUE(fs::is_directory(dir.path() / "m\xc3\xa4\xc3\x9f" / "\xf0\x9f\x98\x80"));

    const fs::path file = dir.write("plain", "");
    // A regular file stands where a parent directory is needed, which is reported as false and not
    // thrown.
    EXPECT_FALSE(uni::createDirectories((file / "sub").string()));
}

// Runs the body with standard input replaced by a file owned by `owner`.
class StdinOwnedBy {
public:
    // The group id -1 leaves the group alone. A failing chown throws before standard input has
    // been touched, so nothing needs undoing then. The opened descriptor can be closed at once,
    // because descriptor 0 keeps the file open.
    StdinOwnedBy(const qn_testing::TempDir& dir, uid_t owner)
    {
        const fs::path input = dir.write("stdin", "");
        if (::chown(input.c_str(), owner, static_cast<gid_t>(-1)) != 0)
            throw std::runtime_error("chown");
        saved_ = ::dup(STDIN_FILENO);
        const int fd = ::open(input.c_str(), O_RDONLY);
        ::dup2(fd, STDIN_FILENO);
        ::close(fd);
    }
    // Puts the original standard input back and closes the copy.
    ~StdinOwnedBy()
    {
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
    }

private:
    // Duplicate of the original standard input, owned by this object until the destructor restores
    // it.
    int saved_;
};

uid_t ownerOf(const fs::path& p)
{
    // lstat does not follow a symbolic link, so the owner reported is that of the link itself.
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_uid;
}

TEST(AdoptFileOwnership, StdinOfOwnUserChangesNothing)
{
    qn_testing::TempDir dir;
    const fs::path file = dir.write("log", "");
    // Declared after dir and so destroyed before it: standard input is restored while the
    // directory still exists.
    StdinOwnedBy input(dir, ::getuid());
    EXPECT_TRUE(uni::adoptFileOwnership(file.string()));
    EXPECT_EQ(ownerOf(file), ::getuid());
}

TEST(AdoptFileOwnership, HandsOnlyOwnSingleNamedFilesToTheInvokingUser)
{
    // Just a number different from root and from the foreign owner 777; no such account has to
    // exist.
    constexpr uid_t kUser = 4242;
    qn_testing::TempDir dir;
    if (const auto why = qn_testing::whyFilesCannotGoTo(dir.path(), {kUser, 777}))
        GTEST_SKIP() << "the invoking user and a foreign file need other owners, but " << *why;
    const fs::path own = dir.write("own.log", "");
    const fs::path subdir = dir / "sub";
    fs::create_directory(subdir);
    const fs::path target = dir.write("target", "");
    fs::create_symlink(target, dir / "link");
    // target now has two names, so handing over one would change the owner of the other as well.
    fs::create_hard_link(target, dir / "second-name");
    const fs::path foreign = dir.write("foreign", "");
    ASSERT_EQ(::chown(foreign.c_str(), 777, static_cast<gid_t>(-1)), 0);

    // Set up after the files, which at this point belong to the running user, except for the
    // foreign one.
    StdinOwnedBy input(dir, kUser);
    EXPECT_TRUE(uni::adoptFileOwnership(own));
    EXPECT_EQ(ownerOf(own), kUser);
    EXPECT_TRUE(uni::adoptFileOwnership(subdir.string()));
    EXPECT_EQ(ownerOf(subdir), kUser);

    // Refused in turn: a symbolic link, a file with a second name, a file of another user and a
    // path that does not exist.
    EXPECT_FALSE(uni::adoptFileOwnership((dir / "link").string()));
    EXPECT_FALSE(uni::adoptFileOwnership((dir / "second-name").string()));
    EXPECT_FALSE(uni::adoptFileOwnership(foreign.string()));
    EXPECT_FALSE(uni::adoptFileOwnership((dir / "missing").string()));
    // The refusals must not have reached the file behind the links, which still belongs to root,
    // the user this part runs as.
    EXPECT_EQ(ownerOf(target), 0u);
    EXPECT_EQ(ownerOf(foreign), 777u);

    const fs::path created = dir / "through-descriptor";
    const int fd = ::open(created.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    // The descriptor form works on the open file and needs no path, so it has to come before the
    // close.
    EXPECT_TRUE(uni::adoptFileOwnership(fd));
    ::close(fd);
    EXPECT_EQ(ownerOf(created), kUser);
}

TEST(AdoptFileOwnership, CreatedDirectoryGoesToInvokingUserButExistingOneStays)
{
    qn_testing::TempDir dir;
    if (const auto why = qn_testing::whyFilesCannotGoTo(dir.path(), {4242}))
        GTEST_SKIP() << "the invoking user needs another owner, but " << *why;
    StdinOwnedBy input(dir, 4242);
    EXPECT_TRUE(uni::createDirectories((dir / "new").string()));
    EXPECT_EQ(ownerOf(dir / "new"), 4242u);
    // An existing directory counts as success, but its owner stays: only what the call itself
    // creates is handed over.
    EXPECT_TRUE(uni::createDirectories(dir.path().string()));
    EXPECT_EQ(ownerOf(dir.path()), 0u);
}

} // namespace

} // namespace file_functions_test
