#include "qorin_api/top_level_api/PropertyXML/gps_receiver_settings.h"

#include <gtest/gtest.h>

namespace gps_receiver_settings_test {

TEST(GetGpsReceiverSettingName, NamesAndValuesOutside)
{
    EXPECT_STREQ(GetGpsReceiverSettingName(0), "ReceiverDynamic");
    EXPECT_STREQ(GetGpsReceiverSettingName(static_cast<int>(GpsReceiverSetting::PositionSmoothing)),
                 "PositionSmoothing");
    EXPECT_STREQ(GetGpsReceiverSettingName(static_cast<int>(GpsReceiverSetting::SBAS)), "SBAS");
    EXPECT_STREQ(GetGpsReceiverSettingName(3), "VelocityType");
    EXPECT_EQ(GetGpsReceiverSettingName(-1), nullptr);
    EXPECT_EQ(GetGpsReceiverSettingName(4), nullptr);
}

} // namespace gps_receiver_settings_test
