#pragma once

#include "qorin_api/log/api_trace.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <cstdint>

// One log line with the API text of `code` in the enclosing routine's trace scope: an error
// when positive, a warning when negative.
#define QN_DMA_LOG_RESULT(code)                                                                           \
    do {                                                                                                  \
        const int loggedCode = (code);                                                                    \
        if (loggedCode > 0)                                                                               \
            QORIN_LOG_ERROR("{}", LookupErrorConstantText(loggedCode));                                   \
        else if (loggedCode < 0)                                                                          \
            QORIN_LOG_WARNING("{}", LookupErrorConstantText(loggedCode));                                 \
    } while (false)

// Steps both families' DMA set-up share.
namespace dma_setup {

inline constexpr int kBufferSelects = 2;

// Closes the board's open buffers before a new set-up and clears their flags; 773, with the
// refused buffer's flag still set, when the driver refuses a close, else 0.
int closeOpenBuffers(int nBoardNo);
// Opens and starts the DMA of buffer n when it has memory, then sets its open flag; 1024 or
// 1025 when the driver refuses.
int startBuffer(int nBoardNo, int n);
// scan size x block size x block count, in 64 bits.
uint64_t totalBytes(uint32_t scanSize, uint32_t blockSize, uint32_t blockCount);

} // namespace dma_setup
