// The hardware information and check properties of an analog channel of a simulated 7324 dLV
// board (an "Avalon" FPGA with 24-bit samples), asked as a client asks them.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/top_level_api/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the driver's exported text calls against simulated board 0 and compares result codes and
// returned text. The fixture starts the driver, opens the board and puts AI0 in use before each
// test, then shuts the driver down. Both tests go through its two static helpers, which return the
// driver's code unchanged.
constexpr int kCmdOpen = 1;
constexpr int kCmdUpdateParamAi = 0x17;

class AiChecksSimulatedBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        // A negative count stands for simulated boards, so -2 would be two of them; zero or a
        // positive count ends the test here.
        ASSERT_LT(boards, 0) << "simulated boards";
        ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpen, 0), ERR_NONE);
        ASSERT_EQ(set("BoardId00/AI0", "Used", "True"), ERR_NONE);
        ASSERT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamAi, 0), ERR_NONE);
    }
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    // `text` goes both ways: its content is placed in the zero-filled buffer before the call and
    // replaced by the answer afterwards. It must stay shorter than the 16384-byte buffer.
    static int get(const char* target, const char* item, std::string& text)
    {
        std::vector<char> buffer(16384, '\0');
        std::copy(text.begin(), text.end(), buffer.begin());
        const int result = KaLoGetParamStruct_str(target, item, buffer.data(), static_cast<uint32_t>(buffer.size()));
        text = buffer.data();
        return result;
    }
    static int set(const char* target, const char* item, const char* value)
    {
        std::string t = target;
        std::string n = item;
        std::string v = value;
        return KaLoSetParamStruct_str(t.data(), n.data(), v.data());
    }

    driver_test::DriverEnvironment env;
};

TEST_F(AiChecksSimulatedBoard, HardwareInformation)
{
    std::string text;
    EXPECT_EQ(get("BoardId00/AI0", "scandescriptor", text), ERROR_RESOLUTIONAI_NOT_IMPLEMENTED);
    EXPECT_EQ(text, "");

    text.clear();
    EXPECT_EQ(get("BoardId00/AI0", "scandescriptor_v2", text), ERR_NONE);
    EXPECT_NE(text.find("<ScanDescription"), std::string::npos) << text;
    EXPECT_NE(text.find("version=\"2\""), std::string::npos) << text;

    text.clear();
    EXPECT_EQ(get("BoardId00/AI0", "scalevalue", text), ERR_NONE);
    // 20 V divided by 16777215 (2^24 - 1) steps, not by 2^24, which would give
    // 1.1920928955078125e-06.
    EXPECT_EQ(text, "1.1920929665620903e-06") << "one step of -10 .. 10 V in 24 bits";
}

TEST_F(AiChecksSimulatedBoard, CheckRequestsWithoutTheirEngines)
{
    // An unknown word gives a different code from the known "standardtest" below.
    EXPECT_EQ(set("BoardId00/AI0", "hardwarecheck", "nonsense"), ERR_PARAM_INVALID);
    EXPECT_EQ(set("BoardId00/AI0", "sensoroffset", "cancel"), ERR_NOT_SUPPORTED_FUNCTION);
    EXPECT_EQ(set("BoardId00/AI0", "hardwarecheck", "standardtest"), ERR_FUNCTION_NOT_IMPLEMENTED)
        << "the hardware checks are not installed";
}

} // namespace
