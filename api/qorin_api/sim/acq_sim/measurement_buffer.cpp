/*
 * Manages a byte ring of scans grouped into blocks, with one write and one read position. Its
 * memory is either allocated here or laid over a caller's bytes, and mode_ records which, so that
 * only owned memory is freed and neither kind silently replaces the other. Data goes through
 * cursors that wrap at the end, while the positions move only when advanceWrite or advanceRead is
 * called. The fill counts follow from the distance between the positions, with lastWrite_ settling
 * the case where they meet.
 */
#include "qorin_api/sim/acq_sim/measurement_buffer.h"

#include <algorithm>
#include <cstring>

namespace acq_sim {

namespace {
constexpr uint64_t ringSizeLimit = uint64_t {1} << 31;

// The ring's byte size, or 0 with false for a negative dimension or a ring of 2^31 bytes
// or more (the fill arithmetic works on 32-bit byte differences).
bool ringSize(int32_t scanSize, int32_t scansPerBlock, int32_t blockCount, uint64_t& size)
{
    size = 0;
    if (scanSize < 0 || scansPerBlock < 0 || blockCount < 0)
        return false;
    // Each factor is below 2^31, so this product fits in 64 bits. Checking it before multiplying
    // by the block count keeps the second product from overflowing too.
    const uint64_t product = static_cast<uint64_t>(scanSize) * static_cast<uint64_t>(scansPerBlock);
    if (product >= ringSizeLimit)
        return false;
    size = product * static_cast<uint64_t>(blockCount);
    if (size >= ringSizeLimit) {
        size = 0;
        return false;
    }
    return true;
}
} // namespace

uint32_t MeasurementBuffer::Cursor::word() const
{
    uint8_t bytes[4];
    load(bytes, sizeof bytes);
    // Built byte by byte, so the first byte in the ring is the lowest on any host.
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// Copies between the ring and outside memory, wrapping at the end; the cursor itself does not
// move. Without memory, a read delivers zeros and a write is dropped.
void MeasurementBuffer::Cursor::transfer(uint8_t* outside, size_t bytes, bool intoRing) const
{
    if (address_ == nullptr || buffer_->sizeBytes() == 0) {
        if (!intoRing)
            std::memset(outside, 0, bytes);
        return;
    }
    // Up to the end in one copy, the rest byte by byte from the start on.
    const auto first = static_cast<size_t>(std::min<uint64_t>(bytes, static_cast<uint64_t>(buffer_->end() - address_)));
    if (intoRing)
        std::memcpy(address_, outside, first);
    else
        std::memcpy(outside, address_, first);
    // Each remaining byte is placed by a fresh cursor advanced by i, so the wrapping is left to
    // advance. Four bytes from byte 4 of a 6-byte ring copy two at once, then use bytes 0 and 1.
    for (size_t i = first; i < bytes; ++i) {
        Cursor at = *this;
        at.advance(i);
        if (intoRing)
            *at.address_ = outside[i];
        else
            outside[i] = *at.address_;
    }
}

MeasurementBuffer::MeasurementBuffer(int32_t scanSize, int32_t scansPerBlock, int32_t blockCount)
{
    allocate(scanSize, scansPerBlock, blockCount);
}

MeasurementBuffer::MeasurementBuffer(int32_t scanSize, int32_t scansPerBlock, int32_t blockCount, uint8_t* memory)
{
    attach(scanSize, scansPerBlock, blockCount, memory);
}

MeasurementBuffer::~MeasurementBuffer()
{
    if (mode_ == OwnedMemory)
        delete[] start_;
}

// Returns to the state without memory, after which both attach and allocate are accepted again.
// Memory that was attached is left to its owner.
void MeasurementBuffer::init()
{
    if (mode_ == OwnedMemory)
        delete[] start_;
    mode_ = NoMemory;
    start_ = end_ = nullptr;
    write_.setAddress(nullptr);
    read_.setAddress(nullptr);
    scanSize_ = scansPerBlock_ = blockCount_ = sizeBytes_ = 0;
    lastWrite_ = false;
}

void MeasurementBuffer::setDimensions(int32_t scanSize, int32_t scansPerBlock, int32_t blockCount)
{
    // Widened with its sign, so a negative size becomes a huge unsigned one; ringSize judges the
    // original signed arguments instead.
    scanSize_ = static_cast<uint64_t>(static_cast<int64_t>(scanSize));
    scansPerBlock_ = static_cast<uint64_t>(static_cast<int64_t>(scansPerBlock));
    blockCount_ = static_cast<uint64_t>(static_cast<int64_t>(blockCount));
}

bool MeasurementBuffer::layOver(int32_t scanSize, int32_t scansPerBlock, int32_t blockCount, uint8_t* memory,
                                uint64_t limit, bool memoryNeeded)
{
    // Owned memory must be given up through init first, or its address would be lost here.
    if (mode_ == OwnedMemory)
        return false;
    mode_ = ExternalMemory;
    setDimensions(scanSize, scansPerBlock, blockCount);
    lastWrite_ = false;
    uint64_t size = 0;
    if (!ringSize(scanSize, scansPerBlock, blockCount, size) || size > limit) {
        // Mode and dimensions are already recorded at this point; a byte size of 0 makes cursor
        // transfers do nothing.
        sizeBytes_ = 0;
        return false;
    }
    sizeBytes_ = size;
    start_ = memory;
    if (memoryNeeded && memory == nullptr)
        return false;
    end_ = memory == nullptr ? nullptr : memory + size;
    write_.setAddress(memory);
    read_.setAddress(memory);
    return true;
}

bool MeasurementBuffer::attach(int32_t scanSize, int32_t scansPerBlock, int32_t blockCount, uint8_t* memory)
{
    uint64_t size = 0;
    // Only the size matters here, as layOver repeats the check. A ring of zero bytes may be
    // attached without memory, any other needs an address.
    ringSize(scanSize, scansPerBlock, blockCount, size);
    return layOver(scanSize, scansPerBlock, blockCount, memory, ringSizeLimit, size != 0);
}

bool MeasurementBuffer::attachWithCapacity(int32_t scanSize, int32_t scansPerBlock, int32_t blockCount,
                                           uint8_t* memory, uint64_t capacity)
{
    // The ring may be smaller than the capacity but not larger: 4 * 10 * 3 = 120 bytes are refused
    // for a capacity of 100.
    return layOver(scanSize, scansPerBlock, blockCount, memory, capacity, capacity != 0);
}

bool MeasurementBuffer::allocate(int32_t scanSize, int32_t scansPerBlock, int32_t blockCount)
{
    if (mode_ == ExternalMemory)
        return false;
    setDimensions(scanSize, scansPerBlock, blockCount);
    mode_ = OwnedMemory;
    uint64_t size = 0;
    if (!ringSize(scanSize, scansPerBlock, blockCount, size) || size == 0) {
        sizeBytes_ = 0;
        return false;
    }
    delete[] start_;
    // The empty brackets set every byte to zero.
    start_ = new uint8_t[size]();
    sizeBytes_ = size;
    end_ = start_ + size;
    write_.setAddress(start_);
    read_.setAddress(start_);
    return true;
}

// Frees owned memory but keeps the mode, so allocate can follow directly while attach is still
// refused until init. For attached memory it does nothing and answers true.
bool MeasurementBuffer::release()
{
    if (mode_ != OwnedMemory)
        return true;
    delete[] start_;
    start_ = end_ = nullptr;
    write_.setAddress(nullptr);
    read_.setAddress(nullptr);
    scanSize_ = scansPerBlock_ = blockCount_ = sizeBytes_ = 0;
    return true;
}

bool MeasurementBuffer::rewind()
{
    if (!hasMemory())
        return false;
    zero();
    write_.setAddress(start_);
    read_.setAddress(start_);
    return true;
}

void MeasurementBuffer::zero()
{
    if (hasMemory())
        std::memset(start_, 0, sizeBytes_);
}

// Publishes scans that were already stored. Nothing is compared with the unread data, so the
// caller has to stay within freeScans().
void MeasurementBuffer::advanceWrite(uint64_t scans)
{
    write_.advance(scans * scanSize_);
    lastWrite_ = true;
}

void MeasurementBuffer::advanceRead(uint64_t scans)
{
    const auto signedScanSize = static_cast<int64_t>(static_cast<int32_t>(scanSize_));
    read_.advance(scans * static_cast<uint64_t>(signedScanSize));
    // If the reader has now caught up with the writer, this marks the ring as empty rather than
    // full.
    lastWrite_ = false;
}

uint32_t MeasurementBuffer::filledBytes() const
{
    const uint8_t* w = write_.address();
    const uint8_t* r = read_.address();
    // Equal positions mean either full or empty, and the last move decides: a write filled the
    // ring, a read emptied it.
    if (w == r)
        return lastWrite_ ? static_cast<uint32_t>(sizeBytes_) : 0;
    if (r < w)
        return static_cast<uint32_t>(w - r);
    // The data wraps here. With 6 bytes, the reader at 4 and the writer at 2, 6 - 2 = 4 bytes are
    // filled.
    return static_cast<uint32_t>(sizeBytes_ - static_cast<uint64_t>(r - w));
}

uint32_t MeasurementBuffer::filledScans() const
{
    return scanSize_ == 0 ? 0 : static_cast<uint32_t>(filledBytes() / scanSize_);
}

uint32_t MeasurementBuffer::freeScans() const
{
    if (scanSize_ == 0)
        return 0;
    return static_cast<uint32_t>(sizeBytes_ / scanSize_ - filledBytes() / scanSize_);
}

uint32_t MeasurementBuffer::filledBlocks() const
{
    const uint32_t filled = filledBytes();
    if (scanSize_ == 0 || scansPerBlock_ == 0 || filled == 0)
        return 0;
    return static_cast<uint32_t>(filled / scanSize_ / scansPerBlock_);
}

uint32_t MeasurementBuffer::freeBlocks() const
{
    // filledBlocks() rounds down, so a block that is only partly written still counts as free:
    // with 4 blocks of 10 scans and 25 scans filled, the answer is 2.
    return static_cast<uint32_t>(blockCount_) - filledBlocks();
}

uint32_t MeasurementBuffer::blocksToEnd() const
{
    if (blockBytes() == 0)
        return 0;
    // Whole blocks that fit from the write position on before it wraps.
    return static_cast<uint32_t>(static_cast<uint64_t>(end_ - write_.address()) / blockBytes());
}

uint32_t MeasurementBuffer::readBlockIndex() const
{
    if (blockBytes() == 0)
        return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(read_.address() - start_) / blockBytes());
}

uint32_t MeasurementBuffer::scansToEndFromWrite() const
{
    return scanSize_ == 0 ? 0 : static_cast<uint32_t>(static_cast<uint64_t>(end_ - write_.address()) / scanSize_);
}

uint32_t MeasurementBuffer::scansToEndFromRead() const
{
    return scanSize_ == 0 ? 0 : static_cast<uint32_t>(static_cast<uint64_t>(end_ - read_.address()) / scanSize_);
}

// Copies as many unread scans as the target has room for and returns that number. Both cursors are
// copies, so neither ring's position changes; the caller advances them afterwards. Rings with
// different scan sizes copy nothing.
uint32_t MeasurementBuffer::copyTo(MeasurementBuffer& target) const
{
    if (scanSize_ == 0 || scanSize_ != target.scanSize_)
        return 0;
    const uint32_t count = std::min(filledScans(), target.freeScans());
    Cursor from = read_;
    Cursor to = target.write_;
    uint32_t remaining = count;
    while (remaining > 0) {
        const auto toEndOfTarget = static_cast<uint32_t>(static_cast<uint64_t>(target.end_ - to.address()) / scanSize_);
        const auto toEndOfThis = static_cast<uint32_t>(static_cast<uint64_t>(end_ - from.address()) / scanSize_);
        // Each piece stops at whichever end comes first. For 5 scans with 3 left to the target's
        // end and 4 to this ring's, the pieces are 3, 1 and 1.
        const uint32_t chunk = std::min({remaining, toEndOfTarget, toEndOfThis});
        // Without this exit, a position less than one scan from the end would keep the loop
        // running forever.
        if (chunk == 0)
            break;
        const uint64_t bytes = chunk * scanSize_;
        // memmove allows for two rings laid over overlapping memory.
        std::memmove(to.address(), from.address(), bytes);
        from.advance(bytes);
        to.advance(bytes);
        remaining -= chunk;
    }
    return count;
}

} // namespace acq_sim
