#include "qorin_api/top_level_api/src/listing_lookups.h"

#include "qorin_api/top_level_api/services/board_files/test/listing_environment.h"
#include "xml_wrapper/xpugi.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace listing_lookups_threads_test {

// Boards initialise in parallel: the "-UNKNOWN" mark is written once while others look up
// names in the same listing.
TEST(Key2NameThreads, ParallelLookupsMarkTheNameOnce)
{
    board_files_test::ListingEnvironment listings(board_files_test::readTestData("board_listing.xml"), "");
    ASSERT_NE(DocumentCache::boardListing(), nullptr);
    constexpr int kThreads = 8;
    std::vector<std::string> names(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([i, &names] {
            for (int round = 0; round < 20; ++round) {
                const uint32_t features = i % 2 == 0 ? 0x40u + static_cast<uint32_t>(i) : 0x1u;
                names[static_cast<size_t>(i)] = key2Name(0x0A000001, 0x1C000, 0xFFFFFFFF, features).name;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(names[static_cast<size_t>(i)], i % 2 == 0 ? "FAM-T1-UNKNOWN" : "FAM-T1") << i;
}

} // namespace listing_lookups_threads_test
