#include "uni/api_support/lock_file.h"

#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

namespace lock_file_test {

namespace fs = std::filesystem;

namespace {

std::string pidText(pid_t pid)
{
    char text[32];
    std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(pid));
    return text;
}

// Runs body in a child process and returns its exit status (the body's result), or -1 when
// it did not exit normally.
int inChild(const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(LockFile, PathAndContentWhileHeld)
{
    qn_testing::TempDir dir;
    for (const std::string& directory : {dir.path().string(), dir.path().string() + "/"}) {
        auto lock = uni::createLockFile(directory, "ZorvatekQorinAPI");
        ASSERT_TRUE(lock->isLocked()) << directory;
        EXPECT_FALSE(lock->lastError());
        const fs::path file = dir / ".lock-ZorvatekQorinAPI";
        EXPECT_EQ(qn_testing::TempDir::read(file), pidText(::getpid()));
        lock->unlock();
        EXPECT_FALSE(lock->isLocked());
        EXPECT_FALSE(fs::exists(file));
        lock->unlock(); // a second unlock does nothing
        EXPECT_FALSE(lock->isLocked());
    }
}

TEST(LockFile, SecondHandleInTheSameProcessIsRefused)
{
    qn_testing::TempDir dir;
    auto first = uni::createLockFile(dir.path().string(), "api");
    ASSERT_TRUE(first->isLocked());
    auto second = uni::createLockFile(dir.path().string(), "api");
    EXPECT_FALSE(second->isLocked());
    EXPECT_FALSE(second->lastError());
    second->unlock();
    second.reset();
    // the refused handle left the owner's file alone
    EXPECT_EQ(qn_testing::TempDir::read(dir / ".lock-api"), pidText(::getpid()));
    EXPECT_TRUE(first->isLocked());
}

TEST(LockFile, SecondProcessIsRefusedWhileTheFirstHoldsIt)
{
    qn_testing::TempDir dir;
    const std::string directory = dir.path().string();
    auto lock = uni::createLockFile(directory, "api");
    ASSERT_TRUE(lock->isLocked());

    EXPECT_EQ(inChild([&] { return uni::createLockFile(directory, "api")->isLocked() ? 1 : 0; }), 0);
    EXPECT_EQ(qn_testing::TempDir::read(dir / ".lock-api"), pidText(::getpid()));

    lock->unlock();
    EXPECT_EQ(inChild([&] {
                  auto other = uni::createLockFile(directory, "api");
                  const bool ok = other->isLocked() && !other->lastError();
                  other->unlock();
                  return ok ? 0 : 1;
              }),
              0);
}

TEST(LockFile, StaleLockOfADeadOwnerIsTakenOver)
{
    qn_testing::TempDir dir;
    const std::string directory = dir.path().string();
    const fs::path file = dir / ".lock-api";

    // the owner is killed while it holds the lock
    const pid_t owner = ::fork();
    if (owner == 0) {
        auto lock = uni::createLockFile(directory, "api");
        if (!lock->isLocked())
            ::_exit(1);
        ::raise(SIGKILL);
        ::_exit(2);
    }
    ASSERT_GT(owner, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(owner, &status, 0), owner);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(qn_testing::TempDir::read(file), pidText(owner));

    auto lock = uni::createLockFile(directory, "api");
    ASSERT_TRUE(lock->isLocked());
    EXPECT_TRUE(lock->lastError());
    EXPECT_EQ(qn_testing::TempDir::read(file), pidText(::getpid()));
    lock->unlock();
}

TEST(LockFile, LongerLeftoverIsReplacedByThePidText)
{
    qn_testing::TempDir dir;
    dir.write(".lock-api", std::string(300, 'x'));
    auto lock = uni::createLockFile(dir.path().string(), "api");
    ASSERT_TRUE(lock->isLocked());
    EXPECT_TRUE(lock->lastError());
    EXPECT_EQ(qn_testing::TempDir::read(dir / ".lock-api"), pidText(::getpid()));
}

TEST(LockFile, EmptyLeftoverIsNotStale)
{
    qn_testing::TempDir dir;
    dir.write(".lock-api", "");
    auto lock = uni::createLockFile(dir.path().string(), "api");
    ASSERT_TRUE(lock->isLocked());
    EXPECT_FALSE(lock->lastError());
}

TEST(LockFile, MissingDirectoryCreatesNothing)
{
    qn_testing::TempDir dir;
    auto lock = uni::createLockFile((dir / "missing").string(), "api");
    EXPECT_FALSE(lock->isLocked());
    EXPECT_FALSE(lock->lastError());
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST(LockFile, NewFileGetsMode0644WhateverTheCreationMask)
{
    qn_testing::TempDir dir;
    const mode_t previous = ::umask(0077);
    auto lock = uni::createLockFile(dir.path().string(), "api");
    const mode_t during = ::umask(previous);
    ASSERT_TRUE(lock->isLocked());
    EXPECT_EQ(during, 0077u); // the mask itself was left alone
    struct stat status {};
    ASSERT_EQ(::stat((dir / ".lock-api").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
}

TEST(LockFile, LinksAndSpecialFilesAreNotFollowed)
{
    qn_testing::TempDir dir;
    const fs::path target = dir.write("target", "keep");
    fs::create_symlink(target, dir / ".lock-link");
    auto linked = uni::createLockFile(dir.path().string(), "link");
    EXPECT_FALSE(linked->isLocked());
    EXPECT_EQ(qn_testing::TempDir::read(target), "keep");

    // reading a FIFO without a writer would block the driver start-up
    ASSERT_EQ(::mkfifo((dir / ".lock-fifo").c_str(), 0644), 0);
    EXPECT_FALSE(uni::createLockFile(dir.path().string(), "fifo")->isLocked());
}

TEST(LockFile, DestroyingALockedHandleReleasesIt)
{
    qn_testing::TempDir dir;
    uni::createLockFile(dir.path().string(), "api").reset();
    EXPECT_FALSE(fs::exists(dir / ".lock-api"));
    EXPECT_TRUE(uni::createLockFile(dir.path().string(), "api")->isLocked());
}

TEST(LockFile, DescriptorOfARemovedFileDoesNotOwnThePath)
{
    qn_testing::TempDir dir;
    const fs::path file = dir.write(".lock-api", "");
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(uni::lock_file_detail::refersToPath(fd, file.string()));

    // an owner that unlocks removes the file; a newcomer creates a fresh one
    fs::remove(file);
    EXPECT_FALSE(uni::lock_file_detail::refersToPath(fd, file.string()));
    dir.write(".lock-api", "");
    EXPECT_FALSE(uni::lock_file_detail::refersToPath(fd, file.string()));
    ::close(fd);
}

} // namespace

} // namespace lock_file_test
