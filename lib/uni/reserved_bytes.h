#pragma once

// Bytes reserved from the system's address space and committed as they are written: a page
// costs memory once something is written into it, and a page never written reads as zeros. For
// a buffer that must be as large as the most that may be written into it when most uses write
// little (the largest text a call may answer, a simulated board's whole output area), and for
// one that the child processes this one forks must not copy. Shared bytes are seen by those
// children as by this one, so that a child hands its results back in them (limited_child.h).

#include <cstddef>
#include <cstdint>

namespace uni {

// ownProcess: a child forked while the bytes are held gets a copy of them, made as either side
// writes. withChildren: the child sees the very bytes. notInChildren: a child has no such
// bytes, for the large buffers no child uses and this process keeps writing (a reply room, a
// board's DMA memory and the rings over it, queued packets): a fork copies nothing of them, not
// even their page tables, and this process's writes after it take no copy-on-write fault.
enum class ReservedSharing { ownProcess, withChildren, notInChildren };

class ReservedBytes {
public:
    ReservedBytes() = default;
    // Throws std::bad_alloc when the system refuses the address space.
    explicit ReservedBytes(size_t size, ReservedSharing sharing = ReservedSharing::ownProcess);
    ~ReservedBytes();
    ReservedBytes(ReservedBytes&& other) noexcept;
    ReservedBytes& operator=(ReservedBytes&& other) noexcept;
    ReservedBytes(const ReservedBytes&) = delete;
    ReservedBytes& operator=(const ReservedBytes&) = delete;

    uint8_t* data() { return bytes_; }
    size_t size() const { return size_; }
    bool empty() const { return bytes_ == nullptr; }
    // Gives the bytes back: empty afterwards.
    void release();

private:
    uint8_t* bytes_ = nullptr;
    size_t size_ = 0;
};

// A mapping of this process's own, from its start (as mmap answered it), left out of the
// children forked from now on as ReservedSharing::notInChildren bytes are: false where the
// system refuses.
bool keepOutOfChildren(void* mapping, size_t size);

} // namespace uni
