/*
 * Produces ISAAC random numbers and converts hexadecimal text to bytes. The process-wide functions
 * go to one RandomGenerator, which takes its lock, seeds its Isaac from the source on the first
 * draw if nobody did before, and then hands out one value. Isaac computes 256 values at a time and
 * gives them out one by one. randomHexString works with an Isaac of its own and does not touch the
 * shared state.
 */
#include "uni/random.h"

#include "uni/osal_mutex.h"
#include "uni/uni_result.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace uni {
namespace {

constexpr uint32_t kGoldenRatio = 0x9e3779b9;
constexpr size_t kSeedBlockBytes = sizeof(uint32_t) * 256;

// Stirs the eight words in place; each line uses what the lines before it changed, so their order
// is part of the result.
void mix(uint32_t (&m)[8])
{
    auto& [a, b, c, d, e, f, g, h] = m;
    a ^= b << 11; d += a; b += c;
    b ^= c >> 2;  e += b; c += d;
    c ^= d << 8;  f += c; d += e;
    d ^= e >> 16; g += d; e += f;
    e ^= f << 10; h += e; f += g;
    f ^= g >> 4;  a += f; g += h;
    g ^= h << 8;  b += g; h += a;
    h ^= a >> 9;  c += h; a += b;
}

// One pass of the initialisation: add a group of source words, mix, store the group.
void seedPass(uint32_t (&m)[8], const std::array<uint32_t, 256>& source, std::array<uint32_t, 256>& memory)
{
    // source and memory may be the same array, as in init's second pass: a group is read in full
    // before it is overwritten.
    for (size_t i = 0; i < 256; i += 8) {
        for (size_t k = 0; k < 8; ++k)
            m[k] += source[i + k];
        mix(m);
        std::copy(std::begin(m), std::end(m), memory.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

} // namespace

void Isaac::init(const void* seed, size_t length)
{
    a_ = b_ = c_ = 0;
    uint32_t m[8];
    std::fill(std::begin(m), std::end(m), kGoldenRatio);
    for (int i = 0; i < 4; ++i)
        mix(m);
    if (seed != nullptr && length != 0) {
        const auto* bytes = static_cast<const uint8_t*>(seed);
        for (size_t at = 0; at < length; at += kSeedBlockBytes) {
            // A short last block leaves the rest of results_ as it was. m carries the effect of
            // earlier blocks on, since memory_ is overwritten for each block.
            std::memcpy(results_.data(), bytes + at, std::min(kSeedBlockBytes, length - at));
            seedPass(m, results_, memory_);
            // The second pass lets the last seed words reach the first memory words too.
            seedPass(m, memory_, memory_);
        }
    } else {
        for (size_t i = 0; i < 256; i += 8) {
            mix(m);
            std::copy(std::begin(m), std::end(m), memory_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    generate();
    count_ = 256;
    seeded_ = true;
}

uint32_t Isaac::next()
{
    if (count_ == 0) {
        generate();
        count_ = 256;
    }
    return results_[--count_];
}

void Isaac::generate()
{
    b_ += ++c_;
    for (size_t i = 0; i < 256; ++i) {
        switch (i % 4) {
        case 0: a_ ^= a_ << 13; break;
        case 1: a_ ^= a_ >> 6; break;
        case 2: a_ ^= a_ << 2; break;
        default: a_ ^= a_ >> 16; break;
        }
        const uint32_t x = memory_[i];
        a_ += memory_[(i + 128) % 256];
        const uint32_t y = memory_[(x >> 2) % 256] + a_ + b_;
        memory_[i] = y;
        // This read comes after memory_[i] is stored, so an index equal to i sees the new y.
        b_ = memory_[(y >> 10) % 256] + x;
        results_[i] = b_;
    }
}

bool systemRandomBytes(void* buffer, size_t length)
{
    auto* to = static_cast<uint8_t*>(buffer);
    while (length > 0) {
        // getrandom may deliver fewer bytes than asked for; the loop then requests the rest.
        const ssize_t got = ::getrandom(to, length, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        to += got;
        length -= static_cast<size_t>(got);
    }
    return true;
}

class RandomGenerator::Hold {
public:
    explicit Hold(pthread_mutex_t& lock) : lock_(lock)
    {
        // If locking fails the constructor throws, so the destructor does not run and cannot
        // unlock a mutex that was never taken.
        if (const int rc = osal::mutexLock(&lock_); rc != 0)
            throw std::system_error(rc, std::generic_category(), "random generator lock");
    }
    ~Hold() { osal::mutexUnlock(&lock_); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    pthread_mutex_t& lock_;
};

RandomGenerator::RandomGenerator(Source source) : source_(source)
{
    if (const int rc = osal::mutexInit(&lock_); rc != 0)
        throw std::system_error(rc, std::generic_category(), "random generator lock");
}

RandomGenerator::~RandomGenerator()
{
    osal::mutexDestroy(&lock_);
}

void RandomGenerator::seed(const void* seed, size_t length)
{
    Hold hold(lock_);
    isaac_.init(seed, length);
}

uint32_t RandomGenerator::next()
{
    Hold hold(lock_);
    if (!isaac_.isSeeded()) {
        uint8_t seed[kSourceSeedBytes];
        // The source runs under the lock, which is not recursive, so it must not call back into
        // this generator. When it fails, isaac_ stays unseeded and the next draw tries again.
        if (source_ == nullptr || !source_(seed, sizeof seed))
            throw std::system_error(errno, std::generic_category(), "no random seed from the system");
        isaac_.init(seed, sizeof seed);
        ::explicit_bzero(seed, sizeof seed);
    }
    return isaac_.next();
}

namespace {

RandomGenerator& processGenerator()
{
    static RandomGenerator generator;
    return generator;
}

} // namespace

void randomSeed(const void* seed, size_t length)
{
    processGenerator().seed(seed, length);
}

uint32_t random32()
{
    return processGenerator().next();
}

std::string randomHexString(std::string& out, uint32_t count)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out.clear();
    out.reserve(count);
    Isaac own;
    own.init(nullptr, 0);
    uint32_t value = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // One value lasts eight digits: 0x1234ABCD comes out as DCBA4321.
        value = i % 8 == 0 ? own.next() : value >> 4;
        out.push_back(kDigits[value & 0x0F]);
    }
    return out;
}

namespace {

uint8_t nibbleOf(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<uint8_t>(c - 'A' + 10);
    return 0;
}

} // namespace

int32_t hexToBinary(void* destination, const std::string& hex, int32_t bits)
{
    // A negative bits passes this test and returns 0 below; a null destination is an error even
    // for 0 bits.
    if (destination == nullptr || 4 * static_cast<int64_t>(hex.size()) < bits)
        return kUniNullArgument;
    if (bits <= 0)
        return 0;
    auto* bytes = static_cast<uint8_t*>(destination);
    std::memset(bytes, 0, static_cast<size_t>(bits / 8));
    // The digit count is rounded up, so 10 bits take three digits. With 16 bits, 1Ag4 becomes the
    // bytes 1A and 04, as g counts as 0.
    const size_t digits = std::min(hex.size(), static_cast<size_t>((bits + 3) / 4));
    for (size_t i = 0; i < digits; ++i) {
        const uint8_t v = nibbleOf(hex[i]);
        uint8_t& b = bytes[i / 2];
        b = i % 2 == 0 ? static_cast<uint8_t>((b & 0x0F) | (v << 4)) : static_cast<uint8_t>((b & 0xF0) | v);
    }
    return 0;
}

} // namespace uni
