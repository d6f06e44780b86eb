/*
 * Tests a simulated 24LCxx EEPROM by playing bus transfers against a memory of known content. A
 * table case sizes the memory, preloads it with pattern(), runs its steps and compares the full
 * memory, read back through the XML report, with the pattern plus the expected writes. Written
 * bytes collect in a 32-byte page and reach the memory with the stop, so many cases check that an
 * interrupted transfer leaves the memory as it was. The remaining tests cover a device without
 * memory, sizing and preloading, and changes made during a transfer.
 */
#include "qorin_api/sim/i2c_devices/i2c_device_24lcxx.h"

#include "i2c_transfer.h"

#include "uni/api_support/base64.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

namespace i2c_test::eeprom_24lcxx_test {

using Device = I2CDevice_24LCXX;

// 32768 bytes need 15 address bits, so the top bit of a 16-bit address has no effect: 0x9000
// reaches byte 0x1000.
constexpr uint64_t kSize = 0x8000;
constexpr uint8_t kWrite = 0xA0; // 0x50
constexpr uint8_t kRead = 0xA1;

std::vector<uint8_t> pattern(uint64_t size)
{
    std::vector<uint8_t> bytes(size);
    // The factor 7 is odd, so any 256 consecutive bytes all differ and a read that is off by one
    // byte or one page shows up.
    for (uint64_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

std::vector<uint8_t> memoryOf(const Device& device)
{
    pugi::xml_document document;
    // Takes the content from the Base64 text of the report, so these tests rely on toXml() as
    // well.
    return uni::base64Decode(device.toXml(document).child("MemoryDump").text().get());
}

// Sets the memory address with a write that has no data, then turns to reading by a repeated
// start. The caller appends the reads.
std::vector<Step> randomRead(uint8_t high, uint8_t low)
{
    return {startByte(kWrite), dataByte(high), dataByte(low), startByte(kRead)};
}

TEST(I2CDevice24LCXX, TransfersAgainstMemory)
{
    const std::vector<uint8_t> p = pattern(kSize);
    // written maps memory offsets to the bytes the steps should leave there; an empty map means
    // unchanged memory. size differs from kSize only in the cases with a 40-byte memory.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::map<uint64_t, uint8_t> written;
        int finalState;
        uint64_t size = kSize;
    };
    // a is taken by value because it is extended and returned; the caller's list stays as it was.
    auto concat = [](std::vector<Step> a, const std::vector<Step>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // A write from 0x1F continues at 0x00, the start of the same 32-byte page, while reads run on
    // into 0x20 and wrap only at the end of the memory. The current address survives a stop: after
    // p[0] and p[1] the next transfer reads p[2]. In the 40-byte memory the last page has just
    // bytes 32 to 39, so of four bytes written from 38 only two are stored, and the rest neither
    // wrap to 32 nor go elsewhere.
    const Case cases[] = {
        {"write two bytes, read them back",
         concat({startByte(kWrite), dataByte(0x01), dataByte(0x00), dataByte(0x11), stopByte(0x22)},
                concat(randomRead(0x01, 0x00), {readByte(0x11), readStop(0x22)})),
         {{0x100, 0x11}, {0x101, 0x22}}, Device::Idle},
        {"page writes wrap within the page",
         {startByte(kWrite), dataByte(0x00), dataByte(0x1F), dataByte(0xA1), dataByte(0xA2), stopByte(0xA3)},
         {{0x1F, 0xA1}, {0x00, 0xA2}, {0x01, 0xA3}}, Device::Idle},
        {"reads cross page boundaries",
         concat(randomRead(0x00, 0x1E), {readByte(p[0x1E]), readByte(p[0x1F]), readByte(p[0x20]), readStop(p[0x21])}),
         {}, Device::Idle},
        {"reads wrap at the memory's end",
         concat(randomRead(0x7F, 0xFF), {readByte(p[0x7FFF]), readByte(p[0x0000]), readByte(p[0x0001])}), {},
         Device::DataOrRead},
        {"address 0x9000 is byte 0x1000",
         concat({startByte(kWrite), dataByte(0x90), dataByte(0x00), stopByte(0x5A)},
                concat(randomRead(0x90, 0x00), {readStop(0x5A)})),
         {{0x1000, 0x5A}}, Device::Idle},
        {"an unfinished write changes nothing",
         {startByte(kWrite), dataByte(0x02), dataByte(0x00), dataByte(0x11), dataByte(0x22)}, {}, Device::DataOrRead},
        {"a low address byte with stop sets the current address",
         {startByte(kWrite), dataByte(0x03), stopByte(0x10), startByte(kRead), readByte(p[0x310]), readStop(p[0x311])},
         {}, Device::Idle},
        {"current-address reads from idle",
         {startByte(kRead), readByte(p[0]), readStop(p[1]), startByte(kRead), readStop(p[2])}, {}, Device::Idle},
        {"a repeated write address after the low byte is refused",
         {startByte(kWrite), dataByte(0x00), dataByte(0x10), startByte(kWrite).refused(), dataByte(0x77),
          stopByte(0x78)},
         {}, Device::Idle},
        {"a repeated start with stop after the low byte is refused",
         {startByte(kWrite), dataByte(0x00), dataByte(0x10), startByte(kRead).withStop().refused()}, {}, Device::Idle},
        {"a repeated start to another chip is refused",
         {startByte(kWrite), dataByte(0x00), dataByte(0x10), dataByte(0x01), startByte(0xA2).refused(),
          stopByte(0x02)},
         {}, Device::Idle},
        {"a high address byte with stop is refused", {startByte(kWrite), stopByte(0x00).refused()}, {}, Device::Idle},
        {"a start in place of the high address byte is refused", {startByte(kWrite), startByte(kWrite).refused()}, {},
         Device::Idle},
        {"a start in place of the low address byte is refused",
         {startByte(kWrite), dataByte(0x00), startByte(kRead).refused(), readByte({})}, {}, Device::Idle},
        {"a read while the address is written is refused",
         {startByte(kWrite), dataByte(0x00), readByte({}).refused(), dataByte(0x01)}, {}, Device::Idle},
        {"a read with start is refused", {startByte(kRead), readByte({}).withStart().refused()}, {}, Device::Idle},
        {"another chip's transfer is ignored",
         {startByte(0xA2), dataByte(0x00), dataByte(0x00), stopByte(0x99), readByte({})}, {}, Device::Idle},
        {"start with stop to an idle chip is ignored", {startByte(kWrite).withStop(), dataByte(0x00)}, {},
         Device::Idle},
        // Only a memory address opens a page write.
        {"data after a read address are refused", {startByte(kRead), stopByte(0x55).refused()}, {}, Device::Idle},
        {"data after a repeated read address are refused",
         concat(randomRead(0x00, 0x40), {dataByte(0x55).refused(), stopByte(0x56)}), {}, Device::Idle},
        {"a read ends the page write",
         {startByte(kWrite), dataByte(0x00), dataByte(0x1E), dataByte(0x11), readByte(p[0x1F]),
          stopByte(0x22).refused()},
         {}, Device::Idle},
        {"the last page of an odd-sized memory ends at the memory",
         {startByte(kWrite), dataByte(0x00), dataByte(0x26), dataByte(0xB1), dataByte(0xB2), dataByte(0xB3),
          stopByte(0xB4)},
         {{38, 0xB1}, {39, 0xB2}}, Device::Idle, 40},
        {"the page load of an odd-sized memory ends at the memory",
         concat(randomRead(0x00, 0x27), {readByte(p[39]), readByte(p[0])}), {}, Device::DataOrRead, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Device device;
        // The size has to be set before the preload, because writeMemory() refuses a range outside
        // the memory.
        ASSERT_TRUE(device.setMemorySize(c.size));
        ASSERT_TRUE(device.setAddress(0x50));
        std::vector<uint8_t> expected(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(c.size));
        ASSERT_TRUE(device.writeMemory(expected.data(), 0, c.size));
        run(device, c.steps);
        for (const auto& [offset, value] : c.written)
            expected[offset] = value;
        // Compares all of the memory, so a byte stored at a wrong offset fails the case too.
        EXPECT_EQ(memoryOf(device), expected);
        EXPECT_EQ(device.transferState(), c.finalState);
    }
}

TEST(I2CDevice24LCXX, WithoutMemoryRefusesEveryByteThatReachesMemory)
{
    Device device;
    ASSERT_TRUE(device.setAddress(0x50));
    // The high address byte is accepted; the refusal comes with the low one, which completes the
    // address and needs the memory.
    run(device, {startByte(kWrite), dataByte(0x00), dataByte(0x10).refused(), stopByte(0x11)});
    EXPECT_EQ(device.transferState(), Device::Idle);
    // The read address itself is accepted, and only the read that follows fails and returns the
    // chip to Idle.
    run(device, {startByte(kRead), readByte({}).refused()});
    EXPECT_EQ(device.transferState(), Device::Idle);
    run(device, {startByte(kRead), stopByte(0x11).refused()});
    EXPECT_EQ(device.transferState(), Device::Idle);
    EXPECT_EQ(xmlText(device), "<Device PartNumber=\"24LCxx\" Address=\"0x50\" ROMSize=\"0\">"
                               "<MemoryDump Error=\"No Data\"/></Device>");
}

TEST(I2CDevice24LCXX, MemorySizeAndPreload)
{
    Device device;
    EXPECT_FALSE(device.setMemorySize(0));
    ASSERT_TRUE(device.setMemorySize(64));
    const std::vector<uint8_t> bytes = pattern(64);
    EXPECT_FALSE(device.writeMemory(bytes.data(), 1, 64)); // one past the end
    // An offset behind the end is refused even for zero bytes, whereas offset 64, exactly at the
    // end, is accepted further down.
    EXPECT_FALSE(device.writeMemory(bytes.data(), 65, 0));
    // 8 plus the largest 64-bit value wraps to 7, so a range check on the plain sum would let this
    // through.
    EXPECT_FALSE(device.writeMemory(bytes.data(), 8, std::numeric_limits<uint64_t>::max()));
    EXPECT_FALSE(device.writeMemory(nullptr, 0, 4));
    // None of the refused calls may have written anything, and a newly sized memory starts as
    // zeros.
    EXPECT_EQ(memoryOf(device), std::vector<uint8_t>(64, 0));
    EXPECT_TRUE(device.writeMemory(bytes.data(), 60, 4));
    EXPECT_TRUE(device.writeMemory(bytes.data(), 64, 0));
    std::vector<uint8_t> expected(64, 0);
    std::copy(bytes.begin(), bytes.begin() + 4, expected.begin() + 60);
    EXPECT_EQ(memoryOf(device), expected);

    EXPECT_FALSE(device.setMemorySize(0)); // keeps the memory
    EXPECT_EQ(memoryOf(device), expected);
    // A successful resize does not carry the old content over, not even the part that would fit.
    ASSERT_TRUE(device.setMemorySize(32));
    EXPECT_EQ(memoryOf(device), std::vector<uint8_t>(32, 0));
}

TEST(I2CDevice24LCXX, ResizingDropsThePageOfTheOldMemory)
{
    Device device;
    ASSERT_TRUE(device.setMemorySize(64));
    ASSERT_TRUE(device.setAddress(0x50));
    const std::vector<uint8_t> bytes = pattern(64);
    ASSERT_TRUE(device.writeMemory(bytes.data(), 0, 64));
    // Leaves a page write open with 0x11 waiting for its stop.
    run(device, {startByte(kWrite), dataByte(0x00), dataByte(0x00), dataByte(0x11)});
    // The size is the same as before, yet the call still replaces the memory and drops the open
    // page.
    ASSERT_TRUE(device.setMemorySize(64));
    run(device, {stopByte(0x22).refused()});
    // All zeros: neither the preloaded pattern nor the waiting 0x11 may appear in the new memory.
    EXPECT_EQ(memoryOf(device), std::vector<uint8_t>(64, 0));
}

TEST(I2CDevice24LCXX, SetAddressReturnsToIdleAtAddressZero)
{
    Device device;
    EXPECT_EQ(device.address(), 0);
    ASSERT_TRUE(device.setMemorySize(64));
    const std::vector<uint8_t> bytes = pattern(64);
    ASSERT_TRUE(device.writeMemory(bytes.data(), 0, 64));
    ASSERT_TRUE(device.setAddress(0x50));
    // Moves the current address to 0x20 and stops halfway through the transfer.
    run(device, {startByte(kWrite), dataByte(0x00), dataByte(0x20)});
    ASSERT_TRUE(device.setAddress(0x51));
    EXPECT_EQ(device.address(), 0x51);
    EXPECT_EQ(device.transferState(), Device::Idle);
    // 0xA3 is the read byte of 0x51. Reading bytes[0], which is 3, and not bytes[0x20], which is
    // 227, shows that the current address went back to 0.
    run(device, {startByte(0xA3), readStop(bytes[0])});
    EXPECT_EQ(memoryOf(device), bytes);
}

TEST(I2CDevice24LCXX, ReportsItsMemoryInBase64)
{
    Device device;
    ASSERT_TRUE(device.setMemorySize(4));
    ASSERT_TRUE(device.setAddress(0x18));
    // Four bytes are one Base64 group of three plus a single byte, so the text ends in two padding
    // characters.
    const uint8_t bytes[] = {'q', 'o', 'r', 'i'};
    ASSERT_TRUE(device.writeMemory(bytes, 0, 4));
    EXPECT_EQ(xmlText(device),
              "<Device PartNumber=\"24LCxx\" Address=\"0x18\" ROMSize=\"4\"><MemoryDump>cW9yaQ==</MemoryDump></Device>");
}

} // namespace i2c_test::eeprom_24lcxx_test
