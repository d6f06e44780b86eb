/*
 * Builds the byte buffers and header images that the tests feed to the code under test. Words are
 * written most significant byte first, and header fields that are not set stay zero.
 */
#pragma once

#include "qorin_api/top_level_api/e2prom/e2prom_header.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace e2prom_test {

inline std::shared_ptr<uni::ManagedBuffer> bufferOf(const std::vector<uint8_t>& bytes)
{
    auto buffer = std::make_shared<uni::ManagedBuffer>();
    buffer->allocate(bytes.size());
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty())
        std::memcpy(buffer->data(), bytes.data(), bytes.size());
    return buffer;
}

inline std::shared_ptr<uni::ManagedBuffer> bufferOf(const std::string& text)
{
    return bufferOf(std::vector<uint8_t>(text.begin(), text.end()));
}

inline std::vector<uint8_t> bytesOf(const uni::Buffer& buffer)
{
    return std::vector<uint8_t>(buffer.data(), buffer.data() + buffer.size());
}

// 0x01020304 is stored as 01 02 03 04. A word that doesn't fit in the vector throws through at()
// instead of writing past the end.
inline void putWord(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    bytes.at(at) = static_cast<uint8_t>(value >> 24);
    bytes.at(at + 1) = static_cast<uint8_t>(value >> 16);
    bytes.at(at + 2) = static_cast<uint8_t>(value >> 8);
    bytes.at(at + 3) = static_cast<uint8_t>(value);
}

// A primary header: magic, stream 0 size, serial field; version 2 adds "EXT", 2 and the
// extended-header offset.
inline std::vector<uint8_t> primaryHeader(uint32_t size0, const std::string& serial, bool v2, uint32_t extendedAt = 0)
{
    std::vector<uint8_t> bytes(32, 0);
    std::memcpy(bytes.data(), "ZORVATEK-PXI", 12);
    putWord(bytes, 12, size0);
    // A serial longer than 8 characters is cut, and a shorter one keeps zeros behind it.
    std::memcpy(bytes.data() + 16, serial.data(), std::min<size_t>(serial.size(), 8));
    if (v2) {
        std::memcpy(bytes.data() + 24, "EXT", 3);
        bytes[27] = 2;
        putWord(bytes, 28, extendedAt);
    }
    return bytes;
}

// The marker "EXT", 2 stands at offset 0 and again at 16, each followed by a word: length, then
// tail. The arguments are written unchecked, so a test can build inconsistent headers.
inline std::vector<uint8_t> extendedHeader(uint32_t offset1, uint32_t size1, uint32_t length = 24, uint32_t tail = 0)
{
    std::vector<uint8_t> bytes(24, 0);
    std::memcpy(bytes.data(), "EXT", 3);
    bytes[3] = 2;
    putWord(bytes, 4, length);
    putWord(bytes, 8, offset1);
    putWord(bytes, 12, size1);
    std::memcpy(bytes.data() + 16, "EXT", 3);
    bytes[19] = 2;
    putWord(bytes, 20, tail);
    return bytes;
}

} // namespace e2prom_test
