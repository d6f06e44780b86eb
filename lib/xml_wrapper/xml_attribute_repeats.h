#pragma once

// The repeats among an element's attribute names, or among its prefixed attributes' namespaces
// and local names, in time linear in the names' bytes: a name is compared with those before it
// only while an element has few, and otherwise placed by a hash no one who chooses the names
// can steer (xml_name_hash.h), each name read once to hash it and once more for each name of
// its hash it meets.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "xml_wrapper/xml_name_hash.h"

namespace xpugi::detail {

// Told of the later one of each repeat.
class RepeatFinder {
public:
    void clear()
    {
        count_ = 0;
        more_.clear();
    }
    // The name (a local name: the end of its attribute's name) within its namespace, a number
    // the same for equal namespace names (0 for a name compared whole); the attribute's place on
    // its element beside it.
    void add(const char* name, const pugi::xml_attribute& attribute, size_t position, uint32_t space = 0)
    {
        if (count_ < kCompared) {
            few_[count_++] = {name, space, attribute, position};
            return;
        }
        if (count_++ == kCompared)
            more_.assign(few_.begin(), few_.end());
        more_.push_back({name, space, attribute, position});
    }

    template <class Tell>
    bool tellRepeats(Tell tell) const
    {
        if (count_ <= kCompared) {
            for (size_t i = 1; i < count_; ++i)
                for (size_t j = 0; j < i; ++j)
                    if (few_[j].sameAs(few_[i])) {
                        if (!tell(few_[i].attribute, few_[i].position))
                            return false;
                        break;
                    }
            return true;
        }
        // Open addressing: each slot the place of a name taken plus one, beside its hash.
        struct Slot {
            uint32_t taken = 0;
            uint32_t hash = 0;
        };
        std::vector<Slot> slots(std::bit_ceil(more_.size() + more_.size() / 2));
        const size_t mask = slots.size() - 1;
        for (size_t i = 0; i < more_.size(); ++i) {
            const Named& named = more_[i];
            const uint64_t wide = nameHash(named.name, named.space);
            const auto hash = static_cast<uint32_t>(wide >> 32U);
            size_t slot = wide & mask;
            while (slots[slot].taken != 0 &&
                   (slots[slot].hash != hash || !more_[slots[slot].taken - 1].sameAs(named)))
                slot = (slot + 1) & mask;
            if (slots[slot].taken == 0)
                slots[slot] = {static_cast<uint32_t>(i + 1), hash};
            else if (!tell(named.attribute, named.position))
                return false;
        }
        return true;
    }

private:
    struct Named {
        const char* name;
        uint32_t space;
        pugi::xml_attribute attribute;
        size_t position;

        bool sameAs(const Named& other) const
        {
            return space == other.space && *name == *other.name && std::strcmp(name, other.name) == 0;
        }
    };
    static constexpr size_t kCompared = 16;
    std::array<Named, kCompared> few_ {};
    size_t count_ = 0;
    std::vector<Named> more_;
};

} // namespace xpugi::detail
