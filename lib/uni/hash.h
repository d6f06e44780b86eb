#pragma once

#include <cstdint>
#include <string>

namespace uni {

// Byte-oriented hash with a finished digest that can be copied out, printed or compared.
// Life cycle: reset -> update any number of times -> finalize -> reset before the next message.
class Hash {
public:
    virtual ~Hash() = default;

    // Starts a new message; returns the implementation's block size.
    virtual uint32_t reset() = 0;
    // Feeds length bytes, in order, through absorbByte.
    virtual void update(const void* data, uint32_t length);
    virtual void finalize() = 0;
    virtual void absorbByte(uint8_t byte) = 0;
    // Digest byte index, 0 beyond the digest.
    virtual uint8_t digestByte(uint32_t index) const = 0;

    // Each answers only once finalize has run: before that the outputs are left unchanged
    // and the comparisons are false.
    void getDigest(uint8_t* out) const;
    void getDigestHex(std::string& out) const;
    bool verify(const uint8_t* expected) const;
    bool equals(const Hash& other) const;

    int32_t bits() const { return bits_; }
    uint64_t total() const { return total_; }
    bool isFinished() const { return finished_; }
    uint32_t digestLength() const { return digestLength_; }

protected:
    // The finished digest's digestLength() bytes into out; byte by byte unless overridden.
    virtual void copyDigest(uint8_t* out) const;

    int32_t bits_ = 0;
    uint64_t total_ = 0;
    bool finished_ = false;
    uint32_t digestLength_ = 0;
};

} // namespace uni
