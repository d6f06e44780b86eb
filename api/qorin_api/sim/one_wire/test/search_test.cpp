/*
 * Enumerates the chips behind a simulated DS2482 bridge and compares the ids found with those
 * attached. RomSearch issues bridge commands through BridgeBus; each pass walks the 64 id bits by
 * triplets and leaves behind the branch point from which the next pass departs. The tests cover
 * several families on one channel, a chip on another channel, selection by a completed search, and
 * an empty channel.
 */
#include "qorin_api/sim/one_wire/ds2406.h"
#include "qorin_api/sim/one_wire/ds2430a.h"
#include "qorin_api/sim/one_wire/ds2431.h"
#include "qorin_api/sim/one_wire/ds2433.h"

#include "bridge_bus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace ow_test::search_test {

using qorin_api_sim::onewire::crc8;
using qorin_api_sim::onewire::RomId;

// The published 1-Wire search with discrepancy tracking, over the bridge's triplet command.
class RomSearch {
public:
    explicit RomSearch(BridgeBus& bus) : bus_(bus) {}

    // The same id buffer goes into every pass, because next() replays the previous id's leading
    // bits from it. An object serves for one full search: lastDevice_ stays set afterwards, so a
    // second call would return an empty list.
    std::vector<RomId> all()
    {
        std::vector<RomId> found;
        RomId id{};
        while (!lastDevice_ && next(id))
            found.push_back(id);
        return found;
    }

private:
    bool next(RomId& id)
    {
        EXPECT_EQ(bus_.command(0xB4), ApiSuccess);
        // Bit 0x02 reports a presence pulse after the reset. Without one there is nobody to
        // search.
        if ((bus_.readRegister() & 0x02) == 0)
            return false;
        EXPECT_EQ(bus_.command(0xA5, 0xF0), ApiSuccess);
        int lastZero = 0;
        for (int bitNumber = 1; bitNumber <= 64; ++bitNumber) {
            // Ids travel lowest bit first within each byte: bit number 9 is byte 1, mask 0x01, the
            // lowest bit of the serial.
            const int byte = (bitNumber - 1) / 8;
            const uint8_t mask = static_cast<uint8_t>(1 << ((bitNumber - 1) % 8));
            // Before the last discrepancy the previous id is repeated, at it the 1 branch is now
            // taken, and beyond it 0 is tried first. On the first pass lastDiscrepancy_ is 0, so
            // every direction is 0.
            const bool direction =
                bitNumber < lastDiscrepancy_ ? (id[byte] & mask) != 0 : bitNumber == lastDiscrepancy_;
            const uint8_t status = bus_.triplet(direction);
            const bool idBit = (status & 0x20) != 0;
            const bool complementBit = (status & 0x40) != 0;
            const bool taken = (status & 0x80) != 0;
            // Both bits read as 1 when no chip pulls the line low, meaning that no participant is
            // left.
            if (idBit && complementBit)
                return false;
            // Two zeros mean that chips with both values remain. The highest position where 0 was
            // taken is where the next pass turns. With only serials 0xE74300 and 0xE74301 present,
            // the first pass records 9; the second takes 1 there, records nothing and is the last.
            if (!idBit && !complementBit && !taken)
                lastZero = bitNumber;
            id[byte] = taken ? static_cast<uint8_t>(id[byte] | mask) : static_cast<uint8_t>(id[byte] & ~mask);
        }
        lastDiscrepancy_ = lastZero;
        lastDevice_ = lastZero == 0;
        // A CRC mismatch also ends all(), and the damaged id is not added to the result.
        return crc8(id.data(), 7) == id[7];
    }

    BridgeBus& bus_;
    int lastDiscrepancy_ = 0;
    bool lastDevice_ = false;
};

TEST(Ds2482Search, FindsEveryChipOfTheChannelAndNothingElse)
{
    qorin_api_sim::ds2482::Device bridge(0x18, 2);
    bridge.setAddress(0x18);
    // The ids part at different depths: equal serials under different families split within the
    // first 8 bits, 0xE74301 splits at bit 9, and 0x800000E74300 only at bit 56, the serial's
    // last.
    const std::vector<std::shared_ptr<qorin_api_sim::onewire::BaseDevice>> chips = {
        std::make_shared<qorin_api_sim::ds2431::Device>(0xE74300),
        std::make_shared<qorin_api_sim::ds2431::Device>(0xE74301), // differs in the serial's last bit
        std::make_shared<qorin_api_sim::ds2431::Device>(0x800000E74300),
        std::make_shared<qorin_api_sim::ds2433::Device>(0xE74300),
        std::make_shared<qorin_api_sim::ds2430a::Device>(0x123456789ABC),
        std::make_shared<qorin_api_sim::ds2406::Device>(0),
    };
    std::set<RomId> expected;
    for (const auto& chip : chips) {
        bridge.addDevice(0, chip);
        expected.insert(chip->romId());
    }
    bridge.addDevice(1, std::make_shared<qorin_api_sim::ds2431::Device>(0x42)); // another channel

    BridgeBus bus(bridge);
    const std::vector<RomId> found = RomSearch(bus).all();
    EXPECT_EQ(std::set<RomId>(found.begin(), found.end()), expected);
    // The set would hide an id reported twice, so the count is compared as well.
    EXPECT_EQ(found.size(), expected.size());
}

TEST(Ds2482Search, SelectsTheLastChipFoundForAFunctionCommand)
{
    qorin_api_sim::ds2482::Device bridge(0x18, 1);
    bridge.setAddress(0x18);
    auto low = std::make_shared<qorin_api_sim::ds2431::Device>(0x10);
    auto high = std::make_shared<qorin_api_sim::ds2431::Device>(0x11);
    const uint8_t lowByte = 0x5A;
    low->writeMemory(&lowByte, 1, 0);
    bridge.addDevice(0, low);
    bridge.addDevice(0, high);
    BridgeBus bus(bridge);
    RomSearch search(bus);
    ASSERT_EQ(search.all().size(), 2U);
    // The search ended on the second id found; one search with the zero branch reaches the
    // chip whose first differing bit is 0 (serial 0x10) and reads its memory.
    bus.command(0xB4);
    bus.command(0xA5, 0xF0);
    const RomId id = low->romId();
    // Steering each triplet with the wanted id's own bit drops the other chip at bit 9, where 0x10
    // has 0 and 0x11 has 1. After 64 bits the remaining chip is selected, as after a Match ROM.
    for (int bit = 0; bit < 64; ++bit)
        bus.triplet(((id[bit / 8] >> (bit % 8)) & 1) != 0);
    // The chip now takes 0xF0 as Read Memory rather than Search ROM; the two zero bytes are the
    // address.
    for (uint8_t byte : {0xF0, 0x00, 0x00})
        bus.command(0xA5, byte);
    ASSERT_EQ(bus.command(0x96), ApiSuccess);
    // Points the bridge's read pointer at the data register; otherwise the next register read
    // would not return the byte just fetched.
    EXPECT_EQ(bus.command(0xE1, 0xE1), ApiSuccess);
    EXPECT_EQ(bus.readRegister(), lowByte);
}

TEST(Ds2482Search, EmptyChannelFindsNone)
{
    qorin_api_sim::ds2482::Device bridge(0x18, 1);
    bridge.setAddress(0x18);
    BridgeBus bus(bridge);
    EXPECT_TRUE(RomSearch(bus).all().empty());
}

} // namespace ow_test::search_test
