#include "qorin_api/top_level_api/src/xpath_child_arena.h"

#include "testing/address_space.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace xpath_child_arena_test {

constexpr size_t kChunk = size_t {2} << 20U;

struct Exhausted : std::runtime_error {
    explicit Exhausted(XPathChildArena::Exhausted why) : std::runtime_error("exhausted"), why(why) {}
    XPathChildArena::Exhausted why;
};

void throwExhausted(void*, XPathChildArena::Exhausted why)
{
    throw Exhausted(why);
}

// Blocks of the sizes pugixml asks for (its pages, a set growing by half): aligned, apart from
// each other, mapped as they are asked for and no more than a quarter beyond, a small block given
// back given out again for its size, a large one unmapped.
TEST(XPathChildArena, MapsWhatItGivesOutAndTakesBackWhatIsGivenBack)
{
    XPathChildArena arena(64U << 20U);
    EXPECT_EQ(arena.mapped(), 0u);
    std::vector<void*> blocks;
    std::vector<size_t> sizes;
    for (size_t bytes = 1; bytes < 3'000'000; bytes += bytes / 2 + 1) {
        void* block = arena.allocate(bytes);
        ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << bytes;
        std::memset(block, 0xab, bytes);
        blocks.push_back(block);
        sizes.push_back(bytes);
    }
    size_t asked = 0;
    for (size_t bytes : sizes)
        asked += bytes;
    EXPECT_GE(arena.mapped(), asked);
    EXPECT_LE(arena.mapped(), asked * 5 / 4 + 4096 * sizes.size() + kChunk);
    for (size_t i = 0; i < blocks.size(); ++i)
        for (size_t j = 0; j < sizes[i]; ++j)
            ASSERT_EQ(static_cast<uint8_t*>(blocks[i])[j], 0xab) << "blocks overlap";

    const size_t small = 10;
    ASSERT_LT(sizes[small], 4096u);
    void* page = blocks[small];
    const size_t mapped = arena.mapped();
    arena.deallocate(page);
    EXPECT_EQ(arena.allocate(sizes[small]), page);
    EXPECT_EQ(arena.mapped(), mapped);

    const size_t large = blocks.size() - 1;
    arena.deallocate(blocks[large]);
    EXPECT_LT(arena.mapped(), mapped - sizes[large] + 4096);
    blocks.pop_back();
    for (void* block : blocks)
        arena.deallocate(block);
    EXPECT_LE(arena.mapped(), kChunk) << "the chunk of the small blocks is kept";

    // A block from elsewhere is no concern of it.
    std::vector<char> elsewhere(100);
    arena.deallocate(elsewhere.data() + 16);
    EXPECT_LE(arena.mapped(), kChunk);
}

// What would map more than the limit is refused as past it, whatever the block's size; the
// room given back is room to use again.
TEST(XPathChildArena, EndsWhereItWouldMapMoreThanItsLimit)
{
    const pugi::allocation_function allocation = pugi::get_memory_allocation_function();
    const pugi::deallocation_function deallocation = pugi::get_memory_deallocation_function();
    XPathChildArena arena(8U << 20U);
    arena.install(&throwExhausted, nullptr);
    pugi::set_memory_management_functions(allocation, deallocation);
    const auto refused = [&arena](size_t bytes) {
        try {
            arena.allocate(bytes);
        } catch (const Exhausted& exhausted) {
            return exhausted.why == XPathChildArena::Exhausted::pastLimit;
        }
        return false;
    };
    EXPECT_TRUE(refused(9U << 20U));
    void* most = arena.allocate(7U << 20U);
    EXPECT_TRUE(refused(2U << 20U));
    arena.deallocate(most);
    EXPECT_NE(arena.allocate(5U << 20U), nullptr);
}

// Under an address-space limit the system refuses the room: not past the limit, but no room.
TEST(XPathChildArena, SaysWhereTheSystemRefusesItsRoom)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const size_t size = qn_testing::addressSpaceBytes();
        const rlimit limited {size + (1U << 20U), size + (1U << 20U)};
        if (size == 0 || ::setrlimit(RLIMIT_AS, &limited) != 0)
            ::_exit(2);
        XPathChildArena arena(512U << 20U);
        arena.install(
            [](void*, XPathChildArena::Exhausted why) {
                ::_exit(why == XPathChildArena::Exhausted::noRoom ? 0 : 1);
            },
            nullptr);
        arena.allocate(100);
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace xpath_child_arena_test
