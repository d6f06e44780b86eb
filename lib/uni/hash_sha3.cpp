#include "uni/hash_sha3.h"

#include "uni/uni_result.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string.h>

namespace uni {
namespace {

static_assert(std::endian::native == std::endian::little, "lanes are loaded as little-endian words");

constexpr uint64_t kRoundConstants[24] = {
    0x0000000000000001, 0x0000000000008082, 0x800000000000808A, 0x8000000080008000, 0x000000000000808B,
    0x0000000080000001, 0x8000000080008081, 0x8000000000008009, 0x000000000000008A, 0x0000000000000088,
    0x0000000080008009, 0x000000008000000A, 0x000000008000808B, 0x800000000000008B, 0x8000000000008089,
    0x8000000000008003, 0x8000000000008002, 0x8000000000000080, 0x000000000000800A, 0x800000008000000A,
    0x8000000080008081, 0x8000000000008080, 0x0000000080000001, 0x8000000080008008,
};

// Theta's columns, rho's rotations and pi's moves in one step: lane i after them is lane
// kSource[i] before, with its column's theta word added, rotated by kRotation[i].
constexpr int kSource[25] = {0, 6, 12, 18, 24, 3, 9, 10, 16, 22, 1, 7, 13, 19, 20, 4, 5, 11, 17, 23, 2, 8, 14, 15, 21};
constexpr int kRotation[25] = {0, 44, 43, 21, 14, 28, 20, 3, 45, 61, 1, 6, 25, 8, 18, 27, 36, 10, 15, 56, 62, 55, 39, 41, 2};

// One round from the lanes a, whose column parities are c, into the lanes e, a plane at a
// time so that the lanes stay in registers. The parities of e for the next round's theta are
// summed as its lanes come out, instead of being read back from them.
[[gnu::always_inline]] inline void keccakRound(const uint64_t* a, const uint64_t* c, uint64_t* e, uint64_t* nextC,
                                               uint64_t roundConstant)
{
    uint64_t d[5];
#pragma GCC unroll 5
    for (int x = 0; x < 5; ++x) {
        d[x] = c[(x + 4) % 5] ^ std::rotl(c[(x + 1) % 5], 1);
        nextC[x] = 0;
    }
#pragma GCC unroll 5
    for (int y = 0; y < 25; y += 5) {
        uint64_t b[5];
#pragma GCC unroll 5
        for (int x = 0; x < 5; ++x)
            b[x] = std::rotl(a[kSource[y + x]] ^ d[kSource[y + x] % 5], kRotation[y + x]);
#pragma GCC unroll 5
        for (int x = 0; x < 5; ++x) {
            e[y + x] = b[x] ^ (~b[(x + 1) % 5] & b[(x + 2) % 5]);
            if (y == 0 && x == 0)
                e[0] ^= roundConstant;
            nextC[x] ^= e[y + x];
        }
    }
}

[[gnu::always_inline]] inline void permute(uint64_t* state)
{
    uint64_t a[25];
    uint64_t e[25];
    uint64_t c[5];
    uint64_t nextC[5];
    std::memcpy(a, state, sizeof a);
#pragma GCC unroll 5
    for (int x = 0; x < 5; ++x)
        c[x] = a[x] ^ a[x + 5] ^ a[x + 10] ^ a[x + 15] ^ a[x + 20];
    for (int round = 0; round < 24; round += 2) {
        keccakRound(a, c, e, nextC, kRoundConstants[round]);
        keccakRound(e, nextC, a, c, kRoundConstants[round + 1]);
    }
    std::memcpy(state, a, sizeof a);
}

// Chi's and-not in one instruction where the processor has it.
[[gnu::target("bmi")]] void permuteWithAndNot(uint64_t* state)
{
    permute(state);
}

void permuteBaseline(uint64_t* state)
{
    permute(state);
}

using Permutation = void (*)(uint64_t*);

Permutation chosenPermutation()
{
    static const Permutation chosen = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("bmi") ? permuteWithAndNot : permuteBaseline;
    }();
    return chosen;
}

uint64_t loadLane(const uint8_t* p)
{
    uint64_t lane;
    std::memcpy(&lane, p, 8);
    return lane;
}

} // namespace

HashSHA3::HashSHA3()
{
    bits_ = 256;
    digestLength_ = 32;
}

HashSHA3::~HashSHA3()
{
    ::explicit_bzero(state_.data(), sizeof state_);
    ::explicit_bzero(digest_.data(), sizeof digest_);
}

int32_t HashSHA3::init(int32_t bits)
{
    if (bits != 256 && bits != 384 && bits != 512)
        return kUniInvalidArgument;
    bits_ = bits;
    digestLength_ = static_cast<uint32_t>(bits / 8);
    reset();
    return 0;
}

uint32_t HashSHA3::reset()
{
    state_.fill(0);
    std::fill_n(digest_.begin(), digestLength_, 0);
    rate_ = 200 - 2 * digestLength_;
    position_ = 0;
    total_ = 0;
    finished_ = false;
    return rate_;
}

void HashSHA3::absorbByte(uint8_t byte)
{
    xorStateByte(static_cast<uint32_t>(position_ % rate_), byte);
    ++position_;
    if (position_ % rate_ == 0)
        keccakF(state_);
}

void HashSHA3::update(const void* data, uint32_t length)
{
    const auto* p = static_cast<const uint8_t*>(data);
    uint32_t n = length;
    uint32_t offset = static_cast<uint32_t>(position_ % rate_);
    while (n > 0) {
        uint32_t step = 1;
        if (offset % 8 == 0 && n >= 8) {
            // The rate is a whole number of lanes, so lane-aligned bytes stay aligned to
            // the end of the block.
            const uint32_t lanes = std::min((rate_ - offset) / 8, n / 8);
            uint64_t* lane = state_.data() + offset / 8;
            for (uint32_t i = 0; i < lanes; ++i)
                lane[i] ^= loadLane(p + 8 * i);
            step = 8 * lanes;
        } else {
            xorStateByte(offset, *p);
        }
        p += step;
        n -= step;
        offset += step;
        position_ += step;
        if (offset == rate_) {
            keccakF(state_);
            offset = 0;
        }
    }
    total_ += length;
}

void HashSHA3::finalize()
{
    HashSHA3::absorbByte(0x06);
    // The zero bytes up to the last byte of the block change nothing but the position.
    const auto offset = static_cast<uint32_t>(position_ % rate_);
    position_ += (rate_ - 1) - offset;
    HashSHA3::absorbByte(0x80);
    // Lanes are little-endian words: the state's first bytes in memory are the digest.
    std::memcpy(digest_.data(), state_.data(), digestLength_);
    finished_ = true;
}

void HashSHA3::copyDigest(uint8_t* out) const
{
    std::memcpy(out, digest_.data(), digestLength_);
}

uint8_t HashSHA3::digestByte(uint32_t index) const
{
    return index < digestLength_ ? digest_[index] : 0;
}

void HashSHA3::keccakF(std::array<uint64_t, 25>& state)
{
    chosenPermutation()(state.data());
}

} // namespace uni
