#pragma once

// A client of one simulated board of a catalogued family, simulated alone (a test
// configuration): the driver started and stopped around each test, text settings by target.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace driver_test {

class CatalogueBoardClient : public ::testing::Test {
protected:
    // The family's base model in eight hex digits.
    explicit CatalogueBoardClient(std::string baseModel) : baseModel_(std::move(baseModel)) {}

    void SetUp() override
    {
        QorinConfig::instance().setValue("simulation/simulatedboards",
                                         qn_testing::catalogueBoardDefinitions(1, baseModel_));
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        ASSERT_EQ(boards, -1);
    }
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    static int set(const std::string& target, const std::string& item, const std::string& value)
    {
        std::string t = target;
        std::string name = item;
        std::string text = value;
        return KaLoSetParamStruct_str(t.data(), name.data(), text.data());
    }

    DriverEnvironment env;

private:
    std::string baseModel_;
};

} // namespace driver_test
