/*
 * Checks which mappings a forked child inherits and what a fork costs the parent's later writes.
 * Inheritance is asked of a forked child, while the cost is read from the thread's page fault
 * counter around a loop that touches each page.
 */
#include "uni/reserved_bytes.h"

#include "testing/forked_child_mappings.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace reserved_bytes_test {

using uni::ReservedSharing;

constexpr size_t kPages = 256;

size_t pageSize()
{
    return static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

// Minor faults of the calling thread alone, so other threads don't disturb the difference between
// two readings.
long threadFaults()
{
    rusage usage {};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Returns void because ASSERT_GT can only be used in such a function. The child leaves by _exit,
// which skips the exit handlers and stream buffers it copied from the parent.
void forkAndCollect()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// The faults that writing every page again takes after a fork, the child already gone.
long faultsOfWritesAfterAFork(ReservedSharing sharing)
{
    uni::ReservedBytes bytes(kPages * pageSize(), sharing);
    // Writes every page before the fork, so that faults of first use aren't counted later.
    std::memset(bytes.data(), 1, bytes.size());
    forkAndCollect();
    const long before = threadFaults();
    // One changed byte per page is enough to make the kernel copy or release that page.
    for (size_t at = 0; at < bytes.size(); at += pageSize())
        ++bytes.data()[at];
    return threadFaults() - before;
}

TEST(ReservedBytes, AForkedChildHasTheBytesUnlessTheyAreKeptOutOfIt)
{
    const struct {
        ReservedSharing sharing;
        bool inChild;
    } cases[] = {
        {ReservedSharing::ownProcess, true},
        {ReservedSharing::withChildren, true},
        {ReservedSharing::notInChildren, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(static_cast<int>(each.sharing));
        uni::ReservedBytes bytes(4 * pageSize(), each.sharing);
        bytes.data()[0] = 1;
        EXPECT_EQ(qn_testing::mappedInForkedChild(bytes.data()), each.inChild);
        // The last byte is asked for as well, so that the far end of the four pages is covered.
        EXPECT_EQ(qn_testing::mappedInForkedChild(bytes.data() + bytes.size() - 1), each.inChild);
        EXPECT_EQ(bytes.data()[0], 1) << "this process keeps them as they were";
    }
}

// A fork leaves every written page of a private mapping copy-on-write, and this process's next
// write to each takes a fault, even once the child has gone; bytes kept out of the child take
// none.
TEST(ReservedBytes, WritesAfterAForkTakeNoFaultOnBytesKeptOutOfTheChild)
{
    EXPECT_GE(faultsOfWritesAfterAFork(ReservedSharing::ownProcess), static_cast<long>(kPages));
    // With 256 pages the bound is 32, which leaves room for a few unrelated faults.
    EXPECT_LT(faultsOfWritesAfterAFork(ReservedSharing::notInChildren), static_cast<long>(kPages / 8));
}

TEST(ReservedBytes, AMappingOfThisProcessCanBeKeptOutOfTheChildren)
{
    const size_t size = 2 * pageSize();
    void* mapping = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapping, MAP_FAILED);
    // Shows first that the plain mapping is inherited, so that the later false can only come from
    // keepOutOfChildren.
    EXPECT_EQ(qn_testing::mappedInForkedChild(mapping), true);
    EXPECT_TRUE(uni::keepOutOfChildren(mapping, size));
    EXPECT_EQ(qn_testing::mappedInForkedChild(mapping), false);
    EXPECT_EQ(qn_testing::mappedInForkedChild(static_cast<uint8_t*>(mapping) + size - 1), false);
    ::munmap(mapping, size);
    EXPECT_FALSE(uni::keepOutOfChildren(mapping, size)) << "no longer mapped";
}

} // namespace reserved_bytes_test
