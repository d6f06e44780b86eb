#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

namespace xpugi::detail {

// The repeats among an element's attribute names (or namespace and local names), told of the
// later one of each. Most elements have few attributes: they are compared one by one, kept in
// place; the names of an element of more go through a set.
class RepeatFinder {
public:
    void clear()
    {
        count_ = 0;
        more_.clear();
    }
    // The attribute's place on its element beside it.
    void add(const char* name, const pugi::xml_attribute& attribute, size_t position)
    {
        if (count_ < kCompared) {
            few_[count_++] = {name, attribute, position};
            return;
        }
        if (count_++ == kCompared)
            more_.assign(few_.begin(), few_.end());
        more_.push_back({name, attribute, position});
    }

    template <class Tell>
    bool tellRepeats(Tell tell) const
    {
        if (count_ <= kCompared) {
            for (size_t i = 1; i < count_; ++i)
                for (size_t j = 0; j < i; ++j)
                    if (*few_[j].name == *few_[i].name && std::strcmp(few_[j].name, few_[i].name) == 0) {
                        if (!tell(few_[i].attribute, few_[i].position))
                            return false;
                        break;
                    }
            return true;
        }
        // Open addressing: each slot the place of a name taken plus one, beside its hash. An
        // element of very many attributes costs what it holds.
        struct Slot {
            uint32_t taken = 0;
            uint32_t hash = 0;
        };
        std::vector<Slot> slots(std::bit_ceil(more_.size() + more_.size() / 2));
        const size_t mask = slots.size() - 1;
        for (size_t i = 0; i < more_.size(); ++i) {
            const char* name = more_[i].name;
            const auto hash = static_cast<uint32_t>(std::hash<std::string_view> {}(name));
            size_t slot = hash & mask;
            while (slots[slot].taken != 0 &&
                   (slots[slot].hash != hash || std::strcmp(more_[slots[slot].taken - 1].name, name) != 0))
                slot = (slot + 1) & mask;
            if (slots[slot].taken == 0)
                slots[slot] = {static_cast<uint32_t>(i + 1), hash};
            else if (!tell(more_[i].attribute, more_[i].position))
                return false;
        }
        return true;
    }

private:
    struct Named {
        const char* name;
        pugi::xml_attribute attribute;
        size_t position;
    };
    static constexpr size_t kCompared = 16;
    std::array<Named, kCompared> few_ {};
    size_t count_ = 0;
    std::vector<Named> more_;
};

} // namespace xpugi::detail
