#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// One option field of an enclosure's identification: which option, its value, and the value
// words a client stored for it.
struct EncOption {
    uint32_t id = 0;
    uint32_t value = 0;
    std::vector<uint16_t> array;

    bool operator==(const EncOption&) const = default;
};

// Option ids are the positions in this table; names outside it get kEncOptionUnknownId.
inline constexpr std::array<std::string_view, 6> kEncOptionNames {
    "Interface", "Sync", "CPU", "Supply", "SupplyOpt", "Fiber",
};
inline constexpr uint32_t kEncOptionUnknownId = 6;

// Letter case matters.
constexpr uint32_t encOptionIdFromName(std::string_view name)
{
    for (uint32_t id = 0; id < kEncOptionNames.size(); ++id) {
        if (kEncOptionNames[id] == name)
            return id;
    }
    return kEncOptionUnknownId;
}
