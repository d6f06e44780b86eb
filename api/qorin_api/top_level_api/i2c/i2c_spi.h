#pragma once

#include <cstdint>
#include <memory>

// The channel-clock word of I2C channel 0 to 7 (0x00010000 << channel); 0 for any other.
uint32_t I2C_ChannelBit(uint32_t channel);

// Selects the I2C channel of the board's master by writing the channel-clock word to BAR 1
// offset 0x50. Answers 0; 12121212 for a word that is not exactly one bit of 16-27 (the
// board untouched); 776 when the register refused five writes; 23232323 when the channel
// switch of a 0x020D7324 board stayed busy for 100 ms.
int32_t I2C_SetChnClkSource(int nBoardNo, uint32_t ClkSource);

// Register transfers of the board's I2C master; the address is the 8-bit (write) form and only
// the low 8 bits of each value reach the bus. The writes do not select a channel (callers
// select first) and answer 0 or ERR_SET_VALUE after 11 attempts; the 16-bit write sends the
// low byte first.
int32_t I2C_WriteReg8B(int nBoardNo, int nI2CAddress, int nRegAddress, int RegData);
int32_t I2C_WriteReg16B(int nBoardNo, int nI2CAddress, int nRegAddress, int RegData);
// The reads select `i2cclk` in each of their 25 (8-bit) or 26 (16-bit) attempts, set the
// register pointer with its own stop and read with a repeated transfer. 0; 1 for a null
// pRegData (no transfer); ERR_GET_VALUE when every attempt failed: the 8-bit read then stores
// 0, the 16-bit read leaves *pRegData. The 16-bit read takes the first byte as the low one.
int32_t I2C_ReadReg8B(int nBoardNo, int nI2CAdress, int nRegAddress, uint8_t* pRegData, uint32_t i2cclk);
int32_t I2C_ReadReg16B(int nBoardNo, int nI2CAdress, int nRegAddress, uint16_t* pRegData, uint32_t i2cclk);

namespace i2c {
class IfI2CAccess;
}
// The board's I2C access object; empty when the board has no backends or no such object.
// std::runtime_error "Singleton not instantiated" without the board manager.
std::shared_ptr<i2c::IfI2CAccess> getBoardI2CAccess(int nBoardNo);

// Switches the I2C multiplexer at the 8-bit address to `channel` (0 to 7; any other: all off)
// or all channels off, through the board's I2C access object; its result, or
// ERR_INTERNAL_ERROR when the board has none. `word` selects the multiplexer's bus as the
// access object understands it.
int32_t selectChannel(int nBoardNo, uint8_t muxAddress, uint32_t word, int channel);
int32_t deselectChannels(int nBoardNo, uint8_t muxAddress, uint32_t word);
