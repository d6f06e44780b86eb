#pragma once

// The test map of a balance check: per board, analog-input channel and input range the
// measurements of the channel's zero offset, rebuilt at the start of every run and kept after
// it for the result documents. Process-wide; read and changed only under the global API mutex.
// Test cases are addressed by pointer while a run measures them: the vectors are filled while
// the map is built and never resized afterwards.

#include "qorin_api/low_level_api/ai_channel_prop.h"
#include "qorin_api/units/scalar.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace balance {

inline constexpr int32_t kAmplifierBalance = 3;
inline constexpr int32_t kSensorBalance = 4;

// The state and result of one test case; not the self-measurement steps' TestState.
enum class eTestResult : uint32_t {
    eTR_Empty = 0,
    eTR_Pending = 1,
    eTR_Running = 2, // set up for measuring
    eTR_Overload = 3,
    eTR_NotPerformed = 4,
    eTR_InvalidTest = 5,
    eTR_Success = 6,
    eTR_Failure = 7,
    eTR_MeasError = 8,
    eTR_HardwareError = 9,
    eTR_SetupError = 10,
};

enum Coupling : int32_t { kCouplingNone = 0, kCouplingAC = 1, kCouplingDC = 2 };

struct BalanceRangeInfo {
    std::string sRange;      // "10 V"
    std::string sRangeVolts; // the range in volts as Scalar::toString writes it
    Scalar rangeVolts;
    bool bGain = false;
    bool bOffsetTest = false;
};

// The channel's settings when the map was built, as the property texts read them.
struct BalanceChnProps {
    std::string Mode;
    int32_t eMode = 0x7fff; // above every mode the scale factor knows: no mode read, no factor
    std::string range;
    Scalar RangeUnit;
    std::string InputType;
    std::string Excitation;
    std::string bridgeres; // empty when the channel has none
    Scalar ExcitationValue;
    Scalar HWInputOffset;
    Scalar ScaleFactor;
    std::string lpfilter_type;
    std::string lpfilter_order;
    std::string lpfilter_val;
    std::string hpfilter_type;
    std::string hpfilter_order;
    std::string hpfilter_val;

    // The factor that turns a voltage at the channel's input into its range unit, for its mode.
    int getScaleFactor(Scalar& out) const;
};

struct BalanceChannelInfo {
    BalanceRangeInfo Range; // the range under test
    BalanceChnProps ChnProps;
    std::string BoardName;
    std::string SlotNo;
    float BaseTemp = 0.0f;
    float ConTemp = 0.0f;
};

struct BalanceTestCase {
    int32_t BoardId = 0;
    int32_t ChannelId = 0;
    BalanceChannelInfo ChannelInfo;
    int32_t eTestType = 0;
    int32_t eCoupling = kCouplingNone;
    float fMeasValue = 0.0f;
    float fRefValue = 0.0f; // the stored self-calibration offset of the coupling
    float fLimit = 0.0f;
    balance::eTestResult eTestResult = balance::eTestResult::eTR_Pending;
};

struct BalanceTestGroup {
    bool bDone = false;
    int32_t ChannelId = 0;
    int32_t BoardId = 0;
    std::string sLabel; // amplifier balance: the range text
    std::vector<BalanceTestCase> vTestCases;
};

struct BalanceChannelTests {
    bool bDone = false;
    int32_t BoardId = 0;
    std::vector<BalanceTestGroup> vGroups;
};

struct BalanceBoardTests {
    bool bDone = false;
    std::string BoardName;
    std::string SlotNo;
    float BaseTemp = 0.0f;
    float ConTemp = 0.0f;
    std::map<int32_t, BalanceChannelTests> channels;
};

struct BalanceTestMap {
    int32_t eTestType = 0;
    int32_t nAvgTimeMs = 0;
    std::map<int32_t, BalanceBoardTests> boards;

    // Null for a board the map does not hold.
    BalanceBoardTests* find(int32_t board);
};

// The process-wide map.
BalanceTestMap& testMap();

// Channels 0 .. 31 have result slots; the map holds no other channel.
inline constexpr int32_t kSlotChannels = 32;

// Empties and rebuilds the map for a board (or TARGET_BOARD_ALL) and a channel (or a channel
// keyword). Always 0.
int prepareTestMap(int nBoardNo, int nChannelNo, int eTestType, int nAvgTimeMs);
// The channel's current settings into info.ChnProps.
void readChannelSettings(int nBoardNo, int nChannelNo, BalanceChannelInfo& info);

// "BoardId3", "BoardId3/AI12": numbers in decimal without leading zeros.
std::string boardTarget(int nBoardNo);
std::string channelTarget(int nBoardNo, int nChannelNo);
// The leading number of a range text ("10 V" gives 10, "" gives 0).
float leadingNumber(const std::string& text);

} // namespace balance
