#pragma once

// One I2C test sequence of a board's hardware-check description and its steps.

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace hwtest {

struct I2CTestStep {
    int I2C_scl = 0;
    int I2C_addr = 0; // 8-bit form
    int I2C_cmd = 0;
    int I2C_cmdlen = 0; // hexadecimal digits: 2 or 4
    int I2C_resp = 0;
    int result = 100010; // not run
    int tries = -1;

    void readFromNode(const pugi::xml_node& node);
    void execute(int board_no);
};

class I2CTest {
public:
    std::string I2C_name;
    std::vector<I2CTestStep> I2C_steps;
    int I2CTest_result = 100010; // not run
    int I2C_tries_needed = -1;

    void readFromNode(const pugi::xml_node& node);
    // Runs the steps until one does not answer 0. Always 0; the outcome is in the members.
    int execute(int board_no);
    void combine();
};

// Leading white space, an optional 0x, hexadecimal digits up to the first other character;
// `fallback` without a digit or for a value past a signed 32-bit int.
int readHexValue(const char* text, int fallback);

void appendI2CTestResults(const std::vector<I2CTest>& tests, pugi::xml_node element, unsigned firstId);
bool allI2CTestsPassed(const std::vector<I2CTest>& tests);
void clearI2CTests(std::vector<I2CTest>& tests);

} // namespace hwtest
