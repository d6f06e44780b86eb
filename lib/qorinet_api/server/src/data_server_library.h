#pragma once

// The library calls of the data path, through the bound entry points. An entry point that is
// not bound answers kNoLibrary, so a server without the library streams nothing.

#include "qorinet_api/server/src/hxcor_entry_points.h"

#include <cstdint>
#include <string>

namespace qorinet_api::datalib {

// Integer commands of the data path.
inline constexpr int kOpenBoard = 1;
inline constexpr int kBufferEndPointer = 33;
inline constexpr int kBufferAvailNoSample = 37;
inline constexpr int kBufferActSamplePos = 38;
inline constexpr int kBufferFreeNoSample = 39;
inline constexpr int kBufferTotalMemSize = 40;
inline constexpr int kBufferOneScanSize = 42;
inline constexpr int kBufferWaitAvailNoSample = 49;
inline constexpr int kAcqState = 50;
inline constexpr int kUpdateParamAcqBuffer = 66;
inline constexpr int kBufferBlockSize = 258;
inline constexpr int kBufferBlockCount = 263;
inline constexpr int kBoardActSampleCount = 769;
inline constexpr int kBoardAdcDelay = 770;
inline constexpr int kBuffer0BlockSize = 1536;
inline constexpr int kBuffer0BlockCount = 1537;

// Result codes of the library that the data path acts on.
inline constexpr int kErrBufferInvalidBlockCount = 0x0701;
inline constexpr int kErrBufferOverwrite = 0x0702;
inline constexpr int kErrBufferNoSpaceLeft = 0x0709;
inline constexpr int kErrStatusOverwrite = 0x0903;
inline constexpr int kErrorDmaNotAssigned = 100301;
inline constexpr int kErrOperationModeNotValid = 190612;
inline constexpr int kNoLibrary = -1;

// Whether a read lost data to a full ring: the buffer commands answer ERR_BUFFER_OVERWRITE, the
// CAN and UART reads ERR_STATUS_OVERWRITE for the driver's overwritten ring.
inline bool isOverwrite(int result)
{
    return result == kErrBufferOverwrite || result == kErrStatusOverwrite;
}

inline int getI32(int board, int command, int& value)
{
    const auto call = hxcorEntryPoints.KaLoGetParam_i32;
    return call ? call(board, command, &value) : kNoLibrary;
}

inline int setI32(int board, int command, int value)
{
    const auto call = hxcorEntryPoints.KaLoSetParam_i32;
    return call ? call(board, command, value) : kNoLibrary;
}

inline int getI64(int board, int command, int64_t& value)
{
    const auto call = hxcorEntryPoints.KaLoGetParam_i64;
    return call ? call(board, command, &value) : kNoLibrary;
}

// The text of a structure item; false when its length or its text cannot be read.
bool getStructText(const std::string& target, const std::string& item, std::string& text);

// "ERR_NONE (0)" style name of a result.
std::string errorName(int result);
// The name without the number: "ERR_NONE".
std::string errorConstant(int result);

} // namespace qorinet_api::datalib
