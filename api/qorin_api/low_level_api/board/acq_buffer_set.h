#pragma once

#include "qorin_api/low_level_api/buffers/acq_buffer.h"
#include "uni/atomic_value.h"

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

// A board's host-side images of its DMA buffers, indexed by buffer select (0 or 1), and the
// enable flag of each select. Used under the API mutex; the buffer commands that take none
// read the enable flags while an update under it sets them.
class AcqBufferSet {
public:
    std::vector<std::shared_ptr<IfAcqBuffer>>& buffers() { return buffers_; }
    size_t size() const { return buffers_.size(); }
    // std::out_of_range for an index past the buffers.
    const std::shared_ptr<IfAcqBuffer>& at(size_t index) const { return buffers_.at(index); }
    void append(std::shared_ptr<IfAcqBuffer> buffer) { buffers_.push_back(std::move(buffer)); }

    // std::out_of_range for a select other than 0 or 1.
    bool isEnabled(int select) const { return enabled_.at(static_cast<size_t>(select)).load(); }
    void setEnabled(int select, bool enabled) { enabled_.at(static_cast<size_t>(select)) = enabled; }

    // Whether select's stream can be used: enabled, and its buffer (which must exist) has
    // host memory. A disabled select is never looked up.
    bool applyChannel(int select) const;
    // Every buffer without memory, size or geometry; the buffers stay.
    void resetAll();
    // No buffers, both flags clear.
    void clear();

private:
    std::vector<std::shared_ptr<IfAcqBuffer>> buffers_;
    std::array<uni::AtomicValue<bool>, 2> enabled_ {};
};
