#pragma once

// The FPGA's serial engines in BAR 1: the shift register of the analog channels (data 0x200,
// control and status 0x204) and the SPI frame engine of the DAC8568 (frame 0x90, control and
// status 0x94).

#include <cstdint>

// Sets the transfer length (bits 16-19 := BitCount - 1, bit 20 set); nChannelNo is only
// traced. 0 or ERR_SET_VALUE.
int32_t ShiftReg_Init(int nBoardNo, int nChannelNo, int BitCount);
// Shifts BrdData (bit 5 forced with bSetBit5) into the shift register of one channel, or of
// all for 100000, after waiting up to 50 ms for the engine; does not wait for the transfer.
// ERR_BOARD_NOT_FOUND for a board above 128; ERR_PARAM_INVALID for a channel outside 0..15;
// 0 without touching a register for a channel at or past the board's AI channel count;
// ERR_SET_VALUE when the engine stays busy (nothing written) or a write failed.
int32_t ShiftReg_Write(int nBoardNo, int nChannelNo, int BrdData, bool bSetBit5);

// One 16-bit code to a DAC8568 channel (0 to 7): waits up to 8 ms for the engine, writes the
// frame 0x03000000 | channel << 20 | code << 4, then the start code. ERR_SET_VALUE when the
// engine stays busy (nothing written) or a write failed. SPI_SetDAC8568 waits on bit 1 and
// starts the first DAC; the strain-gauge variants wait on bit 4 and start the voltage (1) or
// current (2) excitation DAC.
int32_t SPI_SetDAC8568(int nBoardNo, int nChannelNo, int DacVal);
int32_t SPI_SetDAC8568_STG_V(int nBoardNo, int nChannelNo, int DacVal);
int32_t SPI_SetDAC8568_STG_I(int nBoardNo, int nChannelNo, int DacVal);
