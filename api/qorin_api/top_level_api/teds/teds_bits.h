#pragma once

// Bit-level parts of the IEEE 1451.4 TEDS format that need no template description: the
// least-significant-bit-first writer, the version 2 Basic TEDS word and the texts that carry
// TEDS bytes and serial numbers as hexadecimal digits.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace teds {

// A zero-filled image of fixed size, written bit by bit, least significant bit of each byte
// first. Bits past the end are dropped without notice: an image never grows.
class TedsBitWriter {
public:
    explicit TedsBitWriter(std::size_t sizeBytes) : bytes_(sizeBytes, 0) {}

    // Appends the low bitCount bits of value (bitCount at most 64).
    void write(unsigned bitCount, uint64_t value);

    std::size_t bitPosition() const { return bitPosition_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
    std::size_t bitPosition_ = 0;
};

// The 5-bit code of a version letter: A=1 .. Z=26, space 0, ',' 27, '.' 28, '/' 29, '_' 30,
// '@' 31; any other character gives 0.
uint8_t tedsLetterCode(char letter);

// The 64-bit Basic TEDS of version 2: manufacturer (14 bits), model (15), version letter (5),
// version number (6), serial (24), in that order from bit 0.
uint64_t makeBasicTeds(uint32_t manufacturer, uint32_t model, char versionLetter, uint32_t versionNumber,
                       uint32_t serial);

// A serial written as hexadecimal digits, most significant byte first (an odd count has an
// implied leading zero); of more than eight bytes the last eight count. Throws
// std::invalid_argument for an empty text or one with a character that is no hex digit.
uint64_t parseTedsSerial(std::string_view hex);

// Two hex digits per byte, first digit the high nibble. Throws std::invalid_argument for an
// odd length or a character that is no hex digit.
std::vector<uint8_t> tedsBytesFromHex(std::string_view hex);

} // namespace teds
