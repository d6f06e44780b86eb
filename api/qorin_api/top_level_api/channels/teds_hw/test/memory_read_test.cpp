/*
 * Covers reading a sensor chip's memory page by page, then checking it and copying it into
 * TEDSData. The scripted tests pin down the command order, the handling of errors and warnings,
 * and how often a page is read again before its content is believed. The simulator tests follow
 * real chip layouts through readEEPromData, which fills an image, and copyEEPromData, which checks
 * the sums and stores the bytes. Contents accepted despite a wrong sum are remembered in the
 * access object, so results depend on what it read before.
 */
#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_common.h"

#include "qorin_api/sim/one_wire/ds2430a.h"
#include "qorin_api/sim/one_wire/ds2431.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "scripted_connection.h"
#include "sim_bridge_board.h"
#include "test_family.h"

#include <gtest/gtest.h>

#include <numeric>

namespace memory_read_test {

using Calls = std::vector<std::string>;
using teds::memoryimage_t;
using teds::rompagedata_t;
using teds::TEDSData;
using teds::TEDSHWAccessCommon;

// 32 bytes whose first (checksum) byte makes them sum to 0 modulo 256 when `valid`.
rompagedata_t page(uint8_t seed, bool valid = true)
{
    rompagedata_t bytes(32);
    std::iota(bytes.begin(), bytes.end(), seed);
    const uint8_t rest = static_cast<uint8_t>(std::accumulate(bytes.begin() + 1, bytes.end(), 0u));
    // For seed 1 the bytes 2 to 32 add up to 527, which is 15 modulo 256. The first byte becomes
    // 241 for a sum of 0, or 242 for a sum of 1 when the page is to be invalid.
    bytes[0] = static_cast<uint8_t>(valid ? 0x100 - rest : 0x101 - rest);
    return bytes;
}

// Setting the type is enough to give the data its region layout, which the read and copy calls go
// by.
TEDSData chipData(teds::TEDSChipType type)
{
    TEDSData data;
    data.setTEDSType(type);
    return data;
}

TEST(ReadEEPRomPage, DS2431PagesAddressedLowByteFirst)
{
    teds_hw_test::TestFamily access;
    const TEDSData data = chipData(teds::kChipDS2431);
    teds_hw_test::ScriptedConnection connection;
    memoryimage_t image;
    ASSERT_EQ(access.readEEPromData(connection, data, teds::kSkipRom, 0, image), 0);
    ASSERT_EQ(image.size(), 1u);
    ASSERT_EQ(image[0].size(), 4u);

    Calls addresses;
    // Adding to n instead of subtracting from size() keeps the unsigned bound from wrapping when
    // few calls were recorded.
    for (std::size_t n = 0; n + 3 < connection.calls.size(); ++n)
        if (connection.calls[n] == "wb F0")
            addresses.push_back(connection.calls[n + 1] + " " + connection.calls[n + 2]);
    // Each page gets its own read command at 32 times its number, low address byte first: page 3
    // starts at 96, sent as 60 00.
    EXPECT_EQ(addresses, (Calls {"wb 00 wb 00", "wb 20 wb 00", "wb 40 wb 00", "wb 60 wb 00"}));
    const Calls firstPage(connection.calls.begin(), connection.calls.begin() + 6);
    EXPECT_EQ(firstPage, (Calls {"reset", "wb CC", "wb F0", "wb 00", "wb 00", "check"}));
    // Four pages of 32 bytes make 128 byte reads, with no extra byte read at a page's end.
    EXPECT_EQ(std::count(connection.calls.begin(), connection.calls.end(), "rb"), 4 * 32);
}

TEST(ReadEEPRomPage, FailuresLeaveThePageUnchanged)
{
    struct Case {
        const char* name;
        // Results by operation, handed out in call order: for "wb", {0, ERR_SET_VALUE} lets CC
        // pass and fails the F0 after it.
        std::map<std::string, std::deque<int32_t>> results;
        int32_t expected;
        std::string lastCall;
    };
    // Positive codes end the read, negative ones are warnings and do not. The line is left with a
    // reset even after a failed command or data byte, and a failure of that last reset fails the
    // page although its bytes had arrived.
    const Case cases[] = {
        {"addressing", {{"reset", {ERROR_TEDS_NOT_FOUND}}}, ERROR_TEDS_NOT_FOUND, "reset"},
        {"command", {{"wb", {0, ERR_SET_VALUE}}}, ERR_SET_VALUE, "reset"},
        {"data byte", {{"rb", {0, 0, ERR_GET_VALUE}}}, ERR_GET_VALUE, "reset"},
        {"final reset", {{"reset", {0, ERROR_TEDS_NOT_FOUND}}}, ERROR_TEDS_NOT_FOUND, "reset"},
        {"warnings go on", {{"rb", {-5}}, {"reset", {-6, -6}}}, 0, "reset"},
    };
    const TEDSData data = chipData(teds::kChipDS2431);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        teds_hw_test::ScriptedConnection connection;
        connection.results = c.results;
        connection.bytes = {1, 2, 3};
        rompagedata_t out {0xEE};
        EXPECT_EQ(teds_hw_test::TestFamily {}.readEEPRomPage(connection, data, teds::kSkipRom, 0, 1, out), c.expected);
        EXPECT_EQ(connection.calls.back(), c.lastCall);
        // The page is handed over only as a whole: after a failure the single 0xEE is still there,
        // with none of the bytes read so far.
        EXPECT_EQ(out.size(), c.expected == 0 ? 32u : 1u);
    }
}

