#include "qorin_api/low_level_api/enclosure/key_groups.h"

#include <algorithm>

int32_t GroupKey(int32_t key, bool mark, std::list<KeyGroup>& groups, KeyGroup** groupOut, bool* found)
{
    for (auto group = groups.begin(); group != groups.end(); ++group) {
        const auto item = std::find_if(group->items.begin(), group->items.end(),
                                       [key](const KeyItem& candidate) { return candidate.key == key; });
        if (item == group->items.end())
            continue;
        if (mark) {
            item->mark = true;
        } else if (std::next(group) != groups.end()) {
            // The last group must not be merged into itself.
            KeyGroup& last = groups.back();
            group->items.insert(std::next(item), last.items.begin(), last.items.end());
            groups.pop_back();
        }
        *found = true;
        *groupOut = &*group;
        return 0;
    }
    *found = false;
    if (mark || groups.empty())
        groups.push_back(KeyGroup {});
    groups.back().items.push_back({key, mark});
    *groupOut = &groups.back();
    return 1;
}

int32_t PurgeUnmarked(std::vector<KeyItem>& items)
{
    std::erase_if(items, [](const KeyItem& item) { return !item.mark; });
    return 0;
}

int32_t HexText(const uint8_t* bytes, size_t length, std::string& text)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    text.clear();
    text.reserve(length * 2);
    for (size_t index = 0; index < length; ++index) {
        text.push_back(kDigits[bytes[index] >> 4]);
        text.push_back(kDigits[bytes[index] & 0x0F]);
    }
    return 0;
}
