#include "qorin_api/top_level_api/src/xpath_child_arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace xpath_child_arena_test {

// Blocks of the sizes pugixml asks for (its pages, a set growing by half): aligned, apart from
// each other, counted while held, and a block given back is given out again for its size.
TEST(XPathChildArena, CountsWhatIsHeldAndGivesBackBlocksForTheirSize)
{
    XPathChildArena arena(8U << 20U);
    std::vector<void*> blocks;
    std::vector<size_t> sizes;
    for (size_t bytes = 1; bytes < 300'000; bytes += bytes / 2 + 1) {
        void* block = arena.allocate(bytes);
        ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << bytes;
        std::memset(block, 0xab, bytes);
        blocks.push_back(block);
        sizes.push_back(bytes);
    }
    size_t asked = 0;
    for (size_t bytes : sizes)
        asked += bytes;
    EXPECT_GE(arena.held(), asked);
    EXPECT_LE(arena.held(), asked * 5 / 4 + 64 * sizes.size());
    for (size_t i = 0; i < blocks.size(); ++i)
        for (size_t j = 0; j < sizes[i]; ++j)
            ASSERT_EQ(static_cast<uint8_t*>(blocks[i])[j], 0xab) << "blocks overlap";

    void* page = blocks[10];
    const size_t held = arena.held();
    arena.deallocate(page);
    EXPECT_LT(arena.held(), held);
    EXPECT_EQ(arena.allocate(sizes[10]), page);
    EXPECT_EQ(arena.held(), held);

    for (void* block : blocks)
        arena.deallocate(block);
    EXPECT_EQ(arena.held(), 0u);

    // A block from before the arena is no concern of its own.
    int before = 0;
    arena.deallocate(&before);
    EXPECT_EQ(arena.held(), 0u);
}

} // namespace xpath_child_arena_test