class VerifiedRead : public ::testing::Test {
protected:
    // Takes the pages in the order they are read, so a page that is read twice must be given
    // twice. The calls are cleared so that pageReads() counts this run only.
    int32_t readRegion(std::initializer_list<rompagedata_t> reads)
    {
        connection.calls.clear();
        for (const rompagedata_t& bytes : reads)
            connection.bytes.insert(connection.bytes.end(), bytes.begin(), bytes.end());
        return access.readMemRegion(connection, data, teds::kSkipRom, 0, teds::kReadVerified, region);
    }
    long pageReads() const { return std::count(connection.calls.begin(), connection.calls.end(), "wb F0"); }

    qn_testing::FakeSleepContext sleeps;
    // Remembers accepted page contents across readRegion calls, which the tests below rely on.
    teds_hw_test::TestFamily access;
    TEDSData data = chipData(teds::kChipDS2431);
    teds_hw_test::ScriptedConnection connection;
    teds::memorydata_t region;
};

TEST_F(VerifiedRead, PagesSummingToZeroAreReadOnce)
{
    EXPECT_EQ(readRegion({page(1), page(2), page(3), page(4)}), 0);
    EXPECT_EQ(pageReads(), 4);
    EXPECT_EQ(region, (teds::memorydata_t {page(1), page(2), page(3), page(4)}));
    EXPECT_TRUE(sleeps.sleeps().empty());
    // A page whose sum is right needs no memory of its content, so nothing is stored for it.
    EXPECT_EQ(access.pageChecksumCount(), 0u);
}

TEST_F(VerifiedRead, ContentMustRepeatAndIsRememberedUntilStop)
{
    const rompagedata_t odd = page(7, false);
    // The first page sums to 1, so it is read again after a wait of 100 and accepted because the
    // content repeats: two reads for it and one for each of the other three.
    EXPECT_EQ(readRegion({odd, odd, page(2), page(3), page(4)}), 0);
    EXPECT_EQ(pageReads(), 5);
    EXPECT_EQ(region[0], odd);
    EXPECT_EQ(sleeps.sleeps(), (std::vector<uint32_t> {100}));

    // Seen before the stop: accepted at the first read.
    EXPECT_EQ(readRegion({odd, page(2), page(3), page(4)}), 0);
    EXPECT_EQ(pageReads(), 4);

    // Forgetting the contents brings the second read back for the same page.
    access.clearPageChecksums();
    EXPECT_EQ(readRegion({odd, odd, page(2), page(3), page(4)}), 0);
    EXPECT_EQ(pageReads(), 5);
}

TEST_F(VerifiedRead, ChangingContentFailsAfterThreeReads)
{
    // These pages differ, yet each sums to 1 modulo 256. Comparing the byte sums alone would
    // accept the second read, so the repeat check must tell contents apart more finely.
    EXPECT_EQ(readRegion({page(1, false), page(2, false), page(3, false)}), ERROR_TEDS_READ_CHECK);
    EXPECT_EQ(pageReads(), 3);
    // No part of the region is handed over when one page fails.
    EXPECT_TRUE(region.empty());
    EXPECT_EQ(sleeps.sleeps(), (std::vector<uint32_t> {100, 100}));

    // Without verification the same content is taken as read.
    connection.bytes.clear();
    EXPECT_EQ(access.readMemRegion(connection, data, teds::kSkipRom, 0, 0, region), 0);
    EXPECT_EQ(region.size(), 4u);
}

