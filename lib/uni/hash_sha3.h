#pragma once

#include "uni/hash.h"

#include <array>
#include <cstdint>

namespace uni {

// SHA-3 (Keccak-f[1600] sponge) with 256, 384 or 512-bit digests, as the node protocol
// computes it: the domain byte 0x06 and the final padding bit 0x80 are always absorbed as two
// bytes. For a message one byte short of a block (135, 271, ... bytes for SHA3-256) that adds
// a further block, so the digest differs from FIPS 202 there; for every other length it is
// the FIPS 202 value.
class HashSHA3 : public Hash {
public:
    // A SHA3-256.
    HashSHA3();
    // Zeroes state and digest.
    ~HashSHA3() override;

    // 256, 384 or 512: 0. Any other size: -5, and the object keeps its size.
    int32_t init(int32_t bits);

    uint32_t reset() override;
    // Lane by lane where it can; the same result as absorbing byte by byte.
    void update(const void* data, uint32_t length) override;
    void finalize() override;
    void absorbByte(uint8_t byte) override;
    uint8_t digestByte(uint32_t index) const override;

    static void keccakF(std::array<uint64_t, 25>& state);

protected:
    void copyDigest(uint8_t* out) const override;

private:
    void xorStateByte(uint32_t offset, uint8_t byte)
    {
        state_[offset / 8] ^= uint64_t{byte} << (8 * (offset % 8));
    }

    // Bytes absorbed since reset, padding included.
    uint64_t position_ = 0;
    uint32_t rate_ = 136;
    // Byte i of the 200-byte state string is byte i % 8 (little-endian) of lane i / 8.
    std::array<uint64_t, 25> state_{};
    std::array<uint8_t, 64> digest_{};
};

} // namespace uni
