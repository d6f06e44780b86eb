#include "qorin_api/sim/teds_sim/one_wire_memories.h"

#include "qorin_api/sim/one_wire/ds2406.h"
#include "qorin_api/sim/one_wire/ds2430a.h"
#include "qorin_api/sim/one_wire/ds2431.h"
#include "qorin_api/sim/one_wire/ds2433.h"
#include "uni/api_support/text_utils.h"

#include <algorithm>
#include <array>
#include <optional>

namespace sim {

namespace {

constexpr std::size_t kBlockDataSize = 31;

// 31 content bytes starting at `first`, zero-padded.
std::array<uint8_t, kBlockDataSize> contentBlock(const std::vector<uint8_t>& content, std::size_t first)
{
    std::array<uint8_t, kBlockDataSize> block {};
    for (std::size_t i = 0; i < kBlockDataSize && first + i < content.size(); ++i)
        block[i] = content[first + i];
    return block;
}

uint8_t twosComplementOfSum(unsigned sum)
{
    return static_cast<uint8_t>(0x100U - (sum & 0xFFU));
}

unsigned byteSum(const uint8_t* bytes, std::size_t count)
{
    unsigned sum = 0;
    for (std::size_t i = 0; i < count; ++i)
        sum += bytes[i];
    return sum;
}

// Hex digits, most significant first; an odd count has an implied leading zero and of more
// than sixteen digits the last sixteen count. None for an empty text or one with another
// character.
std::optional<uint64_t> parseTedsSerial(std::string_view hex)
{
    if (hex.empty())
        return std::nullopt;
    uint64_t serial = 0;
    for (const char c : hex) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
        serial = serial << 4 | digit;
    }
    return serial;
}

std::optional<uint64_t> serialOfSpec(std::string_view spec)
{
    const std::size_t open = spec.find('(');
    if (open == std::string_view::npos)
        return std::nullopt;
    const std::size_t close = spec.find(')', open + 1);
    if (close == std::string_view::npos || close == open + 1)
        return std::nullopt;
    return parseTedsSerial(spec.substr(open + 1, close - open - 1));
}

} // namespace

std::shared_ptr<qorin_api_sim::ds2430a::Device> createDS2430A(const std::vector<uint8_t>& appRegister,
                                                             const std::vector<uint8_t>& content, bool hasSerial,
                                                             uint64_t serial)
{
    using qorin_api_sim::ds2430a::Device;
    auto device = std::make_shared<Device>(hasSerial ? serial : defaultOneWireSerial("DS2430"));
    const std::size_t registerBytes = std::min(appRegister.size(), Device::kAppRegisterSize);
    if (!appRegister.empty()) {
        device->writeAppRegister(appRegister.data(), registerBytes, 0);
        device->lockAppRegister();
    }
    if (content.empty())
        return device;
    const auto block = contentBlock(content, 0);
    const uint8_t checksum = twosComplementOfSum(byteSum(appRegister.data(), registerBytes) +
                                                 byteSum(block.data(), block.size()));
    device->writeMemory(&checksum, 1, 0);
    device->writeMemory(block.data(), block.size(), 1);
    return device;
}

std::shared_ptr<qorin_api_sim::ds2431::Device> createDS2431(const std::vector<uint8_t>& content, bool hasSerial,
                                                            uint64_t serial)
{
    auto device = std::make_shared<qorin_api_sim::ds2431::Device>(hasSerial ? serial : defaultOneWireSerial("DS2431"));
    if (content.empty())
        return device;
    for (std::size_t page = 0; page < 4; ++page) {
        const auto block = contentBlock(content, kBlockDataSize * page);
        const uint8_t checksum = twosComplementOfSum(byteSum(block.data(), block.size()));
        device->writeMemory(&checksum, 1, 32 * page);
        device->writeMemory(block.data(), block.size(), 32 * page + 1);
    }
    return device;
}

std::shared_ptr<IfOWDevice> createOneWireDevice(const std::string& spec, const std::vector<uint8_t>& content)
{
    if (spec.empty())
        return nullptr;
    const std::optional<uint64_t> serial = serialOfSpec(spec);
    const bool hasSerial = serial.has_value();
    const uint64_t value = serial.value_or(0);
    if (uni::equalsNoCase(spec.c_str(), "DS2430"))
        return createDS2430A({}, content, hasSerial, value);
    if (uni::equalsNoCase(spec.c_str(), "DS2431"))
        return createDS2431(content, hasSerial, value);
    if (uni::equalsNoCase(spec.c_str(), "DS2433"))
        return std::make_shared<qorin_api_sim::ds2433::Device>(hasSerial ? value : defaultOneWireSerial("DS2433"));
    if (uni::equalsNoCase(spec.c_str(), "DS2406"))
        return std::make_shared<qorin_api_sim::ds2406::Device>(hasSerial ? value : defaultOneWireSerial("DS2406"));
    return nullptr;
}

} // namespace sim
