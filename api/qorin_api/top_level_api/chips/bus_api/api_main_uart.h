#pragma once

#include "qorin_api/api/hxcor_api.h"

// The DMA UART functions of the parameter core: each checks the board, takes the board's UART
// backend and turns its device statuses into result codes. They take no lock: the exports hold
// dmaUartMutex, and the direct callers take it through qorin::UartLock. A board without a UART
// backend answers ERR_FUNCTION_NOT_VALID_FOR_BOARD (the select: 0). Every function throws
// "Singleton not instantiated" without the board manager.

// 0, or ERR_BOARD_NOT_FOUND, ERR_INVALID_BOARD_NO, ERR_BOARD_NOT_OPEN.
int CheckBoardUart(int nBoardNo);

int InternalOpenDmaUart(int nBoardNo);
int InternalCloseDmaUart(int nBoardNo);
// channel -1: the whole UART.
int InternalStartDmaUart(int nBoardNo, int nChannelNo);
int InternalStopDmaUart(int nBoardNo, int nChannelNo);
// A null out-value answers ERR_PARAM_INVALID.
int InternalIsOpenDmaUart(int nBoardNo, bool* pIsOpen);
int InternalIsStartedDmaUart(int nBoardNo, bool* pIsStarted);
// Hands out the address of the first waiting 8-byte item in the board's UART DMA buffer
// (null when none waits) and the number of contiguous waiting items (pCount may be null). The
// items stay in the buffer, and its memory stays, until InternalFreeDmaUartRawFrame releases
// them; a null pItems answers ERR_PARAM_INVALID.
int InternalReadDmaUartRawFrame(int nBoardNo, void** pItems, int* pCount);
int InternalFreeDmaUartRawFrame(int nBoardNo, int nCount);
// Sends byte 0 of each 24-byte record; *pSent receives the number sent. A null pSent, or null
// records with a count above 0, answer ERR_PARAM_INVALID.
int InternalWriteDmaUart(int nBoardNo, int nChannelNo, PBOARD_UART_FRAME pRecords, int nCount, int* pSent);
int InternalSelectDmaUartBackend(int nBoardNo);

// Copies up to nMaxCount waiting items into 24-byte records (byte 0 the data byte, bytes 16-23
// the item's two words) and releases them; *pCount (may be null) is 0 on failure.
int ReadDmaUartData(int nBoardNo, PBOARD_UART_FRAME pRecords, int nMaxCount, int* pCount);
