#pragma once

// Bytes reserved from the system's address space and committed as they are written: a page
// costs memory once something is written into it, and a page never written reads as zeros. For
// a buffer that must be as large as the most that may be written into it when most uses write
// little (the largest text a call may answer, a simulated board's whole output area). Shared
// bytes are seen by the child processes forked while they are held as by this one, so that a
// child hands its results back in them (limited_child.h).

#include <cstddef>
#include <cstdint>

namespace uni {

enum class ReservedSharing { ownProcess, withChildren };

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

} // namespace uni
