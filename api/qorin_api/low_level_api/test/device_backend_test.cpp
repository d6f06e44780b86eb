#include "qorin_api/low_level_api/device_backend.h"

#include "qorin_api/testing/recording_device_backend.h"

#include <gtest/gtest.h>

namespace {

class BackendMode : public ::testing::Test {
protected:
    void TearDown() override { DevSetBackendMode(saved_); }
    int saved_ = DevGetBackendMode();
};

TEST_F(BackendMode, IsTheBoardDriverAtLoadAndTakesAnyValue)
{
    EXPECT_EQ(saved_, DEV_BACKEND_PCI);
    for (const int mode : {0, 2, 3, -1}) {
        DevSetBackendMode(mode);
        EXPECT_EQ(DevGetBackendMode(), mode);
    }
}

TEST_F(BackendMode, InstalledBackendsServeTheirModeUntilRemoved)
{
    {
        qn_testing::RecordingDeviceBackend simulator(DEV_BACKEND_SIMULATOR);
        EXPECT_EQ(&deviceBackend(DEV_BACKEND_SIMULATOR), &simulator);
        EXPECT_NE(&deviceBackend(DEV_BACKEND_TIRVO), &simulator);
    }
    EXPECT_EQ(&deviceBackend(DEV_BACKEND_SIMULATOR), &deviceBackend(3));
    EXPECT_EQ(setDeviceBackend(3, nullptr), nullptr);
}

TEST_F(BackendMode, AModeWithoutBackendOpensNothingAndAnswersTheRestWithSuccess)
{
    IfDeviceBackend& idle = deviceBackend(7);
    void* handle = reinterpret_cast<void*>(5);
    char error[kOpenErrorTextSize] = {};
    EXPECT_EQ(idle.deviceOpen(0, &handle, error), ApiFailed);
    EXPECT_EQ(idle.deviceClose(handle), ApiFailed);
    EXPECT_EQ(handle, reinterpret_cast<void*>(5));
    uint32_t data = 99;
    EXPECT_EQ(idle.registerRead(handle, 1, 0, &data), ApiSuccess);
    EXPECT_EQ(data, 99u);
    EXPECT_EQ(idle.deviceFd(5), -1);
    EXPECT_FALSE(idle.hasI2cMaster());
    EXPECT_FALSE(idle.acqGetStartTime(handle, nullptr, nullptr).has_value());
}

} // namespace
