#pragma once

#include <cstdint>
#include <string>

// Line-level reads of a board's DMA UART for a GPS receiver. Both take dmaUartMutex for their
// whole run: never call them while holding it. The monotonic clock is the library's
// millisecond clock (uni::steadyMs), which tests replace.

// Discards what waits in the UART ring: reads 4096 bytes at a time while whole blocks come and
// the time-out has not passed. 0, or the first failing read's result.
int swFlushUART(int boardno, int chn_no, uint32_t to_ms);
// Reads one line up to and including its carriage return. 0, the failing read's result (sLine
// keeps what came), or ERR_INTERNAL_ERROR when the clock is at or past the time-out at the end.
int readUARTLine(int nBoardNo, int channel, uint32_t to_ms, std::string& sLine);
