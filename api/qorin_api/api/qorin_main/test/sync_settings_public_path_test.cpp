// A client's road to the sync connector properties of a simulated 7324 dLV board through the
// exported interface: the open's reset selects the board's default sync-in mode, PTP brings
// its defaults, its list and the connectors' defaults.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sync_settings_public_path_test {

// Runs one test whose steps build on each other: start the driver, open board 0, read the settings
// the open leaves, select PTP, then try values that are accepted or refused. Settings persist from
// step to step, so the order of the checks matters. The write helper returns the result code so
// that a refusal can be compared, while the read helper expects success itself and returns the
// text.
constexpr int kCmdOpenBoard = 1;
constexpr const char* kSyncIn = "BoardID0/AcqProp/SyncSettings/SyncIn";
constexpr const char* kBnc = "BoardID0/AcqProp/SyncSettings/SyncIn/SyncOut/BNC";

int setText(const char* target, const char* item, const char* value)
{
    // The export takes target, item and value through writable pointers, so the literals are
    // copied first.
    std::string t = target;
    std::string i = item;
    std::string v = value;
    return KaLoSetParamStruct_str(t.data(), i.data(), v.data());
}

std::string getText(const char* target, const char* item)
{
    // Zero-filled, so a call that writes nothing gives an empty text instead of stray bytes.
    std::vector<char> text(256);
    EXPECT_EQ(KaLoGetParamStruct_str(target, item, text.data(), static_cast<uint32_t>(text.size())), ERR_NONE)
        << target << " " << item;
    return text.data();
}

TEST(SyncSettingsPublicPath, PtpOnASimulatedBoard)
{
    driver_test::DriverEnvironment env;
    int boards = 0;
    ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
    // Simulated boards are reported as a negative count: two of them give -2.
    ASSERT_LT(boards, 0) << "simulated boards";
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpenBoard, 0), ERR_NONE);

    EXPECT_EQ(getText(kSyncIn, "mode"), "Disable") << "the open's reset selected the default";
    EXPECT_EQ(getText(kBnc, "mode"), "Disable");
    EXPECT_EQ(getText(kSyncIn, "Profile"), "PARAM_NOT_USED");

    // Written in lower case and read back as "PTP", so the mode's name is matched regardless of
    // case.
    EXPECT_EQ(setText(kSyncIn, "mode", "ptp"), ERR_NONE);
    EXPECT_EQ(getText(kSyncIn, "mode"), "PTP");
    EXPECT_EQ(getText(kSyncIn, "Profile"), "gPTP");
    EXPECT_EQ(getText(kSyncIn, "DelayMechanism"), "P2P");
    EXPECT_EQ(getText(kSyncIn, "Protocol"), "UDP_IPv4") << "the mode's DefaultSettings";
    EXPECT_EQ(getText(kSyncIn, "UTCOffset"), "37 sec");
    EXPECT_EQ(getText(kBnc, "mode"), "PPS") << "the connectors took PTP's defaults";
    EXPECT_EQ(getText("BoardID0/AcqProp/SyncSettings/SyncIn/SyncOut/RJ45", "mode"), "PTP");

    // A refused write must leave the earlier value: after 300 the priority still reads 128.
    EXPECT_EQ(setText(kSyncIn, "Priority1", "300"), ERROR_SYNC_IN_PRIORITY1_TOO_HIGH);
    EXPECT_EQ(getText(kSyncIn, "Priority1"), "128");
    EXPECT_EQ(setText(kSyncIn, "FixedOffset", "1/0 ns"), ERR_INTERNAL_EXCEPTION);
    // PPS is already selected as PTP's default, so the connector is disabled first; otherwise
    // reading PPS back would not show that the lower-case write took effect.
    EXPECT_EQ(setText(kBnc, "mode", "Disable"), ERR_NONE);
    EXPECT_EQ(setText(kBnc, "mode", "pps"), ERR_NONE);
    EXPECT_EQ(getText(kBnc, "mode"), "PPS");
    EXPECT_EQ(setText(kBnc, "mode", "Frequency"), ERROR_SYNC_OUT_MODE_NOT_VALID);
    EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE);
}

} // namespace sync_settings_public_path_test
