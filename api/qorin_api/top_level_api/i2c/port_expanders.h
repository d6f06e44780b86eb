#pragma once

// The port expanders of the boards: PCA9554A (8 bits, address 0x70 + 2 * HWaddress), PCA9535
// (16 bits, 0x40 + 2 * HWaddress), TCA6408 (8 bits) and TCA6424 (24 bits) at the caller's
// 8-bit address. Only the low 8 bits of an address or register argument reach the bus.

#include <cstdint>

// PCA9554A and PCA9535 select `i2cclk` themselves (0 is refused: 12121212, nothing sent) and
// write through the register primitives: 0, the selection's code, or ERR_SET_VALUE. The init
// functions write configuration, then polarity inversion, both also when the first failed.
int32_t GetPCA9554(int nBoardNo, int HWaddress, uint32_t i2cclk, int RegAddress, uint8_t* data);
int32_t SetPCA9554(int nBoardNo, int HWaddress, uint32_t i2cclk, int RegAddress, int data);
int32_t InitPCA9554(int nBoardNo, int HWaddress, uint32_t i2cclk, int ConfRegVal, int PolInvertRegVal);
// Input ports 0/1, port 0 in the low byte. ERR_INTERNAL_ERROR for a null data (no transfer);
// ERR_SET_VALUE when the read failed.
int32_t GetPCA9535InputPort(int nBoardNo, int HWaddress, uint32_t i2cclk, uint16_t* data);
int32_t SetPCA9535OutputPort(int nBoardNo, int HWaddress, uint32_t i2cclk, int data);
int32_t InitPCA9535(int nBoardNo, int HWaddress, uint32_t i2cclk, int ConfRegVal, int PolInversion);

// Through the board's I2C access object (so also on the compact system's Linux buses): one
// register write of the low 8 bits of value; its result, or ERR_INTERNAL_ERROR without one.
int32_t Set_TCA6408_Direction(int nBoardNo, int dev_addr, uint32_t i2cclk, int value);
int32_t Set_TCA6408_Data(int nBoardNo, int dev_addr, uint32_t i2cclk, int value);

// The TCA transfers: up to 11 attempts (Set_TCA6424_Direction 10), each selecting `i2cclk`
// unless it is 0 (the channel selected now); the last attempt's code when all failed.
// The readers read the output (or configuration) latches. *data = 0 before the first attempt;
// on success the byte. ERR_PARAM_INVALID for a null data.
int32_t Get_TCA6408_Data(int nBoardNo, int dev_addr, uint32_t i2cclk, uint64_t* data);
// Ports 0, 1, 2 from bits 0-7, 8-15, 16-23; bits 24-31 are not sent.
int32_t Set_TCA6424_Data(int nBoardNo, int dev_addr, uint32_t i2cclk, uint32_t i2c_val);
int32_t Set_TCA6424_Direction(int nBoardNo, int dev_addr, uint32_t i2cclk, uint32_t i2c_val);
int32_t Set_TCA6424_DataFwd(int nBoardNo, int dev_addr, uint32_t i2cclk, uint32_t i2c_val);
// Bits 24-31 stay 0; a failed read may leave the bytes of its last attempt. ERR_PARAM_INVALID
// for a null data.
int32_t Get_TCA6424_Data(int nBoardNo, int dev_addr, uint32_t i2cclk, uint32_t* data);
int32_t Get_TCA6424_Direction(int nBoardNo, int dev_addr, uint32_t i2cclk, uint32_t* data);
// Get_TCA6424_Data masked to 24 bits into *data, also when the read failed.
int32_t Get_TCA6424_Data24(int nBoardNo, int dev_addr, uint32_t i2cclk, uint64_t* data);

// The two bits of an analog channel in an expander on channel word 0x04000000, read, changed
// and written back; a flag of 1 clears its bit, any other value sets it. A failed read is
// answered before anything is written, a warning of the write as 0; ERR_INTERNAL_ERROR for a
// channel the expander has no field for.
// 8652 multi-input family: flagA the upper, flagB the lower bit; with 4 AI channels the field
// of channel c is bits 2c, 2c+1 of expander 3, otherwise bits 2 * (c >> 1) of expander c & 1.
int32_t SetPCA9554ChannelBits(int nBoardNo, int channel, int flagA, int flagB);
// 73XX multi-input family, TCA6424 at 0x46: flagB the upper, flagA the lower bit; with 4 AI
// channels bits 2c + 16 (ports 0 and 1 written all ones), otherwise bits 2c (port 2 all ones).
int32_t Set_TCA6424_ChannelBits(int nBoardNo, int channel, int flagA, int flagB);
