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

// Rho and pi as one walk through the lanes: the lane visited at step i moves to
// kPiLane[i] rotated by kRhoOffset[i].
constexpr int kRhoOffset[24] = {1, 3, 6, 10, 15, 21, 28, 36, 45, 55, 2, 14, 27, 41, 56, 8, 25, 43, 62, 18, 39, 61, 20, 44};
constexpr int kPiLane[24] = {10, 7, 11, 17, 18, 3, 5, 16, 8, 21, 24, 4, 15, 23, 19, 13, 12, 2, 20, 14, 22, 9, 6, 1};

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
    absorbByte(0x06);
    // The zero bytes up to the last byte of the block change nothing but the position.
    const auto offset = static_cast<uint32_t>(position_ % rate_);
    position_ += (rate_ - 1) - offset;
    absorbByte(0x80);
    for (uint32_t i = 0; i < digestLength_; ++i)
        digest_[i] = static_cast<uint8_t>(state_[i / 8] >> (8 * (i % 8)));
    finished_ = true;
}

uint8_t HashSHA3::digestByte(uint32_t index) const
{
    return index < digestLength_ ? digest_[index] : 0;
}

void HashSHA3::keccakF(std::array<uint64_t, 25>& state)
{
    uint64_t a[25];
    std::memcpy(a, state.data(), sizeof a);
    for (int round = 0; round < 24; ++round) {
        uint64_t c[5];
#pragma GCC unroll 5
        for (int x = 0; x < 5; ++x)
            c[x] = a[x] ^ a[x + 5] ^ a[x + 10] ^ a[x + 15] ^ a[x + 20];
#pragma GCC unroll 5
        for (int x = 0; x < 5; ++x) {
            const uint64_t d = c[(x + 4) % 5] ^ std::rotl(c[(x + 1) % 5], 1);
#pragma GCC unroll 5
            for (int y = 0; y < 25; y += 5)
                a[y + x] ^= d;
        }

        uint64_t carried = a[1];
#pragma GCC unroll 24
        for (int i = 0; i < 24; ++i) {
            const int lane = kPiLane[i];
            const uint64_t next = a[lane];
            a[lane] = std::rotl(carried, kRhoOffset[i]);
            carried = next;
        }

#pragma GCC unroll 5
        for (int y = 0; y < 25; y += 5) {
            uint64_t row[5];
#pragma GCC unroll 5
            for (int x = 0; x < 5; ++x)
                row[x] = a[y + x];
#pragma GCC unroll 5
            for (int x = 0; x < 5; ++x)
                a[y + x] = row[x] ^ (~row[(x + 1) % 5] & row[(x + 2) % 5]);
        }

        a[0] ^= kRoundConstants[round];
    }
    std::memcpy(state.data(), a, sizeof a);
}

} // namespace uni
