#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

struct KeyItem {
    int32_t key = 0;
    bool mark = false;
};

struct KeyGroup {
    uint8_t flag = 0;
    std::vector<KeyItem> items;
};

// A key found in some group: with mark set the item is marked; with mark clear the last
// group's items move in after the found item and the last group goes (a key of the last group
// itself changes nothing). *found true, *groupOut the key's group, result 0.
// A key not found: with mark set a new group holds it marked, with mark clear it is appended
// unmarked to the last group (a new one when there is none). *found false, *groupOut the last
// group, result 1.
int32_t GroupKey(int32_t key, bool mark, std::list<KeyGroup>& groups, KeyGroup** groupOut, bool* found);

// Removes the unmarked items. 0.
int32_t PurgeUnmarked(std::vector<KeyItem>& items);

// Two upper-case hexadecimal digits per byte, no separators, in place of the text. 0.
int32_t HexText(const uint8_t* bytes, size_t length, std::string& text);
