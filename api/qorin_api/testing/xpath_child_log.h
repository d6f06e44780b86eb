#pragma once

// What a debug log tells of the child processes that evaluated clients' XPath texts
// (client_xpath.h): how many texts each one evaluated, one entry a child.

#include "qorin_api/testing/log_test_support.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qn_testing {

inline std::vector<int> xpathChildEvaluations(const std::filesystem::path& log)
{
    std::vector<int> evaluations;
    for (const std::string& message : log_test::messages(log)) {
        const size_t named = message.find(" XPath text(s) from ");
        if (message.find("were evaluated in a child process") == std::string::npos || named == std::string::npos)
            continue;
        const size_t digits = message.find_last_not_of("0123456789", named - 1) + 1;
        evaluations.push_back(std::stoi(message.substr(digits, named - digits)));
    }
    return evaluations;
}

} // namespace qn_testing
