/*
 * Runs the KM43 sensor access against a simulated box and checks the bytes the box received, the
 * baud rates used and the result codes. Each access test builds its box before the access object,
 * then reads the recorded traffic back through the box. The last test goes through the plugin
 * table instead and checks that the board family yields this access type.
 */
#include "qorin_api/top_level_api/boards/KM43/tedshw_access_km43d.h"
#include "qorin_api/top_level_api/boards/KM43/km43_board_family.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_hw_access_factory.h"

#include "qorin_api/top_level_api/boards/KM43/test/box_line.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/top_level_api/channels/teds_hw/teds_data.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tedshw_access_km43d_test {

using teds::TEDSHWAccess_KM43D;
using BoxBytes = std::vector<uint8_t>;

// The third byte, 0x30, is the divider 48: 7372800 / (16 + 48) = 115200.
const BoxBytes kBaudTo115200 = {'W', 0x00, 0x30, 0x01, 0x00, 'P'};

// Looks for the part as one unbroken run anywhere in the traffic, so the checks don't depend on
// what is sent before or after it.
bool holds(const BoxBytes& sent, const BoxBytes& part)
{
    return std::search(sent.begin(), sent.end(), part.begin(), part.end()) != sent.end();
}

TEST(TEDSHWAccessKM43D, ABoxAtTheWorkingRateIsOnlySelected)
{
    km43_test::TamperedBox box;
    TEDSHWAccess_KM43D access;
    EXPECT_EQ(access.prepareHardware(0, 3), 0);
    EXPECT_FALSE(holds(box.sent(), kBaudTo115200));
    // 0x30 and 0x31 are one I2C address in its write and read form: the selection is written, then
    // one byte is read back.
    EXPECT_TRUE(holds(box.sent(), {'S', 0x30, 0x02, 0xC3, 0xC3, 'S', 0x31, 0x01, 'P'}));
    EXPECT_EQ(access.restoreHardware(0, 3), 0);
    EXPECT_EQ(access.getI2CChannel(0, 3), 0U);
}

TEST(TEDSHWAccessKM43D, ABoxAtFactoryRateIsSwitchedOver)
{
    km43_test::TamperedBox box(9600);
    TEDSHWAccess_KM43D access;
    EXPECT_EQ(access.prepareHardware(0, 12), 0);
    EXPECT_EQ(box.line->bridgeBaud(), 115200U);
    EXPECT_TRUE(holds(box.sent(), kBaudTo115200)) << "BRG 48 for 115200 from the 7.3728 MHz clock";
    // An assertion that ends the test, because the next line indexes the list.
    ASSERT_GE(box.line->rates.size(), 3U);
    EXPECT_EQ(box.line->rates[1], 9600U) << "sent while the UART talks at 9600";
}

// The inner block destroys the first box and access before the second pair is built.
TEST(TEDSHWAccessKM43D, NoBoxAndAStuckPeerAreNotFound)
{
    {
        km43_test::TamperedBox box(115200, "");
        TEDSHWAccess_KM43D access;
        EXPECT_EQ(access.prepareHardware(0, 0), ERROR_TEDS_NOT_FOUND);
        EXPECT_FALSE(holds(box.sent(), {'S', 0x30, 0x02, 0xC3})) << "no channel select";
    }
    km43_test::TamperedBox box;
    box.line->flood = true;
    TEDSHWAccess_KM43D access;
    EXPECT_EQ(access.testBaudRate(0, 115200), ERROR_TEDS_NOT_FOUND);
}

// The common TEDS code over the box's connections reads the sensor chip of a channel.
TEST(TEDSHWAccessKM43D, ReadsTheSensorChainOfAChannel)
{
    km43_test::TamperedBox box;
    TEDSHWAccess_KM43D access;
    teds::TEDSChain chain;
    EXPECT_EQ(access.readTEDSChain(chain, 0, 4, teds::kSkipFeatureCheck), 0);
    ASSERT_EQ(chain.size(), 1U);
    EXPECT_EQ(chain[0]->getROMCode().front(), 0x2D);
}

} // namespace tedshw_access_km43d_test

namespace tedshw_access_km43d_test {

TEST(Km43BoxFamily, MakesTheAccessItsTedsTypeNames)
{
    const board_plugins::BoardFamily family = km43_box::boardFamily();
    ASSERT_EQ(family.tedsAccesses.size(), 1U);
    EXPECT_EQ(family.tedsAccesses[0].key, "Teds_KM43D");
    board_plugins::BoardPluginTable table;
    table.add(family);
    // The lookup spells the key in lower case while the family registers "Teds_KM43D", so matching
    // must ignore case.
    EXPECT_NE(std::dynamic_pointer_cast<TEDSHWAccess_KM43D>(
                  table.make(&board_plugins::BoardFamily::tedsAccesses, "teds_km43d", 0)),
              nullptr);
}

} // namespace tedshw_access_km43d_test
