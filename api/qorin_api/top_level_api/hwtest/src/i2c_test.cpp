/*
 * Loads I2C test sequences from XML, sends their steps to a board's devices and turns the outcome
 * into XML result entries. A test takes its name and steps from one node; running it goes through
 * the shared step runner and then folds the step results into one result and one try count. The
 * reporting functions read only those two members, so they are meaningful after a run. A test that
 * was loaded but not run still holds its non-zero start value and is reported as a failure.
 */
#include "qorin_api/top_level_api/hwtest/src/i2c_test.h"

#include "qorin_api/log/api_trace.h"
#include "qorin_api/log/result_log.h"
#include "qorin_api/low_level_api/board/backend_interfaces.h"
#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/top_level_api/hwtest/src/test_sequences.h"

#include "xml_wrapper/xpugi.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <limits>

namespace hwtest {

int readHexValue(const char* text, int fallback)
{
    const char* p = text;
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p)) != 0)
        ++p;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        p += 2;
    // The sum is 64 bits wide and checked after each digit, so it cannot overflow: 0x7FFFFFFF is
    // returned, while 0x80000000 already yields the fallback.
    int64_t value = 0;
    bool digits = false;
    for (; std::isxdigit(static_cast<unsigned char>(*p)) != 0; ++p) {
        const int digit = std::isdigit(static_cast<unsigned char>(*p)) != 0 ? *p - '0'
                                                                             : std::tolower(static_cast<unsigned char>(*p)) - 'a' + 10;
        value = value * 16 + digit;
        if (value > std::numeric_limits<int32_t>::max())
            return fallback;
        digits = true;
    }
    // Text such as "0x" or "xyz" has no digit and gives the fallback, which keeps it distinct from
    // a real "0".
    return digits ? static_cast<int>(value) : fallback;
}

void I2CTestStep::readFromNode(const pugi::xml_node& node)
{
    if (const pugi::xml_attribute a = node.attribute("Adress"))
        I2C_addr = readHexValue(a.value(), 0);
    if (const pugi::xml_attribute a = node.attribute("CMD")) {
        I2C_cmd = readHexValue(a.value(), 0);
        // The digit count comes from the text, because the value alone would lose leading zeros:
        // "0x01" has four characters and gives 2, "0x0102" gives 4. The subtraction stands for the
        // 0x prefix.
        I2C_cmdlen = static_cast<int>(xpugi::getAttributeText(a).size()) - 2;
    }
    if (const pugi::xml_attribute a = node.attribute("SCLSource"))
        I2C_scl = readHexValue(a.value(), 0);
}

void I2CTestStep::execute(int board_no)
{
    QORIN_TRACE_SCOPE(3,
                      " int board_no = {}, int I2C_addr = 0x{:08X}, int I2C_cmd = 0x{:08X}, int I2C_cmdlen = {}, "
                      "int I2C_resp = 0x{:08X}, int I2C_scl = 0x{:08X},",
                      board_no, I2C_addr, I2C_cmd, I2C_cmdlen, I2C_resp, I2C_scl);
    const auto backends = QorinBoardMgr::instance()->getBoard(board_no)->getBackends();
    const auto access = backends != nullptr ? backends->getI2CAccess() : nullptr;
    // A board without backends or without I2C access ends the step here, and tries keeps its start
    // value of -1.
    if (access == nullptr) {
        result = ERR_INTERNAL_ERROR;
        return;
    }
    // The description holds the 8-bit address, whose lowest bit is not part of the device address:
    // 0xA0 becomes 0x50.
    const auto address = static_cast<uint8_t>((I2C_addr >> 1) & 0xFF);
    const auto clock = static_cast<uint32_t>(I2C_scl);
    // Two digits send one byte. Four digits are split high byte first, so 0x0102 passes 0x01 and
    // then 0x02.
    if (I2C_cmdlen == 2) {
        result = access->writeByte(address, clock, static_cast<uint8_t>(I2C_cmd & 0xFF), &tries);
    } else if (I2C_cmdlen == 4) {
        result = access->writeCommandByte(address, clock, static_cast<uint8_t>((I2C_cmd >> 8) & 0xFF),
                                          static_cast<uint8_t>(I2C_cmd & 0xFF), &tries);
    } else {
        QORIN_LOG_ERROR("I2C command length not supported");
        result = ERR_INTERNAL_ERROR;
    }
    logNonZero(qorinTraceScope, result);
}

void I2CTest::readFromNode(const pugi::xml_node& node)
{
    QORIN_TRACE_SCOPE(4, "");
    readSequence(qorinTraceScope, node, I2C_name, "Name attribute unavailable on I2Csequence",
                 [this](const pugi::xml_node& step) { I2C_steps.emplace_back().readFromNode(step); });
}

int I2CTest::execute(int board_no)
{
    QORIN_TRACE_SCOPE(3, " int board_no = {}, std::string I2C_name = {},", board_no, I2C_name);
    runSteps(qorinTraceScope, I2C_steps, board_no);
    combine();
    return 0;
}

void I2CTest::combine()
{
    QORIN_TRACE_SCOPE(3, "");
    // Without a combined result the try count stays as it was, which the report shows as
    // "UnknownText" if it is still -1.
    if (!combineSteps(qorinTraceScope, I2C_steps, I2CTest_result))
        return;
    // The step that needed the most tries speaks for the whole sequence; steps that never ran hold
    // -1 and cannot win against one that did.
    I2C_tries_needed = std::max_element(I2C_steps.begin(), I2C_steps.end(), [](const I2CTestStep& a, const I2CTestStep& b) {
                           return a.tries < b.tries;
                       })->tries;
    QORIN_LOG_DEBUG("I2C test result int I2CTest_result = {},", I2CTest_result);
    QORIN_LOG_DEBUG("I2C I2C_tries_needed int I2C_tries_needed = {},", I2C_tries_needed);
}

void appendI2CTestResults(const std::vector<I2CTest>& tests, pugi::xml_node element, unsigned firstId)
{
    for (size_t i = 0; i < tests.size(); ++i) {
        const I2CTest& test = tests[i];
        // Numbering continues from firstId, so entries can follow others in the same element:
        // firstId 2 names the first two ID2 and ID3.
        pugi::xml_node entry = element.append_child(fmt::format("ID{}", firstId + i).c_str());
        xpugi::setAttribute(entry, "Device", test.I2C_name);
        xpugi::setAttribute(entry, "Passed", test.I2CTest_result == 0 ? "True" : "HardwareError");
        xpugi::setAttribute(entry, "TriesNeeded",
                            test.I2C_tries_needed >= 1 ? std::to_string(test.I2C_tries_needed) : "UnknownText");
    }
}

bool allI2CTestsPassed(const std::vector<I2CTest>& tests)
{
    // An empty list counts as passed.
    return std::all_of(tests.begin(), tests.end(), [](const I2CTest& t) { return t.I2CTest_result == 0; });
}

void clearI2CTests(std::vector<I2CTest>& tests)
{
    tests.clear();
}

} // namespace hwtest
