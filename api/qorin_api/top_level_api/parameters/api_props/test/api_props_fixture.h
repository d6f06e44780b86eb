#pragma once

#include "qorin_api/model/config/qorin_config.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/parameters/api_props/api_prop_tables.h"
#include "qorin_api/top_level_api/parameters/param_text/prop_handler.h"

#include <gtest/gtest.h>

// The library's own tables installed, no boards, the configuration at its initial values and
// every directory and log setting the test's own.
class ApiProps : public ::testing::Test {
protected:
    ApiProps()
    {
        QorinConfig::release();
        registerApiPropTables();
    }
    ~ApiProps() override
    {
        for (const int32_t type : {23, 24, 25, 27, 36, 37, 38, 39, 40, 41, kExtendedTedsTableKey})
            setPropHandlerTable(type, {});
        QorinConfig::release();
    }

    log_test::LogEnvironment env_;
    qn_testing::ScopedDeviceTable boards_;
};
