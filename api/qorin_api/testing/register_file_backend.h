#pragma once

#include "qorin_api/testing/recording_device_backend.h"

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace qn_testing {

// A device backend whose registers (by BAR and offset, shared by all handles) hold what was written (or preset) and read back 0 until
// then; it keeps every register write in order. Writes to a register marked failing answer
// 0 instead of 512 and change nothing; so do reads of a register marked unreadable.
class RegisterFileBackend : public RecordingDeviceBackend {
public:
    struct Write {
        const void* handle;
        uint32_t bar;
        uint32_t offset;
        uint32_t value;
        bool operator==(const Write&) const = default;
    };

    using RecordingDeviceBackend::RecordingDeviceBackend;

    void preset(uint32_t bar, uint32_t offset, uint32_t value) { registers_[{bar, offset}] = value; }
    uint32_t value(uint32_t bar, uint32_t offset) const
    {
        const auto it = registers_.find({bar, offset});
        return it != registers_.end() ? it->second : 0;
    }
    void failWrites(uint32_t bar, uint32_t offset) { failing_.insert({bar, offset}); }
    void allowWrites(uint32_t bar, uint32_t offset) { failing_.erase({bar, offset}); }
    // Reads of that register answer 0 instead of 512.
    void failReads(uint32_t bar, uint32_t offset) { failingReads_.insert({bar, offset}); }
    const std::vector<Write>& writes() const { return writes_; }
    // The values written to one register, in order.
    std::vector<uint32_t> writesTo(uint32_t bar, uint32_t offset) const
    {
        std::vector<uint32_t> values;
        for (const Write& w : writes_)
            if (w.bar == bar && w.offset == offset)
                values.push_back(w.value);
        return values;
    }
    const std::vector<std::pair<uint32_t, uint32_t>>& reads() const { return reads_; }
    void clearLog()
    {
        writes_.clear();
        reads_.clear();
    }

    uint32_t registerRead(void*, uint32_t bar, uint32_t offset, uint32_t* data) override
    {
        reads_.emplace_back(bar, offset);
        if (failingReads_.count({bar, offset}) != 0)
            return 0;
        *data = value(bar, offset);
        return 512;
    }
    uint32_t registerWrite(void* handle, uint32_t bar, uint32_t offset, uint32_t data) override
    {
        if (failing_.count({bar, offset}) != 0)
            return 0;
        writes_.push_back({handle, bar, offset, data});
        registers_[{bar, offset}] = data;
        return 512;
    }

private:
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> registers_;
    std::set<std::pair<uint32_t, uint32_t>> failing_;
    std::set<std::pair<uint32_t, uint32_t>> failingReads_;
    std::vector<Write> writes_;
    std::vector<std::pair<uint32_t, uint32_t>> reads_;
};

} // namespace qn_testing
