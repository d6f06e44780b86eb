#pragma once

// Reading back the limit monitor of a channel: the two limit registers of one input, or one
// conversion of it, byte by byte on the board's I2C master. ePolarity 1 reads the positive
// input, any other value the negative one; the converter inputs are those the limits were
// written to (`limitMonitorInputs`).
//
// Board outside 0..128: ERR_BOARD_NOT_FOUND. A failed bus selection: 12121212, nothing sent.
// Channel outside 0..7: ERR_INTERNAL_ERROR after the selection. Otherwise every transfer is
// made, each failure logged; the last positive transfer code (or 0) is answered and the
// outputs get what was read (0 where nothing was). The bus selection is not restored.

int ReadLimitMonitorLimit(int nBoardNo, int nChannelNo, int ePolarity, int* LimLow, int* LimHigh);
int ReadLimitMonitorADC(int nBoardNo, int nChannelNo, int ePolarity, int* RawADC);
