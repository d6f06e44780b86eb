/*
 * Tests the order in which uni::IdPool hands out identifiers: upwards from 1, with released ones
 * reused first, the latest release before earlier ones.
 */
#include "uni/id_pool.h"

#include <gtest/gtest.h>

#include <set>

namespace id_pool_test {

TEST(IdPool, HandsOutInOrderAndGrowsByBlocksOf64)
{
    uni::IdPool pool;
    // 130 passes the block ends at 64 and 128, so the pool grows twice without a gap or a repeat.
    for (int32_t expected = 1; expected <= 130; ++expected)
        ASSERT_EQ(pool.acquire(), expected);
}

TEST(IdPool, LastReleasedIsReusedFirst)
{
    uni::IdPool pool;
    EXPECT_EQ(pool.acquire(), 1);
    EXPECT_EQ(pool.acquire(), 2);
    EXPECT_EQ(pool.acquire(), 3);
    pool.release(1);
    pool.release(3);
    EXPECT_EQ(pool.acquire(), 3);
    EXPECT_EQ(pool.acquire(), 1);
    EXPECT_EQ(pool.acquire(), 4);
}

TEST(IdPool, ReleasingWhatIsNotInUseChangesNothing)
{
    uni::IdPool pool;
    EXPECT_EQ(pool.acquire(), 1);
    pool.release(1);
    pool.release(1);  // twice
    pool.release(50); // never handed out
    pool.release(-3);
    EXPECT_EQ(pool.acquire(), 1);
    // Had the second release of 1 been stored, 1 would come out again here, held twice.
    EXPECT_EQ(pool.acquire(), 2);
    EXPECT_EQ(pool.acquire(), 3);
}

TEST(IdPool, ReleasedIdentifiersAreReusedBeforeTheGrownOnes)
{
    uni::IdPool pool;
    for (int i = 0; i < 64; ++i)
        pool.acquire();
    for (int32_t id = 11; id <= 20; ++id)
        pool.release(id);
    std::set<int32_t> again;
    for (int i = 0; i < 10; ++i)
        again.insert(pool.acquire());
    EXPECT_EQ(*again.begin(), 11);
    EXPECT_EQ(*again.rbegin(), 20);
    // Ten distinct values between 11 and 20 are exactly the released ones, in whatever order they
    // came.
    EXPECT_EQ(again.size(), 10u);
    EXPECT_EQ(pool.acquire(), 65); // 65..128 were still free
}

} // namespace id_pool_test
