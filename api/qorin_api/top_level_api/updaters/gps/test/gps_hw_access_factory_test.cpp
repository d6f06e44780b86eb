/*
 * Checks which command set the factory makes for each receiver code. The fixture stores the code
 * in the properties of channel 0, the factory is called for that board and channel, and the result
 * is tested for both its class and the code it holds.
 */
#include "qorin_api/top_level_api/updaters/gps/gps_hw_access.h"

#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/top_level_api/updaters/param_update_channels/test/update_board_fixture.h"

#include <gtest/gtest.h>

namespace gps_hw_access_factory_test {

class GpsFactoryTest : public ::testing::Test, public update_test::UpdateBoardFixture {
protected:
    // Channel 0's "ReceiverType" code; none when negative.
    void receiverType(int32_t code)
    {
        // New properties on each call keep a code from an earlier loop pass from lingering.
        auto properties = std::make_shared<Prop::Board>(0);
        properties->addChannel(0, PropChannelUART);
        if (code >= 0)
            properties->findChannel(0, PropChannelUART)->properties["ReceiverType"]->elements.emplace_back(
                ValueVariant(static_cast<uint32_t>(code)));
        board()->setProperties(properties);
    }
};

template <class Access>
bool madeFor(const std::shared_ptr<gps::IfGPSHWAccess>& made, int32_t code)
{
    // A dynamic_cast of a null pointer is null, so a missing object fails the check instead of
    // crashing. Comparing the code as well matters where two codes share a class, as 2 and 3 do.
    const auto* access = dynamic_cast<const Access*>(made.get());
    return access != nullptr && access->receiverCode() == code;
}

TEST_F(GpsFactoryTest, ReceiverTypeChoosesTheCommandSet)
{
    const struct {
        int32_t code;
        // A pointer to the template instance lets one table hold checks for different classes.
        bool (*check)(const std::shared_ptr<gps::IfGPSHWAccess>&, int32_t);
    } cases[] = {
        {1, &madeFor<gps::GPSHWAccess_Navsync>}, {2, &madeFor<gps::GPSHWAccess_Topcon>},
        {3, &madeFor<gps::GPSHWAccess_Topcon>},  {4, &madeFor<gps::GPSHWAccess_NV08C>},
        {5, &madeFor<gps::GPSHWAccess_OEM719>},  {6, &madeFor<gps::GPSHWAccess_OEM719>},
        {7, &madeFor<gps::GPSHWAccess_LIV3F>},
    };
    for (const auto& c : cases) {
        receiverType(c.code);
        EXPECT_TRUE(c.check(gps::createGPSHWAccess(0, 0), c.code)) << c.code;
    }
    // 0 and 8 lie just outside the codes 1 to 7, and -1 leaves the property without a value.
    for (const int32_t none : {0, 8, -1}) {
        receiverType(none);
        EXPECT_EQ(gps::createGPSHWAccess(0, 0), nullptr) << none;
    }
}

} // namespace gps_hw_access_factory_test