// The sensor memory on the simulator's bridge, through the board's I2C access.
class MemoryReadOnSimBridge : public ::testing::Test, public teds_hw_test::SimBridgeBoard {
protected:
    std::shared_ptr<teds::IfTEDSHWConnection> connection = teds::makeDS2482Connection(0, kChannelWord);
    teds_hw_test::TestFamily access;
};

TEST_F(MemoryReadOnSimBridge, DS2431ChecksumBytesCheckedAndDropped)
{
    auto chip = std::make_shared<qorin_api_sim::ds2431::Device>(0x0000DEADBEEF);
    rompagedata_t memory;
    for (uint8_t n = 0; n < 4; ++n) {
        // Page 2 alone sums to 1 instead of 0.
        const rompagedata_t bytes = page(static_cast<uint8_t>(16 * n), n != 2);
        memory.insert(memory.end(), bytes.begin(), bytes.end());
    }
    chip->writeMemory(memory.data(), memory.size(), 0);
    bridge->addDevice(0, chip);

    TEDSData data = chipData(teds::kChipDS2431);
    memoryimage_t image;
    // The read succeeds in spite of page 2, because its content is stable; the wrong sum is
    // reported only by the copy.
    ASSERT_EQ(access.readEEPromData(*connection, data, teds::kSkipRom, 3, image), 0);
    // The warning does not hold the data back: it is stored all the same. With 3 the first byte of
    // each page is dropped, with 1 it is kept, and the sums are checked in both cases.
    EXPECT_EQ(access.copyEEPromData(data, image, 3), WARNING_TEDS_READ_CHECK);
    rompagedata_t expected;
    // Bytes 1 to 31 of each page remain, 124 in all; for n = 1 that is memory 33 to 63.
    for (int n = 0; n < 4; ++n)
        expected.insert(expected.end(), memory.begin() + 32 * n + 1, memory.begin() + 32 * (n + 1));
    EXPECT_EQ(data.getMemoryData(0), expected);

    EXPECT_EQ(access.copyEEPromData(data, image, 1), WARNING_TEDS_READ_CHECK);
    EXPECT_EQ(data.getMemoryData(0), memory);
    // The same content with the right first byte: one repaired page is enough for the warning to
    // go.
    image[0][2] = page(32, true);
    EXPECT_EQ(access.copyEEPromData(data, image, 1), 0);
}

TEST_F(MemoryReadOnSimBridge, DS2430ARegisterReadOnlyOnceLocked)
{
    auto chip = std::make_shared<qorin_api_sim::ds2430a::Device>(0x000000001234);
    const rompagedata_t reg {1, 2, 3, 4, 5, 6, 7, 8};
    rompagedata_t eeprom = page(9);
    eeprom[0] = static_cast<uint8_t>(eeprom[0] - 36); // the register's bytes complete the sum
    chip->writeAppRegister(reg.data(), reg.size(), 0);
    chip->writeMemory(eeprom.data(), eeprom.size(), 0);
    bridge->addDevice(0, chip);

    TEDSData data = chipData(teds::kChipDS2430A);
    // Region 0 is the 8-byte application register, region 1 the 32-byte EEPROM page.
    ASSERT_EQ(data.getMemoryRegionCount(), 2u);
    EXPECT_TRUE(access.isAppliationRegisterWritable(*connection, data, teds::kSkipRom));
    memoryimage_t image;
    ASSERT_EQ(access.readEEPromData(*connection, data, teds::kSkipRom, 3, image), 0);
    ASSERT_EQ(image.size(), 2u);
    // An unlocked register leaves one empty page in its place, so the EEPROM keeps index 1.
    EXPECT_EQ(image[0], (teds::memorydata_t {{}}));
    EXPECT_EQ(image[1], (teds::memorydata_t {eeprom}));

    chip->lockAppRegister();
    EXPECT_FALSE(access.isAppliationRegisterWritable(*connection, data, teds::kSkipRom));
    ASSERT_EQ(access.readEEPromData(*connection, data, teds::kSkipRom, 3, image), 0);
    EXPECT_EQ(image[0], (teds::memorydata_t {reg}));
    EXPECT_EQ(access.copyEEPromData(data, image, 3), 0);
    // The register has no checksum byte of its own and is stored whole; only the EEPROM page loses
    // its first byte.
    EXPECT_EQ(data.getMemoryData(0), reg);
    EXPECT_EQ(data.getMemoryData(1), rompagedata_t(eeprom.begin() + 1, eeprom.end()));

    // Without the register's bytes the EEPROM page does not sum to 0.
    image[0][0].assign(8, 0);
    EXPECT_EQ(access.copyEEPromData(data, image, 1), WARNING_TEDS_READ_CHECK);
}

} // namespace memory_read_test
