#pragma once

// The board files' test data and the listing environment of their tests.

#include "qorin_api/testing/listing_environment.h"

#include <fstream>
#include <sstream>
#include <string>

namespace board_files_test {

inline std::string readTestData(const std::string& name)
{
    std::ifstream in(std::string(QN_BOARD_FILES_TEST_DATA) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

using ListingEnvironment = qn_testing::ListingEnvironment;

} // namespace board_files_test
