#pragma once

#include <cstddef>
#include <cstdint>

namespace sim {

// Zero-filled memory that the system only backs where it is touched.
class AnonymousMemory {
public:
    AnonymousMemory() = default;
    ~AnonymousMemory();
    AnonymousMemory(const AnonymousMemory&) = delete;
    AnonymousMemory& operator=(const AnonymousMemory&) = delete;

    // Maps bytes of zero pages unless that size is mapped already (contents then stay);
    // std::bad_alloc when the system refuses.
    void resize(size_t bytes);
    uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

private:
    void unmap();

    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

} // namespace sim
