#include "qorin_api/sim/teds_sim/one_wire_memories.h"

#include "qorin_api/sim/one_wire/ds2406.h"
#include "qorin_api/sim/one_wire/ds2430a.h"
#include "qorin_api/sim/one_wire/ds2431.h"
#include "qorin_api/sim/one_wire/ds2433.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>

namespace one_wire_memories_test {

using qorin_api_sim::onewire::BaseDevice;

uint64_t serialOf(const std::shared_ptr<IfOWDevice>& device)
{
    const auto& rom = std::dynamic_pointer_cast<BaseDevice>(device)->romId();
    uint64_t serial = 0;
    for (int i = 6; i >= 1; --i)
        serial = serial << 8 | rom[static_cast<size_t>(i)];
    return serial;
}

uint8_t familyOf(const std::shared_ptr<IfOWDevice>& device)
{
    return std::dynamic_pointer_cast<BaseDevice>(device)->romId()[0];
}

TEST(DefaultOneWireSerial, NameReadLittleEndian)
{
    static_assert(sim::defaultOneWireSerial("DS2431") == 0x313334325344ULL);
    EXPECT_EQ(sim::defaultOneWireSerial("DS2406") & 0xFF, uint64_t {'D'});
}

TEST(CreateOneWireDevice, ChipAndSerialFromTheDeviceText)
{
    const uint64_t ds2431 = sim::defaultOneWireSerial("DS2431");
    const struct {
        const char* spec;
        uint8_t family;
        uint64_t serial;
    } cases[] = {
        {"ds2431(1A2B)", 0x2D, 0x1A2B},
        {"DS2431()", 0x2D, ds2431},
        {"DS2431", 0x2D, ds2431},
        {"DS2431XYZ", 0x2D, ds2431},
        {"DS2431(nothex)", 0x2D, ds2431},
        {"DS2431(1A2B", 0x2D, ds2431},
        // Serial digits: either letter case, an odd count, the last sixteen of more; no prefix
        // and no blank.
        {"DS2431(1a2b)", 0x2D, 0x1A2B},
        {"DS2431(ABC)", 0x2D, 0xABC},
        {"DS2431(FF0102030405060708)", 0x2D, 0x030405060708ULL},
        {"DS2431(0x12)", 0x2D, ds2431},
        {"DS2431( 12)", 0x2D, ds2431},
        {"DS2430", 0x14, sim::defaultOneWireSerial("DS2430")},
        {"DS2430A(0000AABBCCDDEEFF)", 0x14, 0xAABBCCDDEEFFULL},
        {"DS2433(12)", 0x23, 0x12},
        {"Ds2406", 0x12, sim::defaultOneWireSerial("DS2406")},
    };
    for (const auto& c : cases) {
        const auto device = sim::createOneWireDevice(c.spec);
        ASSERT_NE(device, nullptr) << c.spec;
        EXPECT_EQ(familyOf(device), c.family) << c.spec;
        EXPECT_EQ(serialOf(device), c.serial) << c.spec;
    }
    EXPECT_EQ(sim::createOneWireDevice(""), nullptr);
    EXPECT_EQ(sim::createOneWireDevice("DS2411"), nullptr);
    EXPECT_EQ(sim::createOneWireDevice("(1A2B)DS2431"), nullptr);
}

TEST(CreateOneWireDevice, Ds2431PagesCarryTheirChecksum)
{
    std::vector<uint8_t> content(124);
    std::iota(content.begin(), content.end(), uint8_t {1});
    const auto device =
        std::dynamic_pointer_cast<qorin_api_sim::ds2431::Device>(sim::createOneWireDevice("DS2431", content));
    std::array<uint8_t, 128> memory {};
    device->readMemory(memory.data(), memory.size(), 0);
    for (size_t page = 0; page < 4; ++page) {
        const unsigned sum = std::accumulate(memory.begin() + 32 * page, memory.begin() + 32 * page + 32, 0U);
        EXPECT_EQ(sum % 256, 0u) << page;
        EXPECT_EQ(memory[32 * page + 1], content[31 * page]) << page;
        EXPECT_EQ(memory[32 * page + 31], content[31 * page + 30]) << page;
    }
}

TEST(CreateOneWireDevice, ShortContentIsZeroPadded)
{
    const auto device = std::dynamic_pointer_cast<qorin_api_sim::ds2431::Device>(
        sim::createDS2431({0x10, 0x20}, true, 7));
    std::array<uint8_t, 128> memory {};
    device->readMemory(memory.data(), memory.size(), 0);
    EXPECT_EQ(memory[0], 0xD0); // -(0x30)
    EXPECT_EQ(memory[1], 0x10);
    EXPECT_EQ(memory[2], 0x20);
    EXPECT_EQ(memory[3], 0x00);
    EXPECT_EQ(memory[32], 0x00); // checksum of an empty page
    EXPECT_EQ(serialOf(device), 7u);
}

TEST(CreateOneWireDevice, Ds2433AndDs2406IgnoreTheContent)
{
    const std::vector<uint8_t> content(64, 0xAB);
    const auto ds2433 =
        std::dynamic_pointer_cast<qorin_api_sim::ds2433::Device>(sim::createOneWireDevice("DS2433", content));
    std::array<uint8_t, 512> blank {};
    std::array<uint8_t, 512> memory {};
    ds2433->readMemory(memory.data(), memory.size(), 0);
    EXPECT_EQ(memory, blank);
    const auto ds2406 =
        std::dynamic_pointer_cast<qorin_api_sim::ds2406::Device>(sim::createOneWireDevice("DS2406", content));
    std::array<uint8_t, 128> small {};
    ds2406->readMemory(small.data(), small.size(), 0);
    EXPECT_EQ(small[0], 0);
}

TEST(CreateDS2430A, WithoutApplicationRegisterTheChecksumCoversTheMemory)
{
    const auto device = std::dynamic_pointer_cast<qorin_api_sim::ds2430a::Device>(
        sim::createOneWireDevice("DS2430", {1, 2, 3}));
    EXPECT_FALSE(device->isAppRegisterLocked());
    std::array<uint8_t, 32> memory {};
    device->readMemory(memory.data(), memory.size(), 0);
    EXPECT_EQ(memory[0], 0xFA);
    EXPECT_EQ(std::accumulate(memory.begin(), memory.end(), 0U) % 256, 0u);
}

TEST(CreateDS2430A, ApplicationRegisterWithoutContentLeavesMemoryBlank)
{
    const auto device = std::dynamic_pointer_cast<qorin_api_sim::ds2430a::Device>(
        sim::createDS2430A({'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'}, {}, false, 0));
    EXPECT_TRUE(device->isAppRegisterLocked());
    std::array<uint8_t, 8> reg {};
    device->readAppRegister(reg.data(), reg.size(), 0);
    EXPECT_EQ(std::string(reg.begin(), reg.end()), "abcdefgh");
    std::array<uint8_t, 32> memory {};
    device->readMemory(memory.data(), memory.size(), 0);
    EXPECT_EQ(std::accumulate(memory.begin(), memory.end(), 0U), 0u);
}

} // namespace one_wire_memories_test
