/*
 * Shared part of the byte-oriented hashes: feeding input and reading the digest through the
 * virtual absorbByte and digestByte. The readers depend on finished_ and digestLength_, which the
 * derived class maintains.
 */
#include "uni/hash.h"

namespace uni {

void Hash::update(const void* data, uint32_t length)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (uint32_t i = 0; i < length; ++i)
        absorbByte(bytes[i]);
    // Counts message bytes only here; bytes given straight to absorbByte are not added by this
    // class.
    total_ += length;
}

void Hash::getDigest(uint8_t* out) const
{
    if (!finished_ || out == nullptr)
        return;
    copyDigest(out);
}

void Hash::copyDigest(uint8_t* out) const
{
    for (uint32_t i = 0; i < digestLength_; ++i)
        out[i] = digestByte(i);
}

void Hash::getDigestHex(std::string& out) const
{
    if (!finished_)
        return;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out.clear();
    out.reserve(size_t{digestLength_} * 2);
    for (uint32_t i = 0; i < digestLength_; ++i) {
        const uint8_t b = digestByte(i);
        // High half first: byte 0xA7 becomes "A7".
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0F]);
    }
}

bool Hash::verify(const uint8_t* expected) const
{
    // Without the length test a zero-length digest would skip the loop and match anything.
    if (!finished_ || digestLength_ == 0 || expected == nullptr)
        return false;
    for (uint32_t i = 0; i < digestLength_; ++i) {
        if (digestByte(i) != expected[i])
            return false;
    }
    return true;
}

bool Hash::equals(const Hash& other) const
{
    if (!finished_ || !other.finished_ || digestLength_ == 0 || digestLength_ != other.digestLength_)
        return false;
    for (uint32_t i = 0; i < digestLength_; ++i) {
        if (digestByte(i) != other.digestByte(i))
            return false;
    }
    return true;
}

} // namespace uni
