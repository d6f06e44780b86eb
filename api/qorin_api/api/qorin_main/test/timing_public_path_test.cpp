// A client's road to the timing commands of a simulated 7324 dLV board, whose document names
// no timing updater (the legacy one) and carries the "Timing" property.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace timing_public_path {

constexpr int kCmdOpenBoard = 1;
constexpr int kCmdUpdateParamAcqTiming = 30;
constexpr int kCmdTimingState = 31;
constexpr int kCmdTimingTime = 52;
constexpr uint32_t kTimingRegisters[] = {0xA0, 0xA4, 0xA8, 0xAC, 0xBC};

int setText(const std::string& target, const std::string& item, const std::string& value)
{
    std::string t = target, i = item, v = value;
    return KaLoSetParamStruct_str(t.data(), i.data(), v.data());
}

std::string getText(const char* target, const char* item)
{
    char value[64] = "";
    EXPECT_EQ(KaLoGetParamStruct_str(target, item, value, sizeof value), ERR_NONE) << target << " " << item;
    return value;
}

std::tm localNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return local;
}

// What the library writes to the simulated board's timing registers.
class TimingWrites {
public:
    TimingWrites()
    {
        for (const uint32_t offset : kTimingRegisters)
            bars().addObserver(1, offset, this, [this](sim::QorinBarSim&, uint32_t, uint32_t at, uint32_t value) {
                written[at].push_back(value);
            });
    }
    ~TimingWrites()
    {
        for (const uint32_t offset : kTimingRegisters)
            bars().removeObservers(1, offset, this);
    }
    TimingWrites(const TimingWrites&) = delete;
    TimingWrites& operator=(const TimingWrites&) = delete;

    std::map<uint32_t, std::vector<uint32_t>> written;

private:
    static sim::QorinBarSim& bars() { return sim::QorinSystemSim::instance()->getBoardSim(0).bars(); }
};

TEST(TimingPublicPath, LegacyUpdaterOnASimulatedBoard)
{
    driver_test::DriverEnvironment env;
    int boards = 0;
    ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
    ASSERT_LT(boards, 0) << "simulated boards";
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoard, 0), ERR_NONE);

    const std::string timing = "BoardId0/AcqProp/Timing";
    const std::string systemTime = timing + "/SystemTime";
    const struct {
        std::string target, item, value;
        int result;
    } settings[] = {
        {timing, "Enable", "True", ERR_NONE},
        {timing, "TimeSource", "GPS", ERR_NONE},
        {timing, "OptionIrig", "CodeB_AC", ERR_NONE},
        {timing, "CorrLimit", "1.05 us", WARNING_CORRLIMIT_ADJUSTED}, // up to the next 0.1 us
        {systemTime, "Year", "2024", ERR_NONE},
        {systemTime, "Day", "60", ERR_NONE},
        {systemTime, "Sec", "3725", ERR_NONE},
    };
    for (const auto& s : settings)
        EXPECT_EQ(setText(s.target, s.item, s.value), s.result) << s.item;
    {
        TimingWrites writes;
        ASSERT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamAcqTiming, 0), ERR_NONE);
        EXPECT_EQ(writes.written[0xA0], std::vector<uint32_t> {0x0C004105}) << "day 060, 01:02:05";
        EXPECT_EQ(writes.written[0xA4], std::vector<uint32_t> {0x24});
        EXPECT_EQ(writes.written[0xA8], std::vector<uint32_t> {3725});
        EXPECT_EQ(writes.written[0xAC], std::vector<uint32_t> {11}) << "1.1 us in 0.1 us steps";
        // Enabled, the GPS mode 0 with bit 8.
        EXPECT_EQ(writes.written[0xBC], std::vector<uint32_t> {0x0102});
    }
    int state = 0;
    EXPECT_EQ(KaLoGetParam_i32(0, kCmdTimingState, &state), ERR_NONE);
    EXPECT_GE(state, 1);
    EXPECT_LE(state, 6);

    // The time registers are read back, whatever the operation mode says: the simulation runs
    // on the host's local clock, not from the time stored above.
    int unused = 0;
    const std::tm before = localNow();
    EXPECT_EQ(KaLoGetParam_i32(0, kCmdTimingTime, &unused), WARNING_TIMINGSTATE_NOTIMINGMODE)
        << "not in the Timing operation mode";
    const std::tm after = localNow();
    const int year = std::stoi(getText(systemTime.c_str(), "Year"));
    const int day = std::stoi(getText(systemTime.c_str(), "Day"));
    EXPECT_TRUE(year == before.tm_year + 1900 || year == after.tm_year + 1900) << year;
    // The simulation's time code counts 1 January as day 2, as the stored system time does.
    EXPECT_TRUE(day == before.tm_yday + 2 || day == after.tm_yday + 2) << day;

    ASSERT_EQ(setText("BoardId0/AcqProp", "OperationMode", "Timing"), ERR_NONE);
    EXPECT_EQ(KaLoGetParam_i32(0, kCmdTimingTime, &unused), ERR_NONE);
    EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);
}

} // namespace timing_public_path
