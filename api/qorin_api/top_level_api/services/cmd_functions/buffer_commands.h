#pragma once

#include <cstdint>
#include <vector>

// The commands behind the two acquisition buffers of a board (bs 0 or 1): available samples and
// free space with their waits, free and commit of samples, the 64-bit sample count, buffer
// geometry, driver positions and board memory. Every function answers an API result code.
// The available-sample, sample-count and free commands run without the API mutex; the 64-bit
// counts and the free-sample budget change atomically.

int CmdGetNumAvailableSamples(int nBoardNo, int bs, int* pVal);
// Blocks in the driver until samples are available.
int CmdWaitNumAvailableSamples(int nBoardNo, int bs, int* pVal);
int CmdGetBufferAvailFreeMem(int nBoardNo, int bs, int* pVal);
// Blocks in the driver until space is free.
int CmdGetBufferWaitAvailFreeMem(int nBoardNo, int bs, int* pVal);

// Hands nVal consumed samples back to the driver; lockHeld: the caller holds the API mutex,
// which alone lets the background free-samples handler run.
int CmdSetFreeSamples(int nBoardNo, int bs, int nVal, bool lockHeld);
int CmdSetBufferCommitSamples(int nBoardNo, int bs, int nVal);
// Releases every available scan of buffer 0 of each listed board (also none, so that the
// board's own background hook runs), checking each board as the integer dispatch does. A
// failing board is logged and folded in; the others are still drained.
int pumpOtherBoards(const std::vector<int>& vOtherBoards, bool bLocked);

// Refreshes the 64-bit sample count of buffer bs from the 32-bit hardware counter; out may be null.
int updateSampleCount(int nBoardNo, int bs, uint64_t* out);
int CmdGetBufferCurSampleCount(int nBoardNo, int bs, int* pVal);
int CmdGetBufferCurSampleCount64(int nBoardNo, int bs, uint64_t* pVal64);

int CmdGetBufferBlockSize(int nBoardNo, int bs, int* pVal);
int CmdGetBufferBlockCount(int nBoardNo, int bs, int* pVal);
int CmdGetBufferTotalMemSize(int nBoardNo, int bs, int* pVal);
int CmdGetBufferOneScanSize(int nBoardNo, int bs, int* pVal);
int CmdGetBufferOneBlockSize(int nBoardNo, int bs, int* pVal);
int CmdSetBufferBlockSize(int nBoardNo, int bs, int nVal);
int CmdSetBufferBlockCount(int nBoardNo, int bs, int nVal);
int CmdGetBufferStartPointer(int nBoardNo, int bs, int64_t* pVal);
int CmdGetBufferEndPointer(int nBoardNo, int bs, int64_t* pVal);
int CmdGetBufferActSamplePos(int nBoardNo, int bs, int64_t* pVal);
int CmdGetBufferWriteSamplePos(int nBoardNo, int bs, int64_t* pVal);

int CmdGetBoardMemSize(int nBoardNo, int bs, int* pVal);
int CmdGetFreeBoardMemSize(int nBoardNo, int bs, int* pVal);
// A buffer without a scan size gives out 0 and the not-assigned result.
int CmdGetNumSamplesInBoardMem(int nBoardNo, int bs, int* pVal);
