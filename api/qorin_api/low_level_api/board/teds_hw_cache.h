#pragma once

// The TEDS data objects last read from the chips of one analog-input channel's 1-Wire line, by
// ROM code, each with the read options it was read with. Entries share their objects with the
// callers. No lock: one channel's TEDS operations run one at a time.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace teds {

class IfTEDSData;

class TEDSHWCache {
public:
    using ROMCode = std::vector<uint8_t>;

    void clear() { entries_.clear(); }
    // A chip read with other options counts as not cached.
    bool contains(int options, const ROMCode& code) const
    {
        const auto found = entries_.find(code);
        return found != entries_.end() && found->second.options == options;
    }
    std::shared_ptr<IfTEDSData> get(const ROMCode& code, int options) const
    {
        return contains(options, code) ? entries_.find(code)->second.data : nullptr;
    }
    void put(int options, const ROMCode& code, std::shared_ptr<IfTEDSData> data)
    {
        entries_[code] = Entry {std::move(data), options};
    }
    // Forgets the chips no longer on the line.
    void retainOnly(const std::vector<ROMCode>& codes)
    {
        std::map<ROMCode, Entry, CodeOrder> kept;
        for (const ROMCode& code : codes)
            if (const auto found = entries_.find(code); found != entries_.end())
                kept.insert(*found);
        entries_.swap(kept);
    }
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::shared_ptr<IfTEDSData> data;
        int options = 0;
    };
    // Byte by byte as unsigned values, a prefix first. Spelt out: GCC 12 misreads the bound of
    // the memcmp that std::vector's own ordering becomes in optimised builds.
    struct CodeOrder {
        bool operator()(const ROMCode& a, const ROMCode& b) const
        {
            const std::size_t common = a.size() < b.size() ? a.size() : b.size();
            for (std::size_t n = 0; n < common; ++n)
                if (a[n] != b[n])
                    return a[n] < b[n];
            return a.size() < b.size();
        }
    };
    std::map<ROMCode, Entry, CodeOrder> entries_;
};

} // namespace teds
