#pragma once

// A test against the driver started, as a client starts it, on the default configuration's
// simulated boards, and stopped after it.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

namespace driver_test {

class StartedDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        int count = 0;
        ASSERT_EQ(KaLoDriverInit(&count), ERR_NONE);
        ASSERT_EQ(count, -DriverEnvironment::configuredBoards());
    }
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    DriverEnvironment env;
};

} // namespace driver_test
