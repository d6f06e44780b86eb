#pragma once

#include <cstdint>

// Register access by board number: the handle of the board's device table record and the
// device functions. A number outside 0..128 touches nothing: a write answers false, a read 0.

// True when the device function answered 512.
bool BoardRegisterWrite(int nBoardNo, uint32_t barIndex, uint32_t offset, uint32_t value);
// The register value; 0 when the read failed (callers that must tell use DevRegisterRead).
uint32_t BoardRegisterRead(int nBoardNo, uint32_t barIndex, uint32_t offset);
// Writes the low 8 bits of value.
bool BoardRegisterWriteByte(int nBoardNo, uint32_t barIndex, uint32_t offset, uint32_t value);
uint8_t BoardRegisterReadByte(int nBoardNo, uint32_t barIndex, uint32_t offset);

// Plays a pattern into a register, one write per character: '0' clears the mask bits, '1'
// sets them, any other character writes the value unchanged; sleeps delayMs after each write.
// The register is read once, before the first step. Answers 0, 256 for a number above 128,
// 100007 for a null pattern, 100010 when the read or a write fails (earlier steps stay).
int BoardRegisterWriteBitPattern(int nBoardNo, uint32_t barIndex, uint32_t offset, uint32_t mask,
                                 const char* pattern, int delayMs);
int BoardRegisterWriteBitPatternBar1(int nBoardNo, uint32_t offset, uint32_t mask, const char* pattern, int delayMs);
