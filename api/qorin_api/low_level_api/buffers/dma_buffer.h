#pragma once

#include "qorin_api/low_level_api/can_records.h"
#include "uni/reserved_bytes.h"

#include <cstdint>

// The host memory of an asynchronous stream (CAN or UART frames): `blocks` blocks of `count`
// 32-bit elements, one frame record each. Its description is what devInitDma and
// devInitTxBuffer hand to the driver. Memory provided from outside is never released here.
class DmaBuffer {
public:
    DmaBuffer() = default;
    DmaBuffer(const DmaBuffer&) = delete;
    DmaBuffer& operator=(const DmaBuffer&) = delete;

    // Releases own memory and forgets external memory; geometry 0.
    void clear();
    // Takes memory that belongs to someone else.
    void useExternal(uint32_t* memory, uint32_t count, uint32_t blocks);
    bool isAllocated() const { return region_.memory != nullptr; }
    uint64_t byteSize() const;
    uint32_t* data() const { return static_cast<uint32_t*>(region_.memory); }
    // Just past the last element.
    uint32_t* end() const;
    uint32_t count() const { return region_.count; }
    uint32_t blocks() const { return region_.blocks; }
    const DmaMemoryDescription& description() const { return region_; }

    // Nothing changes for memory of the same geometry or external memory. Otherwise new
    // memory of count x blocks x 4 bytes replaces the old; the geometry is kept even when
    // the allocation failed (then isAllocated is false).
    void resize(uint32_t count, uint32_t blocks);
    // Releases own memory; external memory stays.
    void release();

private:
    DmaMemoryDescription region_;
    bool external_ = false;
    uni::ReservedBytes own_;
};
