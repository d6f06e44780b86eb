/*
 * Test fixture that gathers the repairs reported while a test runs into one shared list, which
 * tests read back whole or as paths.
 */
#pragma once

// A reporter of its own for each test of what the prints mended.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xml_wrapper/xml_print_repair.h"

namespace told_repairs {

class ToldRepairsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The list is static and outlives each test, so entries of an earlier one must go first.
        told().clear();
        previous_ = xpugi::setPrintRepairReporter(&tell);
    }
    void TearDown() override { xpugi::setPrintRepairReporter(previous_); }

    static std::vector<xpugi::PrintRepair>& told()
    {
        static std::vector<xpugi::PrintRepair> repairs;
        return repairs;
    }
    static std::vector<std::string> toldPaths()
    {
        std::vector<std::string> paths;
        for (const xpugi::PrintRepair& repair : told())
            paths.push_back(repair.path);
        return paths;
    }

private:
    // Being static, it has no fixture object to reach, hence the static list.
    static void tell(const xpugi::PrintRepair& repair) { told().push_back(repair); }

    xpugi::PrintRepairReporter previous_ = nullptr;
};

} // namespace told_repairs
