/*
 * Runs identify, read and write operations for TEDS chips down to a simulated 1-Wire line.
 * TestFamily keeps two traces: `calls` holds the prepare, connect and restore steps around an
 * operation, `wire` the bus operations in between. Tests put chip models on the bridge, run an
 * operation and compare results, traces, chip memory and the cache that the board keeps per
 * channel. The options decide the memory layout: reads with 3 hand out 124 data bytes without the
 * page checksums, while reads with 1 give the raw 128.
 */
#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_common.h"

#include "qorin_api/sim/one_wire/ds2406.h"
#include "qorin_api/sim/one_wire/ds2431.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/channels/teds_hw/one_wire_search.h"
#include "sim_bridge_board.h"
#include "test_family.h"

#include <gtest/gtest.h>

#include <numeric>

namespace teds_access_test {

using Calls = std::vector<std::string>;
using teds::rompagedata_t;
using teds::TEDSChain;
using teds::TEDSData;

constexpr int kSkipCheck = teds::kSkipFeatureCheck;

// 32 bytes starting at `first`, whose first byte makes them sum to 0.
rompagedata_t balancedPage(uint8_t first)
{
    rompagedata_t bytes(32);
    std::iota(bytes.begin() + 1, bytes.end(), first);
    // For first = 2 the other bytes are 2 to 32 and sum to 527, which is 15 modulo 256, so the
    // first byte is 0x100 - 15 = 0xF1. A remainder of 0 gives 0x100, which the cast turns into 0.
    bytes[0] = static_cast<uint8_t>(0x100 - std::accumulate(bytes.begin() + 1, bytes.end(), 0u) % 0x100);
    return bytes;
}

uint8_t sum(const rompagedata_t& bytes)
{
    return static_cast<uint8_t>(std::accumulate(bytes.begin(), bytes.end(), 0u));
}

// Board 0 with the simulator's bridge; AI channels 0 to 2 support TEDS, channel 3 does not.
class TEDSAccess : public ::testing::Test, public teds_hw_test::SimBridgeBoard {
protected:
    TEDSAccess() { supportTEDS({0, 1, 2}); }

    // Fills the memory with four pages derived from the low serial byte, each with a correct
    // checksum, so that the expected data can be computed from the serial number.
    std::shared_ptr<qorin_api_sim::ds2431::Device> addDS2431(uint64_t serial)
    {
        auto chip = std::make_shared<qorin_api_sim::ds2431::Device>(serial);
        rompagedata_t memory;
        for (uint8_t n = 0; n < 4; ++n) {
            const rompagedata_t page = balancedPage(static_cast<uint8_t>(serial + 32 * n));
            memory.insert(memory.end(), page.begin(), page.end());
        }
        chip->writeMemory(memory.data(), memory.size(), 0);
        bridge->addDevice(0, chip);
        return chip;
    }
    std::shared_ptr<qorin_api_sim::ds2406::Device> addDS2406(uint64_t serial)
    {
        auto chip = std::make_shared<qorin_api_sim::ds2406::Device>(serial);
        bridge->addDevice(0, chip);
        return chip;
    }
    // Read Memory commands (a Search ROM's 0xF0 goes on with triplets).
    long memoryReads() const
    {
        long reads = 0;
        // Comparing n + 1 with the size copes with an empty trace, where size minus 1 would wrap
        // round.
        for (std::size_t n = 0; n + 1 < access.wire.size(); ++n)
            reads += access.wire[n] == "wb F0" && access.wire[n + 1].starts_with("wb ") ? 1 : 0;
        return reads;
    }
    teds::TEDSHWCache& cache(int channel) { return *QorinBoardMgr::instance()->getBoard(0)->getTedsChain(channel); }

