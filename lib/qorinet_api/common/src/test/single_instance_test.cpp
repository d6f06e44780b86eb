/*
 * Claims a lock file for each program and port below a temporary root, and checks who gets it, who
 * is refused and what the messages say. Forked children stand in for instances that end without
 * cleaning up or that inherit a claim; they leave through _exit(), so no destructor runs in them.
 * The process id stored in the file links the parts: SingleInstance writes it, and lockFileOwner()
 * reads it back.
 */
#include "qorinet_api/common/src/single_instance.h"

#include "uni/api_support/lock_file.h"

#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace single_instance_test {

using namespace qorinet_api;
namespace fs = std::filesystem;

// The root moves the lock path into the temporary directory, so a test does not compete with an
// instance running on the host. The directory must outlive the claims made in it.
ProgramPathContext scratchContext(const qn_testing::TempDir& dir)
{
    ProgramPathContext context;
    context.programName = "qorinet_srv";
    context.root = dir.path().string();
    return context;
}

// Has to agree with the program name in scratchContext() and with port 9237, which the tests
// looking at the file use.
fs::path lockPath(const qn_testing::TempDir& dir)
{
    return dir / "run/lock/Zorvatek/qorinet_srv/qorinet_srv.9237.lock";
}

TEST(SingleInstance, SecondClaimIsRefusedNamingTheRunningOne)
{
    qn_testing::TempDir dir;
    const ProgramPathContext context = scratchContext(dir);
    {
        SingleInstance first(context, 9237);
        ASSERT_TRUE(first.held()) << first.problem();
        EXPECT_TRUE(first.problem().empty());
        EXPECT_TRUE(fs::is_regular_file(lockPath(dir)));

        SingleInstance second(context, 9237);
        EXPECT_FALSE(second.held());
        EXPECT_TRUE(second.refused());
        // Both claims live in this process, so the running instance named in the message is the
        // test itself.
        EXPECT_NE(second.problem().find("on port 9237 as process " + std::to_string(::getpid())), std::string::npos)
            << second.problem();
        // Another port is another instance.
        SingleInstance beside(context, 9337);
        EXPECT_TRUE(beside.held()) << beside.problem();
        EXPECT_NE(second.problem().find(lockPath(dir).string()), std::string::npos) << second.problem();
    }
    // The first one ended: the next start is the instance again, and nothing was left behind.
    SingleInstance next(context, 9237);
    EXPECT_TRUE(next.held()) << next.problem();
    // Empty because the first claim's destructor removed its file at the end of the block; a
    // leftover file would be reported here.
    EXPECT_EQ(next.takeOver(), "");
}

// A killed instance cannot remove its lock file; the next start takes it over and says whose.
TEST(SingleInstance, ALockFileLeftByAnEndedInstanceIsTakenOverNamingIt)
{
    qn_testing::TempDir dir;
    const ProgramPathContext context = scratchContext(dir);
    const pid_t child = ::fork();
    if (child == 0) {
        SingleInstance killed(context, 9237);
        ::_exit(killed.held() ? 0 : 1);  // ends as a killed one does: nothing torn down
    }
    ASSERT_GT(child, 0);
    int status = 0;
    // Waiting first makes sure the child has ended and no longer holds the lock; otherwise the
    // claim below could be refused.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(fs::is_regular_file(lockPath(dir)));
    {
        SingleInstance next(context, 9237);
        ASSERT_TRUE(next.held()) << next.problem();
        EXPECT_EQ(next.takeOver(), "took over the lock file " + lockPath(dir).string() + " of process " +
                                       std::to_string(child) + ", which ended without removing it");
        // Taking over also replaces the child's id in the file with that of the new holder.
        EXPECT_EQ(uni::lockFileOwner(lockPath(dir).string()), ::getpid());
    }
    // Without a readable id in the file, the takeover message cannot name a process and uses its
    // other wording.
    dir.write("run/lock/Zorvatek/qorinet_srv/qorinet_srv.9237.lock", "no process id\n");
    SingleInstance next(context, 9237);
    ASSERT_TRUE(next.held()) << next.problem();
    EXPECT_EQ(next.takeOver(),
              "took over the lock file " + lockPath(dir).string() + ", which a process that ended left behind");
}

TEST(SingleInstance, UnusableLockDirectoryIsNamedButNotARefusal)
{
    qn_testing::TempDir dir;
    dir.write("run/lock/Zorvatek/qorinet_srv", "a file where the directory should be");
    SingleInstance claim(scratchContext(dir), 9237);
    EXPECT_FALSE(claim.held());
    // Not held and not refused together mean that locking was impossible, as opposed to another
    // instance running.
    EXPECT_FALSE(claim.refused());
    const std::string directory = (dir / "run/lock/Zorvatek/qorinet_srv").string();
    EXPECT_EQ(claim.problem(), "lock directory " + directory + " is not usable: " + directory + " is not a directory");
}

TEST(SingleInstance, ChildThatInheritsTheLockNamesItself)
{
    qn_testing::TempDir dir;
    SingleInstance claim(scratchContext(dir), 9237);
    ASSERT_TRUE(claim.held()) << claim.problem();
    const pid_t child = ::fork();
    if (child == 0) {
        // The child has the claim through fork(), but the file still carries the parent's id until
        // this call rewrites it.
        claim.recordOwner();
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(uni::lockFileOwner(lockPath(dir).string()), child);
}

TEST(LockFileOwner, UnreadableOrForeignTextGivesNoOwner)
{
    qn_testing::TempDir dir;
    EXPECT_EQ(uni::lockFileOwner((dir / "missing").string()), std::nullopt);
    // A negative number is rejected although it parses, and the last value is too large for a
    // 32-bit pid_t.
    for (const char* text : {"", "not a number\n", "-5\n", "99999999999999\n"})
        EXPECT_EQ(uni::lockFileOwner(dir.write("owner", text).string()), std::nullopt) << text;
    // Leading blanks and the final newline are accepted around the number.
    EXPECT_EQ(uni::lockFileOwner(dir.write("owner", "      4242\n").string()), 4242);
}

} // namespace single_instance_test
