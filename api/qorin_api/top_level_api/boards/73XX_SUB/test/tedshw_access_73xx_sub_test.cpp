/*
 * Checks the 1-Wire line chosen by the sub-module's TEDS access, using the select command recorded
 * on the simulated I2C bus. Unlike on the power boards, channels 4 to 7 have lines of their own.
 */
#include "qorin_api/top_level_api/boards/73XX_SUB/tedshw_access_73xx_sub.h"

#include "qorin_api/testing/front_end_board.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sub_teds_test {

TEST(TEDSHWAccess_73xx_sub, OneLinePerChannelWrappingAtEight)
{
    qn_testing::FrontEndBoard front(8);
    teds::TEDSHWAccess_73xx_sub access;
    const struct {
        int channel;
        const char* transfer;
    } cases[] = {{5, "@10000 30 w C3 A5"}, {0, "@10000 30 w C3 F0"}, {7, "@10000 30 w C3 87"}, {9, "@10000 30 w C3 E1"}};
    for (const auto& c : cases) {
        front.bus.clearTransfers();
        EXPECT_EQ(access.prepareHardware(0, c.channel), 0);
        EXPECT_EQ(front.bus.transferTexts(), (std::vector<std::string> {c.transfer})) << c.channel;
    }
    // The I2C channel is the same whatever board and channel are asked for.
    EXPECT_EQ(access.getI2CChannel(1, 3), 0x10000u);
    front.bus.clearTransfers();
    EXPECT_EQ(access.restoreHardware(0, 2), 0);
    EXPECT_TRUE(front.bus.transfers().empty());
}

} // namespace sub_teds_test