    teds_hw_test::TestFamily access;
};

TEST_F(TEDSAccess, ChannelWithoutSupportTEDSIsNotTouched)
{
    TEDSData data;
    // Starts with an entry to show that identifyTEDSChain empties the chain even when it turns the
    // channel down.
    TEDSChain chain {std::make_shared<TEDSData>()};
    auto object = std::make_shared<TEDSData>();
    EXPECT_EQ(access.identifyTEDS(data, 0, 3), ERROR_TEDS_NOT_SUPPORTED);
    EXPECT_EQ(access.identifyTEDSChain(chain, 0, 3), ERROR_TEDS_NOT_SUPPORTED);
    EXPECT_TRUE(chain.empty());
    EXPECT_EQ(access.readTEDS(object, 0, 3, 3), ERROR_TEDS_NOT_SUPPORTED);
    EXPECT_EQ(access.readTEDSChain(chain, 0, 3, 3), ERROR_TEDS_NOT_SUPPORTED);
    EXPECT_EQ(access.writeTEDS(object, 0, 3, 2), ERROR_TEDS_NOT_SUPPORTED);
    // The feature check comes before the preparation, so not even a restore is recorded.
    EXPECT_TRUE(access.calls.empty());

    // Option 4 goes on regardless: the empty line answers.
    EXPECT_EQ(access.readTEDS(object, 0, 3, kSkipCheck), WARNING_TEDS_NOT_FOUND);
    EXPECT_EQ(access.calls, (Calls {"prepare 0 3", "connect", "restore 0 3"}));
}

TEST_F(TEDSAccess, PreparationResults)
{
    addDS2431(0x1001);
    auto object = std::make_shared<TEDSData>();

    // The operations differ on a negative preparation result: writeIOPorts and readTEDS stop and
    // return it, while identifyTEDS goes on and returns 0.
    access.prepareResult = -1;
    EXPECT_EQ(access.writeIOPorts(object, 0, 1, teds::IOPortsData {1, 0}), -1);
    EXPECT_TRUE(access.wire.empty());
    TEDSData identified;
    EXPECT_EQ(access.identifyTEDS(identified, 0, 1), 0);
    EXPECT_EQ(identified.getTEDSType(), teds::kChipDS2431);
    EXPECT_EQ(identified.getSerialNumber(), 0x1001u);
    access.calls.clear();
    EXPECT_EQ(access.readTEDS(object, 0, 1, 3), -1);
    // Restore runs even though the preparation did not give 0 and no connection was made.
    EXPECT_EQ(access.calls, (Calls {"prepare 0 1", "restore 0 1"}));
    EXPECT_EQ(object->getTEDSType(), teds::kChipNone);

    access.prepareResult = ERROR_TEDS_COMMUNICATION;
    access.calls.clear();
    EXPECT_EQ(access.identifyTEDS(identified, 0, 1), ERROR_TEDS_COMMUNICATION);
    EXPECT_EQ(access.writeTEDS(object, 0, 1, 0), ERROR_TEDS_COMMUNICATION);
    EXPECT_EQ(access.calls, (Calls {"prepare 0 1", "restore 0 1", "prepare 0 1", "restore 0 1"}));

    access.prepareResult = 0;
    access.throwOnConnection = true;
    access.calls.clear();
    TEDSChain chain;
    // The exception reaches the caller, but restore still runs on the way out.
    EXPECT_THROW(access.readTEDSChain(chain, 0, 1, 3), std::runtime_error);
    EXPECT_EQ(access.calls, (Calls {"prepare 0 1", "connect", "restore 0 1"}));
}

TEST_F(TEDSAccess, OneChipIdentifiedAndRead)
{
    auto chip = addDS2431(0x2002);
    auto data = std::make_shared<TEDSData>();
    ASSERT_EQ(access.readTEDS(data, 0, 0, 3), 0);
    EXPECT_EQ(data->getTEDSType(), teds::kChipDS2431);
    EXPECT_EQ(data->getROMCode().size(), 8u);
    rompagedata_t expected;
    for (uint8_t n = 0; n < 4; ++n) {
        const rompagedata_t page = balancedPage(static_cast<uint8_t>(0x2002 + 32 * n));
        // Skips the checksum byte in front of each page, as options 3 do: 4 times 31 gives 124
        // bytes.
        expected.insert(expected.end(), page.begin() + 1, page.end());
    }
    EXPECT_EQ(data->getMemoryData(0), expected);
    EXPECT_EQ(data->getIOPorts(), 0u);
    EXPECT_EQ(memoryReads(), 4);
    // The cache holds the caller's own object, filed under ROM code and options, not a copy of it.
    EXPECT_EQ(cache(0).get(data->getROMCode(), 3), data);
    EXPECT_EQ(cache(0).size(), 1u);

    // The chain read with equal options hands out the same object without reading memory.
    access.wire.clear();
    TEDSChain chain;
    ASSERT_EQ(access.readTEDSChain(chain, 0, 0, 3), 0);
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(chain[0], data);
    EXPECT_EQ(memoryReads(), 0);

    // A page checksum off is only a warning.
    const uint8_t bad = 0x55;
    // Page 0 began with 0xF1, so 0x55 makes its sum wrong. The read still returns 0 and, with
    // options 1, delivers all 128 bytes.
    chip->writeMemory(&bad, 1, 0);
    auto again = std::make_shared<TEDSData>();
    EXPECT_EQ(access.readTEDS(again, 0, 0, 1), 0);
    EXPECT_EQ(again->getMemoryData(0).size(), 128u);
}

TEST_F(TEDSAccess, TwoChipsIdentifiedInSearchOrder)
{
    // Serial bytes in common: the codes read at once do not blend into a valid one.
    addDS2431(0x3003);
    addDS2406(0x3103);
    TEDSData single;
    // The single-chip calls use Read ROM, which both chips answer at once, so they fail on the CRC
    // and the object stays without a type.
    EXPECT_EQ(access.identifyTEDS(single, 0, 0), ERROR_TEDS_CRC);
    EXPECT_EQ(single.getTEDSType(), teds::kChipNone);
    EXPECT_EQ(access.readTEDS(std::make_shared<TEDSData>(), 0, 0, 3), ERROR_TEDS_CRC);

    TEDSChain chain;
    access.wire.clear();
    ASSERT_EQ(access.identifyTEDSChain(chain, 0, 0), 0);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(std::count(access.wire.begin(), access.wire.end(), "select A5"), 1) << "only the ROM read's";
    auto connection = access.createConnection(0, 0);
    // A separate search over the same line gives the expected order; the loop starts it with
    // first() at the front entry and goes on with next().
    teds::OneWireSearch search(*connection);
    for (const auto& data : chain) {
        ASSERT_TRUE(data == chain.front() ? search.first() : search.next());
        EXPECT_EQ(data->getROMCode(), search.romCode());
    }
}

TEST_F(TEDSAccess, ChainReadUsesTheCache)
{
    addDS2431(0x5005);
    auto pio = addDS2406(0x6006);
    pio->setChannelInfo(0x01);
    TEDSChain chain;
    ASSERT_EQ(access.readTEDSChain(chain, 0, 2, 3), 0);
    ASSERT_EQ(chain.size(), 2u);
    // The search order depends on the ROM bits, so the DS2406 is found by its type, not its
    // position.
    const auto ds2406 = chain[0]->getTEDSType() == teds::kChipDS2406 ? chain[0] : chain[1];
    EXPECT_EQ(ds2406->getIOPorts(), 0x10001u);
    const long firstReads = memoryReads();
    EXPECT_EQ(firstReads, 8) << "four pages of each chip";
    EXPECT_EQ(std::count(access.wire.begin(), access.wire.end(), "wb CC"), 0) << "Match ROM after the search";
    const int firstTransfers = bus.transfers;

    // Equal options: the ROM read and the search only.
    const TEDSChain first = chain;
    // The line is still searched to learn which chips are there, but the chain gets the same
    // object pointers from the cache.
    ASSERT_EQ(access.readTEDSChain(chain, 0, 2, 3), 0);
    EXPECT_EQ(chain, first);
    EXPECT_EQ(memoryReads(), firstReads);
    const int searchTransfers = bus.transfers - firstTransfers;
    EXPECT_LT(searchTransfers, firstTransfers);

    // Other options read every chip again.
    ASSERT_EQ(access.readTEDSChain(chain, 0, 2, 1), 0);
    // A cached entry serves only the options it was read with: options 1 miss the entries made
    // with 3, which costs eight more page reads and gives new objects.
    EXPECT_EQ(memoryReads(), 2 * firstReads);
    EXPECT_NE(chain[0], first[0]);

    // A chip gone leaves the cache.
    bridge->setDevice(0, nullptr);
    // The new model has the old serial number and so the same ROM code. The entry for 0x6006 is
    // dropped because the search no longer finds that chip.
    addDS2431(0x5005);
    ASSERT_EQ(access.readTEDSChain(chain, 0, 2, 1), 0);
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(cache(2).size(), 1u);
    EXPECT_EQ(chain[0]->getSerialNumber(), 0x5005u);
    EXPECT_EQ(cache(0).size(), 0u) << "each channel its own cache";

    bridge->setDevice(0, nullptr);
    // An empty line clears the channel's cache but leaves the caller's chain as it was.
    EXPECT_EQ(access.readTEDSChain(chain, 0, 2, 1), WARNING_TEDS_NOT_FOUND);
    EXPECT_EQ(chain.size(), 1u);
    EXPECT_EQ(cache(2).size(), 0u);
}

TEST_F(TEDSAccess, WriteWithChecksumBytes)
{
    auto chip = addDS2431(0x7007);
    auto data = std::make_shared<TEDSData>();
    // Reading first gives the object its type and ROM code, and the cache an entry that the write
    // must remove.
    ASSERT_EQ(access.readTEDS(data, 0, 0, 3), 0);
    ASSERT_EQ(cache(0).size(), 1u);

    // With 31 data bytes to a page, 100 bytes fill three pages and put 7 into the fourth; the rest
    // is padded with zeros.
    rompagedata_t content(100, 0);
    content[0] = 0x37; // the first page's 31 data bytes sum to 0x37
    data->setMemoryData(0, content);
    ASSERT_EQ(access.writeTEDS(data, 0, 0, 3), 0);
    EXPECT_EQ(cache(0).size(), 0u);
    rompagedata_t memory(128);
    chip->readMemory(memory.data(), memory.size(), 0);
    // The checksum byte is 0x100 - 0x37 = 0xC9, and the data start behind it at byte 1.
    EXPECT_EQ(memory[0], 0xC9);
    EXPECT_EQ(memory[1], 0x37);
    for (int page = 0; page < 4; ++page)
        EXPECT_EQ(sum(rompagedata_t(memory.begin() + 32 * page, memory.begin() + 32 * (page + 1))), 0) << page;
    EXPECT_EQ(rompagedata_t(memory.begin() + 100, memory.end()), rompagedata_t(28, 0)) << "padded";

    auto check = std::make_shared<TEDSData>();
    ASSERT_EQ(access.readTEDS(check, 0, 0, 3), 0);
    content.resize(124, 0);
    EXPECT_EQ(check->getMemoryData(0), content);

    // One byte more than the 124 that fit beside four checksum bytes, so the write is refused.
    data->setMemoryData(0, rompagedata_t(125, 1));
    EXPECT_EQ(access.writeTEDS(data, 0, 0, 2), ERROR_TEDS_DATA_INVALID);
    EXPECT_EQ(cache(0).size(), 1u) << "nothing written, cache kept";
    // Options 1 write the 128 bytes as they are. Each page sums to 32, not 0, which gives a
    // warning, but the data reach the chip all the same.
    data->setMemoryData(0, rompagedata_t(128, 1));
    EXPECT_EQ(access.writeTEDS(data, 0, 0, 1), WARNING_TEDS_WRITE_CHECK);
    chip->readMemory(memory.data(), memory.size(), 0);
    EXPECT_EQ(memory, rompagedata_t(128, 1));
}

TEST_F(TEDSAccess, ChainWriteMatchesTheChipOnTheLine)
{
    auto chip = addDS2431(0x8008);
    auto pio = addDS2406(0x9009);
    // A client's object: no ROM code, only the type and serial number.
    auto data = std::make_shared<TEDSData>();
    data->setTEDSType(teds::kChipDS2431);
    data->setSerialNumber(0x8008);
    // Each page sums to 32 times 0x11 = 544, which is 0x20 modulo 256 and not 0; options 0 write
    // it without a warning.
    data->setMemoryData(0, rompagedata_t(128, 0x11));
    ASSERT_EQ(access.writeTEDS(data, 0, 0, 0), 0);
    rompagedata_t memory(128);
    chip->readMemory(memory.data(), memory.size(), 0);
    EXPECT_EQ(memory, rompagedata_t(128, 0x11));
    EXPECT_EQ(std::count(access.wire.begin(), access.wire.end(), "wb CC"), 0) << "Match ROM";

    auto other = std::make_shared<TEDSData>();
    // No chip on the line has this serial number, so the write finds no target and returns an
    // error.
    other->setSerialNumber(0x9999);
    EXPECT_EQ(access.writeTEDS(other, 0, 0, 0), ERROR_TEDS_WRITE_CHECK);

    // A DS2406 of chip type 0: the ports are written, the memory is not.
    auto ports = std::make_shared<TEDSData>();
    ports->setSerialNumber(0x9009);
    ports->setTEDSType(teds::kChipDS2406);
    ports->setIOPorts(teds::IOPortsData {1, 0});
    EXPECT_EQ(access.writeTEDS(ports, 0, 0, 0), WARNING_TEDS_WRITE_SUPPORT);
    // Despite the warning the port values 1 and 0 have reached the two low bits.
    EXPECT_EQ(pio->channelInfo() & 0x03, 0x01);

}

TEST_F(TEDSAccess, IOPortsOfAnIdentifiedChip)
{
    auto pio = addDS2406(0x0A0A);
    auto data = std::make_shared<TEDSData>();
    ASSERT_EQ(access.identifyTEDS(*data, 0, 0), 0);
    access.wire.clear();
    ASSERT_EQ(access.writeIOPorts(data, 0, 3, teds::IOPortsData {1, 1}), 0) << "no SupportTEDS check";
    EXPECT_EQ(pio->channelInfo() & 0x03, 0x03);
    Calls matchRom {"reset", "wb 55"};
    for (const uint8_t byte : data->getROMCode())
        matchRom.push_back(fmt::format("wb {:02X}", byte));
    // Reset, 55 and the eight ROM bytes make ten entries. They open the trace, so the stored code
    // is used without reading or searching for it again.
    EXPECT_EQ(Calls(access.wire.begin(), access.wire.begin() + 10), matchRom);
}

TEST_F(TEDSAccess, BridgeLocationAndOptions)
{
    // 0x30 is the bridge's 7-bit address 0x18 shifted left by one bit, and the second value equals
    // kChannelWord.
    EXPECT_EQ(access.getBridgeLocation(0, 1), (std::pair<int32_t, int32_t> {0x30, 0x00040000}));
    EXPECT_EQ(access.getReadOptions(), 0);
}

TEST(TEDSAccessNoBoards, ReadsNeedTheBoardManager)
{
    teds_hw_test::TestFamily access;
    TEDSChain chain;
    // This test sets up no board, so the manager is absent and the call throws before the first
    // bus operation.
    EXPECT_THROW(access.readTEDSChainPrepared(chain, 0, 0, 3), std::runtime_error);
    EXPECT_TRUE(access.wire.empty());
}

} // namespace teds_access_test
