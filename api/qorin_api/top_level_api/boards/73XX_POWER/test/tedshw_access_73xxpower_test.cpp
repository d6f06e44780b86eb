#include "qorin_api/top_level_api/boards/73XX_POWER/tedshw_access_73xxpower.h"

#include "qorin_api/testing/front_end_board.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace power_teds_test {

// DS2482-800 datasheet: channel-select codes of lines 0 to 7.
TEST(Ds2482ChannelSelectCode, TheDatasheetsCodes)
{
    const uint8_t codes[] = {0xF0, 0xE1, 0xD2, 0xC3, 0xB4, 0xA5, 0x96, 0x87};
    for (int line = 0; line < 8; ++line)
        EXPECT_EQ(teds::ds2482ChannelSelectCode(line), codes[line]) << line;
}

TEST(TEDSHWAccess_73xxpower, ChannelsZeroToThreeHaveTheirLinesTheRestLineZero)
{
    qn_testing::FrontEndBoard front(8);
    teds::TEDSHWAccess_73xxpower access;
    const struct {
        int channel;
        const char* transfer;
    } cases[] = {{2, "@10000 30 w C3 D2"}, {0, "@10000 30 w C3 F0"}, {6, "@10000 30 w C3 F0"}, {3, "@10000 30 w C3 C3"}};
    for (const auto& c : cases) {
        front.bus.clearTransfers();
        EXPECT_EQ(access.prepareHardware(0, c.channel), 0);
        EXPECT_EQ(front.bus.transferTexts(), (std::vector<std::string> {c.transfer})) << c.channel;
    }
    EXPECT_EQ(access.getI2CChannel(3, 9), 0x10000u);
    front.bus.clearTransfers();
    EXPECT_EQ(access.restoreHardware(0, 2), 0);
    EXPECT_TRUE(front.bus.transfers().empty());
    // The refusal stays on the simulated bus, so this check follows the cases that expect an
    // answer.
    front.bus.refuse(0x30);
    EXPECT_NE(access.prepareHardware(0, 1), 0) << "a bridge that does not answer";
}

} // namespace power_teds_test
