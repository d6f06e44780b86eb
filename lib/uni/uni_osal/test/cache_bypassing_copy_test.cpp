#include "uni/uni_osal/cache_bypassing_copy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr uint8_t kGuard = 0xEE;
constexpr size_t kMargin = 128;

struct CopyCase {
    size_t destinationOffset;  // past a 64-byte boundary
    size_t sourceOffset;
    size_t length;
};

// Every length around the point where whole lines start to be streamed, at the offsets the
// queue meets (a 12-byte packet header before each payload), and long runs.
const CopyCase kCases[] = {
    {0, 0, 0},     {0, 0, 1},       {12, 0, 63},     {0, 0, 255},      {0, 0, 256},
    {1, 0, 257},   {63, 5, 318},    {63, 5, 319},    {63, 5, 320},     {12, 0, 4096},
    {24, 0, 4097}, {12, 0, 65536},  {40, 16, 65548}, {33, 7, 100003},  {0, 0, 1 << 20},
};

class CopyBypassingCache : public testing::TestWithParam<CopyCase> {};

TEST_P(CopyBypassingCache, CopiesEveryByteAndNothingAround)
{
    const CopyCase c = GetParam();
    // One byte more, so that even an empty copy has a source to name.
    std::vector<uint8_t> source(c.sourceOffset + c.length + 1);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i * 131 + 7);
    // 64-byte aligned storage, so that the offsets mean what they say about the lines.
    std::vector<uint8_t> storage(c.destinationOffset + c.length + 2 * kMargin + 64, kGuard);
    const auto base = reinterpret_cast<uintptr_t>(storage.data());
    uint8_t* aligned = storage.data() + ((64 - (base & 63)) & 63);
    uint8_t* destination = aligned + kMargin + c.destinationOffset;

    uni::copyBypassingCache(destination, source.data() + c.sourceOffset, c.length);

    EXPECT_EQ(std::memcmp(destination, source.data() + c.sourceOffset, c.length), 0);
    for (uint8_t* p = storage.data(); p < destination; ++p)
        ASSERT_EQ(*p, kGuard) << "written " << destination - p << " bytes before the destination";
    for (uint8_t* p = destination + c.length; p < storage.data() + storage.size(); ++p)
        ASSERT_EQ(*p, kGuard) << "written " << p - destination - c.length << " bytes past the end";
}

INSTANTIATE_TEST_SUITE_P(Lengths, CopyBypassingCache, testing::ValuesIn(kCases));

} // namespace
