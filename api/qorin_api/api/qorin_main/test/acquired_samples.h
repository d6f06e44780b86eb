#pragma once

// The acquired samples of a simulated board as a client reads them: the place of a channel in
// the scan description, and the words there in the first scans of the running acquisition.

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace driver_test {

// The bit offset of a channel's first sample in a "scandescriptor_v3" text; -1 for none.
inline long sampleOffset(const std::string& description, const std::string& channel)
{
    std::smatch found;
    const std::regex sample("name=\"" + channel + "\"[^>]*>\\s*<Sample[^>]*offset=\"([0-9]+)\"");
    return std::regex_search(description, found, sample) ? std::stol(found[1].str()) : -1;
}

// The low 24 bits of the words at a bit offset of the first scans; empty when they do not
// come within 10 s.
inline std::vector<uint32_t> acquiredSamples(int board, long offset, int scans)
{
    constexpr int kCmdBufferStartPointer = 0x20;
    constexpr int kCmdAvailableSamples = 37;
    constexpr int kCmdOneScanSize = 42;
    int available = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (KaLoGetParam_i32(board, kCmdAvailableSamples, &available) == ERR_NONE && available < scans &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    int scanSize = 0;
    int64_t start = 0;
    if (offset < 0 || available < scans || KaLoGetParam_i32(board, kCmdOneScanSize, &scanSize) != ERR_NONE ||
        KaLoGetParam_i64(board, kCmdBufferStartPointer, &start) != ERR_NONE)
        return {};
    const auto* data = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(start));
    std::vector<uint32_t> samples(static_cast<size_t>(scans));
    for (size_t scan = 0; scan < samples.size(); ++scan) {
        std::memcpy(&samples[scan], data + scan * static_cast<size_t>(scanSize) + static_cast<size_t>(offset / 8), 4);
        samples[scan] &= 0xFFFFFF;
    }
    return samples;
}

} // namespace driver_test
