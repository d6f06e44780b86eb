#pragma once

#include "qorin_api/model/result_codes/api_error_code.h"
#include "uni/api_support/buffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// The byte store that holds a board's EEPROM image. Every backend refuses, with false and
// without touching anything, a range that does not fit its size or a buffer shorter than the
// length.
class IfE2PromAccess {
public:
    virtual ~IfE2PromAccess() = default;
    // Binds the backend to a board; backends that need none of the values ignore them.
    virtual bool init(unsigned boardNo, uint8_t deviceAddress, uint32_t channel, uint32_t size) = 0;
    // length bytes at offset into the buffer's start; the count moved goes to *transferred.
    virtual bool read(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length,
                      size_t* transferred) = 0;
    virtual bool write(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length,
                       size_t* transferred) = 0;
    // Whether size() is meaningful.
    virtual bool isValid() = 0;
    virtual size_t size() = 0;
    // Failed attempts of the last transfer.
    virtual int retryCount() = 0;
    // True when the whole store is now zero. kind: 1 base-board, 2 connector-board EEPROM.
    virtual bool erase(int kind) = 0;
};

// Whether a transfer of length bytes at offset stays inside a store of that capacity and
// fits the buffer.
inline bool isE2PromRangeAllowed(const std::shared_ptr<uni::Buffer>& buffer, size_t offset, size_t length,
                                 size_t capacity)
{
    return buffer && buffer->size() >= length && offset <= capacity && length <= capacity - offset;
}

// Erases a store by writing zeros over all of it.
inline bool writeZerosOver(IfE2PromAccess& access)
{
    const size_t size = access.size();
    auto zeros = std::make_shared<uni::ManagedBuffer>();
    if (zeros->allocate(size) != size)
        return false;
    size_t written = 0;
    return access.write(zeros, 0, size, &written) && written == size;
}

// The result code of an erase for callers that answer one.
inline ApiErrorCode eraseResultCode(bool erased)
{
    return erased ? ERR_NONE : ERROR_EEPROM_ERASE_FAILED;
}
