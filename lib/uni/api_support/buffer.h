#pragma once

#include <cstdint>

namespace uni {

// A block of bytes with a known size.
class Buffer {
public:
    virtual ~Buffer() = default;

    virtual uint64_t size() const = 0;
    virtual uint8_t* data() = 0;
    virtual const uint8_t* data() const = 0;

    virtual uint8_t* bytes() { return data(); }
    virtual const uint8_t* bytes() const { return data(); }
    virtual void* get() { return data(); }
    virtual const void* get() const { return data(); }

    // Throw std::out_of_range "index out of range" for index >= size.
    virtual uint8_t& at(uint64_t index);
    virtual const uint8_t& at(uint64_t index) const;
    virtual uint8_t* ptrAt(uint64_t index);
    virtual const uint8_t* ptrAt(uint64_t index) const;

    virtual void zero();

protected:
    Buffer() = default;
    Buffer(const Buffer&) = default;
    Buffer& operator=(const Buffer&) = default;
};

// Owns its block. Not copyable: buffers travel by reference or in shared pointers.
class ManagedBuffer final : public Buffer {
public:
    ManagedBuffer() = default;
    ~ManagedBuffer() override;
    ManagedBuffer(const ManagedBuffer&) = delete;
    ManagedBuffer& operator=(const ManagedBuffer&) = delete;

    // Only when no block is held: a zeroed block of count bytes, returning count. 0 when a
    // block is already held (release it first) or the allocation failed. A block of 0 bytes
    // counts as held.
    uint64_t allocate(uint64_t count);
    void release();

    uint64_t size() const override { return size_; }
    uint8_t* data() override { return block_; }
    const uint8_t* data() const override { return block_; }

private:
    uint8_t* block_ = nullptr;
    uint64_t size_ = 0;
};

// Describes memory that belongs to someone else, who keeps it alive while the buffer is used.
class UnmanagedBuffer final : public Buffer {
public:
    UnmanagedBuffer() = default;
    UnmanagedBuffer(void* block, uint64_t size);
    UnmanagedBuffer(const UnmanagedBuffer&) = default;
    UnmanagedBuffer& operator=(const UnmanagedBuffer&) = default;

    uint64_t size() const override { return size_; }
    uint8_t* data() override { return block_; }
    const uint8_t* data() const override { return block_; }

private:
    uint8_t* block_ = nullptr;
    uint64_t size_ = 0;
};

} // namespace uni
