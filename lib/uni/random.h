#pragma once

#include <pthread.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace uni {

// ISAAC in its published 32-bit form with a 256-word state. Not synchronised.
class Isaac {
public:
    // The published initialisation: from the seed bytes, taken in blocks of 1,024 bytes
    // that are copied over the start of the results, or without a seed when seed is null or
    // length is 0. Generates the first block.
    void init(const void* seed, size_t length);
    // Hands the results of a block out from the last to the first, then generates the next.
    uint32_t next();
    bool isSeeded() const { return seeded_; }

private:
    void generate();

    std::array<uint32_t, 256> memory_{};
    std::array<uint32_t, 256> results_{};
    uint32_t a_ = 0;
    uint32_t b_ = 0;
    uint32_t c_ = 0;
    uint32_t count_ = 0;
    bool seeded_ = false;
};

// Fills the buffer from the operating system's random source; false when it cannot.
bool systemRandomBytes(void* buffer, size_t length);

// A locked ISAAC generator that seeds itself from a random source when it is drawn from
// before anyone seeded it, so that its numbers cannot be guessed.
class RandomGenerator {
public:
    using Source = bool (*)(void* buffer, size_t length);
    static constexpr size_t kSourceSeedBytes = 256;

    explicit RandomGenerator(Source source = systemRandomBytes);
    ~RandomGenerator();
    RandomGenerator(const RandomGenerator&) = delete;
    RandomGenerator& operator=(const RandomGenerator&) = delete;

    void seed(const void* seed, size_t length);
    // Throws std::system_error when it has to seed itself and the source fails.
    uint32_t next();

private:
    class Hold;

    pthread_mutex_t lock_;
    Isaac isaac_;
    Source source_;
};

// The process-wide generator; the node protocol takes its message tags from it.
void randomSeed(const void* seed, size_t length);
uint32_t random32();

// count upper-case hexadecimal digits from a generator of its own initialised without a
// seed: the same text on every call. The nibbles of each value come least significant first.
std::string randomHexString(std::string& out, uint32_t count);

// Writes the first bits / 4 digits of hex (case-insensitive; other characters count as 0)
// into destination, high nibble first. 0, or -4 for a null destination or too few digits.
int32_t hexToBinary(void* destination, const std::string& hex, int32_t bits);

} // namespace uni
