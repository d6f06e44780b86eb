/*
 * Computes SipHash-1-3 over a salt and a text, under a given key or the process's own. The process
 * key is drawn on first use and then stays fixed, so hashes agree within a run but must not be
 * stored or compared across processes.
 */
#include "uni/keyed_hash.h"

#include "uni/random.h"

#include <bit>
#include <cstring>
#include <random>

namespace uni {

namespace {

HashKey drawnKey()
{
    HashKey key;
    // The key is filled from std::random_device, two 32-bit draws a half, when the system source
    // fails.
    if (!systemRandomBytes(&key, sizeof key)) {
        std::random_device device;
        key.k0 = (uint64_t {device()} << 32U) | device();
        key.k1 = (uint64_t {device()} << 32U) | device();
    }
    return key;
}

const HashKey& processKey()
{
    // Initialisation of a local static is thread-safe, so concurrent first callers get the same
    // key.
    static const HashKey drawn = drawnKey();
    return drawn;
}

// The four-word state: one round for each input word, three to finish. An object serves one
// message, as finish alters the state.
class SipHash13 {
public:
    explicit SipHash13(const HashKey& key)
        : v0_(key.k0 ^ 0x736f6d6570736575ULL), v1_(key.k1 ^ 0x646f72616e646f6dULL),
          v2_(key.k0 ^ 0x6c7967656e657261ULL), v3_(key.k1 ^ 0x7465646279746573ULL)
    {
    }

    void block(uint64_t word)
    {
        v3_ ^= word;
        round();
        v0_ ^= word;
    }

    uint64_t finish(uint64_t last)
    {
        block(last);
        v2_ ^= 0xff;
        round();
        round();
        round();
        return v0_ ^ v1_ ^ v2_ ^ v3_;
    }

private:
    void round()
    {
        v0_ += v1_;
        v1_ = std::rotl(v1_, 13) ^ v0_;
        v0_ = std::rotl(v0_, 32);
        v2_ += v3_;
        v3_ = std::rotl(v3_, 16) ^ v2_;
        v0_ += v3_;
        v3_ = std::rotl(v3_, 21) ^ v0_;
        v2_ += v1_;
        v1_ = std::rotl(v1_, 17) ^ v2_;
        v2_ = std::rotl(v2_, 32);
    }

    uint64_t v0_;
    uint64_t v1_;
    uint64_t v2_;
    uint64_t v3_;
};

static_assert(std::endian::native == std::endian::little, "words are read as SipHash reads them");

} // namespace

uint64_t sipHash13(const HashKey& key, std::string_view bytes, uint64_t salt)
{
    SipHash13 hash(key);
    hash.block(salt);
    const char* at = bytes.data();
    size_t left = bytes.size();
    for (; left >= 8; at += 8, left -= 8) {
        uint64_t word = 0;
        std::memcpy(&word, at, 8);
        hash.block(word);
    }
    uint64_t last = 0;
    // An empty view may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (left != 0)
        std::memcpy(&last, at, left);
    // At most seven bytes are left, so the top byte is free for the length modulo 256, the salt's
    // eight bytes included. For 11 bytes, one word goes through the loop, three bytes remain and
    // the top byte is 19.
    last |= static_cast<uint64_t>(bytes.size() + 8) << 56U;
    return hash.finish(last);
}

uint64_t keyedHash(std::string_view bytes, uint64_t salt)
{
    return sipHash13(processKey(), bytes, salt);
}

} // namespace uni
