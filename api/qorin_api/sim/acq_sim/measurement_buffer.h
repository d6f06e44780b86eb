#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace acq_sim {

// Ring of blocks of scans over a stretch of memory, usually borrowed from a registered DMA
// buffer, with a write and a read position. Not locked: the simulator moves the positions
// from the thread of the device call. Rings stay below 2^31 bytes.
class MeasurementBuffer {
public:
    enum Mode : uint32_t { NoMemory = 0, OwnedMemory = 1, ExternalMemory = 2 };

    // A position inside the ring; copies are independent positions over the same memory.
    class Cursor {
    public:
        Cursor(const MeasurementBuffer* buffer, uint8_t* address) : buffer_(buffer), address_(address) {}
        static Cursor atStart(const MeasurementBuffer& buffer) { return {&buffer, buffer.data()}; }
        static Cursor atEnd(const MeasurementBuffer& buffer) { return {&buffer, buffer.end()}; }
        uint8_t* address() const { return address_; }
        void setAddress(uint8_t* address) { address_ = address; }
        // Moves n bytes on, wrapping at the end of the memory.
        void advance(uint64_t bytes)
        {
            const uint64_t size = buffer_->sizeBytes();
            if (size == 0 || address_ == nullptr)
                return;
            uint64_t offset = static_cast<uint64_t>(address_ - buffer_->data()) + bytes;
            // Steps of up to a ring's size wrap with one subtraction; only longer ones divide.
            if (offset >= size)
                offset = offset - size < size ? offset - size : offset % size;
            address_ = buffer_->data() + offset;
        }
        // Moves one scan on without wrapping.
        void stepScan() { address_ += buffer_->scanSize(); }
        // The little-endian 32-bit word here (continuing at the start past the end).
        uint32_t word() const;
        // Copies bytes to or from the ring at this position; bytes past the end of the memory
        // continue at its start, so a sample never lands outside the ring.
        void load(void* out, size_t bytes) const
        {
            if (fitsBeforeEnd(bytes))
                std::memcpy(out, address_, bytes);
            else
                transfer(static_cast<uint8_t*>(out), bytes, false);
        }
        void store(const void* in, size_t bytes) const
        {
            if (fitsBeforeEnd(bytes))
                std::memcpy(address_, in, bytes);
            else
                transfer(const_cast<uint8_t*>(static_cast<const uint8_t*>(in)), bytes, true);
        }
        bool operator==(const Cursor& other) const { return address_ == other.address_; }

    private:
        bool fitsBeforeEnd(size_t bytes) const
        {
            return address_ != nullptr && bytes <= static_cast<size_t>(buffer_->end() - address_);
        }
        void transfer(uint8_t* outside, size_t bytes, bool intoRing) const;

        const MeasurementBuffer* buffer_;
        uint8_t* address_;
    };

    MeasurementBuffer() = default;
    // A new buffer over owned memory (as allocate) or over external memory (as attach).
    MeasurementBuffer(int32_t scanSize, int32_t scansPerBlock, int32_t blockCount);
    MeasurementBuffer(int32_t scanSize, int32_t scansPerBlock, int32_t blockCount, uint8_t* memory);
    ~MeasurementBuffer();
    MeasurementBuffer(const MeasurementBuffer&) = delete;
    MeasurementBuffer& operator=(const MeasurementBuffer&) = delete;

    // Back to the state of a new buffer; owned memory is freed first.
    void init();
    // Lays the ring over external memory; refused while the buffer owns memory, and for a
    // negative dimension or a size of 2^31 bytes or more (then size 0). A size of 0 needs no
    // memory; any other size does.
    bool attach(int32_t scanSize, int32_t scansPerBlock, int32_t blockCount, uint8_t* memory);
    // As attach, and the size must not exceed capacity bytes.
    bool attachWithCapacity(int32_t scanSize, int32_t scansPerBlock, int32_t blockCount, uint8_t* memory,
                            uint64_t capacity);
    // Owned, zeroed memory; refused while the buffer holds external memory.
    bool allocate(int32_t scanSize, int32_t scansPerBlock, int32_t blockCount);
    // Frees owned memory (dimensions and size 0); external memory is left alone.
    bool release();
    // Zeroes the memory and puts both positions at its start; false without memory.
    bool rewind();
    void zero();

    uint8_t* data() const { return start_; }
    uint8_t* end() const { return end_; }
    uint64_t sizeBytes() const { return sizeBytes_; }
    uint64_t scanSize() const { return scanSize_; }
    uint64_t scansPerBlock() const { return scansPerBlock_; }
    uint64_t blockCount() const { return blockCount_; }
    Mode mode() const { return mode_; }
    bool hasMemory() const { return start_ != nullptr; }
    bool notFull() const { return !lastWrite_; }
    Cursor writeCursor() const { return write_; }
    Cursor readCursor() const { return read_; }
    void setReadAddress(uint8_t* address) { read_.setAddress(address); }

    void advanceWrite(uint64_t scans);
    void advanceRead(uint64_t scans);

    uint32_t filledBytes() const;
    uint32_t freeBytes() const { return static_cast<uint32_t>(sizeBytes_) - filledBytes(); }
    uint32_t filledScans() const;
    uint32_t freeScans() const;
    uint32_t filledBlocks() const;
    uint32_t freeBlocks() const;
    uint32_t blocksToEnd() const;
    uint32_t readBlockIndex() const;
    uint32_t scansToEndFromWrite() const;
    uint32_t scansToEndFromRead() const;

    // Copies min(filled scans, target's free scans) from the read position to the target's
    // write position, wrapping on both sides; moves no position. 0 unless both rings have the
    // same, non-zero scan size.
    uint32_t copyTo(MeasurementBuffer& target) const;

private:
    bool layOver(int32_t scanSize, int32_t scansPerBlock, int32_t blockCount, uint8_t* memory, uint64_t limit,
                 bool memoryNeeded);
    void setDimensions(int32_t scanSize, int32_t scansPerBlock, int32_t blockCount);
    uint64_t blockBytes() const { return scanSize_ * scansPerBlock_; }

    Mode mode_ = NoMemory;
    uint8_t* start_ = nullptr;
    uint8_t* end_ = nullptr;
    Cursor write_ {this, nullptr};
    Cursor read_ {this, nullptr};
    uint64_t scanSize_ = 0;
    uint64_t scansPerBlock_ = 0;
    uint64_t blockCount_ = 0;
    uint64_t sizeBytes_ = 0;
    bool lastWrite_ = false;
};

} // namespace acq_sim
