#include "qorin_api/low_level_api/enclosure/enclosure_data.h"

#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/testing/fake_enclosure_identification.h"
#include "qorin_api/testing/log_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace enclosure_data_log_test {

class CountedEnclosure : public IfEnclosureRecord {
public:
    int GetEncHandle() const override { return handle; }
    void setEncHandle(int newHandle) override { handle = newHandle; }
    void assignFromEnclosureData(const EncIdentData&) override {}

    int handle = -1;
};

class EnclosureDataLog : public log_test::LogFiles {
protected:
    void SetUp() override { log_test::setUp("", 0, devLog, 0); }
};

TEST_F(EnclosureDataLog, EveryEnclosureWithoutDataIsLoggedWithTheResultText)
{
    qn_testing::FakeEnclosureIdentification identification;
    for (const int index : {0, 1}) {
        identification.dataOf[index].locationBus = 4;
        identification.dataOf[index].locationDev = index;
    }
    identification.dataOf[1].identityCode = EncIdentData::kUnrecognisedIdentity;
    std::array<CountedEnclosure, 64> records;
    std::array<IfEnclosureRecord*, 64> enclosures {};
    std::transform(records.begin(), records.end(), enclosures.begin(), [](CountedEnclosure& record) { return &record; });

    uni::log::setLogLevel(7);
    EXPECT_EQ(_GetEnclosuresData(enclosures), 0);
    const std::vector<std::string> lines = log_test::messages(devLog);
    const std::string resultText = LookupErrorConstantText(ERR_INTERNAL_ERROR);
    const auto count = [&](const std::string& part) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(part) != std::string::npos; });
    };
    EXPECT_EQ(count(resultText), 62);
    EXPECT_EQ(count("Failed to get data from enclosure no.  int Enclosure->GetEncHandle() = "), 62);
    EXPECT_EQ(count("EEPROM data invalid for enclosure no.  int Enclosure->GetEncHandle() = 1,"), 1);
}

} // namespace enclosure_data_log_test
