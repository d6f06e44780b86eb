#pragma once

// The frames that the independent Python peer of the node framing writes
// (lib/qorinet_api/common/src/test/data/node_frames.py): one "<name> <hex>" a line.

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace qn_testing {

inline std::vector<uint8_t> bytesFromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

inline std::map<std::string, std::vector<uint8_t>> readPeerFrames(const std::string& path)
{
    std::map<std::string, std::vector<uint8_t>> frames;
    std::ifstream file(path);
    std::string name;
    std::string hex;
    while (file >> name >> hex)
        frames[name] = bytesFromHex(hex);
    return frames;
}

} // namespace qn_testing
