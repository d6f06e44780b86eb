#pragma once

#include <cstdint>

namespace uni {

// CRC-16/ARC of a block (start 0, no final XOR); 0 for an empty block.
uint16_t crc16(const void* data, uint64_t length);
// Running CRC-16 over the reflected polynomial 0x8005: the caller chooses the start value.
// 1-Wire memories start at 0 and transfer the inverse of the result (CRC-16/MAXIM-DOW).
void crc16Update(uint16_t& crc, uint8_t byte);
void crc16UpdateBlock(uint16_t& crc, const void* data, uint64_t length);

// CRC-32 (ISO-HDLC) of a block; 0 for an empty block.
uint32_t crc32(const void* data, uint64_t length);
// Running CRC-32 without start value or inversion: start at 0xFFFFFFFF and invert the end
// value for standard CRC-32.
void crc32Update(uint32_t& crc, uint8_t byte);
void crc32UpdateBlock(uint32_t& crc, const void* data, uint64_t length);

} // namespace uni
