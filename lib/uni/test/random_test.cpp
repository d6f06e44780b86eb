/*
 * Compares the ISAAC generator, the process-wide random32, the hex string maker and the hex
 * decoder with fixed expected results. Seeds come either from the test, as zeros or a byte
 * pattern, or from a source function passed to the generator, whose calls are counted. A null
 * source is used where the test seeds the generator itself.
 */
#include "uni/random.h"

#include <gtest/gtest.h>

#include <cstring>
#include <system_error>
#include <vector>

namespace random_test {

std::vector<uint32_t> draws(uni::RandomGenerator& generator, size_t n)
{
    std::vector<uint32_t> v(n);
    for (auto& x : v)
        x = generator.next();
    return v;
}

// Byte i is i * 7 + 3 modulo 256: 3, 10, 17 and so on; byte 37 is 262 - 256 = 6.
std::vector<uint8_t> pattern(size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

// Shared by both sources and never reset by them, so a test sets it to zero before it counts.
int sourceCalls = 0;
bool zeroSource(void* buffer, size_t length)
{
    ++sourceCalls;
    std::memset(buffer, 0, length);
    return true;
}
bool failingSource(void*, size_t)
{
    ++sourceCalls;
    return false;
}

// An all-zero seed of 1,024 bytes is the published test set-up: the values drawn 512th down
// to 505th are the first eight words of the published ISAAC test vector.
TEST(Isaac, PublishedSequenceForTheZeroSeed)
{
    uni::RandomGenerator generator(nullptr);
    const std::vector<uint8_t> zeros(1024, 0);
    generator.seed(zeros.data(), zeros.size());
    const auto v = draws(generator, 512);
    EXPECT_EQ(v[0], 0x182600f3u);
    // The last value of the first block of 256.
    EXPECT_EQ(v[255], 0xe76dd339u);
    EXPECT_EQ(v[256], 0x7a68710fu); // the 257th draw comes from a new block
    const uint32_t published[] = {0xf650e4c8, 0xe448e96d, 0x98db2fb4, 0xf5fad54f,
                                  0x433f1afb, 0xedec154a, 0xd8370487, 0x46ca4f9a};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(v[511 - i], published[i]) << i;
}

TEST(Isaac, SeedsAndTheirBlocks)
{
    struct Case {
        const char* label;
        std::vector<uint8_t> seed;
        std::vector<uint32_t> first;
    };
    const Case cases[] = {
        {"without seed", {}, {0x71d71fd2, 0xb54adae7, 0xd4788559, 0xc36129fa}},
        {"256 bytes", pattern(256), {0x56c159ea, 0x0da73464, 0x864a4d18, 0xeb899f18}},
        {"1500 bytes: blocks of 1024 and 476", pattern(1500), {0x15ac4a91, 0x4a7eaeba, 0x532a581f, 0x0c19dfe0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        uni::RandomGenerator generator(nullptr);
        // An empty vector may return a non-null data(), so the case without a seed passes null
        // explicitly.
        generator.seed(c.seed.empty() ? nullptr : c.seed.data(), c.seed.size());
        EXPECT_EQ(draws(generator, 4), c.first);
    }
}

TEST(RandomGenerator, SeedsItselfFromItsSourceOnTheFirstDraw)
{
    sourceCalls = 0;
    uni::RandomGenerator fromSource(zeroSource);
    EXPECT_EQ(fromSource.next(), 0x182600f3u); // 256 zero bytes over zero results
    fromSource.next();
    // The second draw runs on the state seeded by the first, so the source isn't asked again.
    EXPECT_EQ(sourceCalls, 1);

    // A seed given before the first draw is kept.
    sourceCalls = 0;
    uni::RandomGenerator seeded(zeroSource);
    const auto seed = pattern(256);
    seeded.seed(seed.data(), seed.size());
    EXPECT_EQ(seeded.next(), 0x56c159eau);
    EXPECT_EQ(sourceCalls, 0);

    uni::RandomGenerator broken(failingSource);
    EXPECT_THROW(broken.next(), std::system_error);
    // A failed seeding must not count as done, or this second draw would return numbers from an
    // unseeded state.
    EXPECT_THROW(broken.next(), std::system_error);

    // The real source gives different generators different numbers.
    uni::RandomGenerator a, b;
    EXPECT_NE(draws(a, 4), draws(b, 4));
}

TEST(Random32, FollowsTheProcessSeedAndIgnoresHexStrings)
{
    // The hex string is made between two draws of random32. The reference skips one value and must
    // then match the second draw, which shows that the string took nothing from the process-wide
    // sequence.
    const std::vector<uint8_t> zeros(1024, 0);
    uni::randomSeed(zeros.data(), zeros.size());
    EXPECT_EQ(uni::random32(), 0x182600f3u);
    std::string text;
    uni::randomHexString(text, 16);
    uni::RandomGenerator reference(nullptr);
    reference.seed(zeros.data(), zeros.size());
    reference.next();
    EXPECT_EQ(uni::random32(), reference.next());
}

// "2DF" is also the start of the 20 digits: each call begins the same sequence again and replaces
// what the string held.
TEST(RandomHexString, SameDigitsOnEveryCall)
{
    std::string out = "old";
    EXPECT_EQ(uni::randomHexString(out, 3), "2DF");
    EXPECT_EQ(out, "2DF");
    EXPECT_EQ(uni::randomHexString(out, 20), "2DF17D177EADA45B9558");
    EXPECT_EQ(uni::randomHexString(out, 0), "");
}

TEST(HexToBinary, DigitsToBytes)
{
    struct Case {
        std::string hex;
        int32_t bits;
        int32_t result;
        std::vector<uint8_t> bytes; // destination afterwards, starting from 0xEE bytes
    };
    // "0a" holds 8 bits where 16 are asked for, so the result is -4 and no byte changes. In "x1G2"
    // the characters x and G count as zero digits, giving 01 02. With "abc" the C replaces only
    // the upper half of 0xEE, which gives 0xCE.
    const Case cases[] = {
        {"0aFf", 16, 0, {0x0A, 0xFF, 0xEE}},
        {"0a", 16, -4, {0xEE, 0xEE, 0xEE}},
        {"12345678", 16, 0, {0x12, 0x34, 0xEE}},
        {"x1G2", 16, 0, {0x01, 0x02, 0xEE}},
        {"abc", 12, 0, {0xAB, 0xCE, 0xEE}}, // the third digit's byte is not cleared first
        {"", 0, 0, {0xEE, 0xEE, 0xEE}},
        {"ff", -8, 0, {0xEE, 0xEE, 0xEE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex + "/" + std::to_string(c.bits));
        // Filled with 0xEE so that a byte written beyond the requested bits shows.
        std::vector<uint8_t> out(3, 0xEE);
        EXPECT_EQ(uni::hexToBinary(out.data(), c.hex, c.bits), c.result);
        EXPECT_EQ(out, c.bytes);
    }
    EXPECT_EQ(uni::hexToBinary(nullptr, "00", 8), -4);
}

} // namespace random_test
