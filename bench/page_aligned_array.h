#pragma once

// Arrays on their own pages, for the copy baselines and the buffers they are compared with.
// Two blocks that malloc hands out one after the other lie 16 bytes past a multiple of 4 KiB
// apart, and a string copy between them stalls on 4 KiB aliasing at a tenth of its speed: a
// baseline on such blocks would flatter every ratio against it. Driver and DMA buffers are
// page-aligned, so the code under test may meet memory like this.

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

namespace qn_bench {

template <class T>
class PageAlignedArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    static constexpr size_t pageBytes = 4096;

    explicit PageAlignedArray(size_t count, const T& value = T {}) : count_(count)
    {
        // aligned_alloc wants a whole number of pages.
        const size_t bytes = (count * sizeof(T) + pageBytes - 1) / pageBytes * pageBytes;
        items_.reset(static_cast<T*>(std::aligned_alloc(pageBytes, bytes != 0 ? bytes : pageBytes)));
        if (!items_)
            throw std::bad_alloc();
        std::uninitialized_fill_n(items_.get(), count, value);
    }

    T* data() { return items_.get(); }
    const T* data() const { return items_.get(); }
    size_t size() const { return count_; }
    size_t sizeBytes() const { return count_ * sizeof(T); }
    T& operator[](size_t index) { return items_[index]; }
    const T& operator[](size_t index) const { return items_[index]; }

private:
    struct Free {
        void operator()(T* items) const { std::free(items); }
    };

    std::unique_ptr<T[], Free> items_;
    size_t count_;
};

} // namespace qn_bench
