// An analog channel's settings and the reference output of a simulated 7324 dLV board, read and
// written as a client does through the exported integer and text interfaces.

#include "driver_environment.h"

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/low_level_api/device_table.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ai_props_sim_path_test {

constexpr int kCmdOpen = 1;
// Takes the channel's index as its value: 3 updates AI3, the channel the helpers address by
// default.
constexpr int kCmdUpdateParamAi = 0x17;

// Each test gets a freshly initialised driver with board 0 open and works on it through get and
// set, whose default target is AI3. Settings written as text first change only the stored values
// and mark them as changed; an update command then carries them to the board. Tests that look at
// registers or at the changed flags depend on that order.
class AiPropsSimulatedBoard : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The driver reports simulated boards as a negative count, -2 for two boards. Zero or a
        // positive count stops the test before anything is opened.
        int boards = 0;
        ASSERT_EQ(KaLoDriverInit(&boards), ERR_NONE);
        ASSERT_LT(boards, 0) << "simulated boards";
        ASSERT_EQ(KaLoSetParam_i32(0, kCmdOpen, 0), ERR_NONE);
    }
    void TearDown() override { EXPECT_EQ(KaLoDriverDeInit(), ERR_NONE); }

    // The text is filled in on errors as well, so a test can check both the code and what was left
    // in the buffer.
    int get(const char* item, std::string& text, const char* target = "BoardId00/AI3")
    {
        // The vector starts as zeros, so the text is terminated, and empty, even if the call
        // writes nothing.
        std::vector<char> buffer(16384);
        const int result = KaLoGetParamStruct_str(target, item, buffer.data(), static_cast<uint32_t>(buffer.size()));
        text = buffer.data();
        return result;
    }
    int set(const char* item, const char* value, const char* on = "BoardId00/AI3")
    {
        // The interface takes pointers to writable characters, so literals are copied into strings
        // that live until the call returns.
        std::string target = on;
        std::string name = item;
        std::string text = value;
        return KaLoSetParamStruct_str(target.data(), name.data(), text.data());
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so it surrounds
    // both the driver's initialisation and its release.
    driver_test::DriverEnvironment env;
};

// Settings come back as text in the form they were set, and the two refusals at the end have
// different codes: one for an item that does not exist, one for an item that cannot be written.
TEST_F(AiPropsSimulatedBoard, StoredSettingsReadBack)
{
    std::string text;
    EXPECT_EQ(get("Mode", text), ERR_NONE);
    EXPECT_EQ(text, "Voltage");

    EXPECT_EQ(set("Used", "True"), ERR_NONE);
    EXPECT_EQ(get("Used", text), ERR_NONE);
    EXPECT_EQ(text, "True");

    EXPECT_EQ(set("InputType", "DIFF"), ERR_NONE);
    // The item was set as "InputType": names are matched without regard to case.
    EXPECT_EQ(get("inputtype", text), ERR_NONE);
    EXPECT_EQ(text, "DIFF");

    EXPECT_EQ(get("NoSuchProperty", text), ERR_AI_ITEM_NOT_VALID);
    EXPECT_EQ(set("rangemin", "1"), ERR_INTERNAL_ERROR); // read-only
}

// The old integer commands and the text items work on the same reference output: what the commands
// set is read back as text.
TEST_F(AiPropsSimulatedBoard, LegacyReferenceCommandsSetTheRealStep)
{
    constexpr int kCmdIntRefVal = 513;
    constexpr int kCmdRefMode = 514;
    constexpr int kRefPosOutEn = 4;
    // The warning does not mean refusal. Both commands take effect, as the mode and value read
    // below show.
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdRefMode, kRefPosOutEn), WARNING_FUNCTION_DEPRECATED);
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdIntRefVal, 2), WARNING_FUNCTION_DEPRECATED);
    std::vector<char> buffer(256);
    const auto read = [&buffer](const char* item) {
        // Clears the whole buffer before each read, so that nothing of the previous answer can
        // remain in the next one.
        buffer.assign(buffer.size(), '\0');
        EXPECT_EQ(KaLoGetParamStruct_str("BoardId00/ARef0", item, buffer.data(), static_cast<uint32_t>(buffer.size())),
                  ERR_NONE);
        return std::string(buffer.data());
    };
    EXPECT_EQ(read("mode"), "RefPosOutEn");
    EXPECT_EQ(read("value"), "0.99987 V") << "ID1 of the default base EEPROM's BaseCal/IntRef";

    std::string target = "BoardId00/ARef0";
    std::string name = "value";
    std::string value = "2 V";
    // The output has fixed calibrated steps, so 2 V is replaced by a step at 1.99978 V. The
    // warning tells the client that the stored value differs from the requested one.
    EXPECT_EQ(KaLoSetParamStruct_str(target.data(), name.data(), value.data()), WARNING_AREF_VALUE_ADJUSTED);
    EXPECT_EQ(read("value"), "1.99978 V");
}

// A board reset sends every setting to the board: the changed reference output is carried there
// too, alone and with the other settings.
TEST_F(AiPropsSimulatedBoard, AChangedReferenceOutputReachesTheBoard)
{
    constexpr int kCmdUpdateParamAll = 16;
    constexpr int kCmdUpdateParamARef = 0x33;
    // A reference into the live record, not a copy, so the same name shows the flag before and
    // after each command.
    const uint8_t& changed = deviceTable().records.at(0).m_aref_changed;
    std::string target = "BoardId00/ARef0";
    std::string name = "mode";
    for (const int command : {kCmdUpdateParamARef, kCmdUpdateParamAll}) {
        // Each pass writes a mode other than the one before, so that the second pass has a real
        // change to carry as well.
        std::string value = command == kCmdUpdateParamAll ? "RefPosOutDis" : "RefPosOutEn";
        ASSERT_EQ(KaLoSetParamStruct_str(target.data(), name.data(), value.data()), ERR_NONE);
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(KaLoSetParam_i32(0, command, 0), ERR_NONE) << command;
        EXPECT_EQ(changed, 0) << command;
        // The default 1 V on the line through the catalogue's words {0 V: 0, 2.5 V: 0x7FFFF}.
        std::string word;
        EXPECT_EQ(get("Bar1/0xF0", word, "BoardId0/FPGA"), ERR_NONE);
        // Only the low 20 bits are compared. 1 V of 2.5 V is 0.4 of 0x7FFFF: 524287 * 0.4 =
        // 209714.8, rounded to 209715. The word is the same in both passes, so it does not depend
        // on the mode.
        EXPECT_EQ(std::stoul(word) & 0xFFFFF, 209715U) << command;
    }
}

// The listed low-pass values 1000, 10000 and 100000 of the board's "Voltage" mode.
TEST_F(AiPropsSimulatedBoard, SettingsAreCheckedAgainstTheModeAndWaitForTheUpdate)
{
    std::string text;
    EXPECT_EQ(set("Used", "True"), ERR_NONE);
    // A value between two listed ones goes up, not to the nearest: 5000 is closer to 1000 but
    // becomes 10000.
    EXPECT_EQ(set("lpfilter_val", "5000"), WARNING_AI_LPFILTER_VAL_ADJUSTED);
    EXPECT_EQ(get("lpfilter_val", text), ERR_NONE);
    EXPECT_EQ(text, "10000");
    // Above the highest listed value there is nothing to go up to, so this is an error and not a
    // warning, yet the highest value is stored.
    EXPECT_EQ(set("lpfilter_val", "200000"), ERROR_AI_LPFILTER_VAL_TO_HIGH);
    EXPECT_EQ(get("lpfilter_val", text), ERR_NONE);
    EXPECT_EQ(text, "100000") << "the adjusted value is stored also with an error";

    EXPECT_EQ(set("lpfilter_type", "Butterworth"), ERR_NONE);
    EXPECT_EQ(get("lpfilter_type", text), ERR_NONE);
    EXPECT_EQ(text, "Butterworth");
    EXPECT_EQ(set("delaycompensation", "5 ms"), ERR_NONE);
    // The unit is required: a bare number is refused and not taken as milliseconds.
    EXPECT_EQ(set("delaycompensation", "5"), ERROR_AI_DELAYCOMPENSATION_NOT_VALID);

    const uint8_t& changed = deviceTable().records.at(0).m_ai_update[3].changed;
    // None of the writes above has reached the board yet; they wait together for one update of
    // this channel.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(KaLoSetParam_i32(0, kCmdUpdateParamAi, 3), ERR_NONE);
    EXPECT_EQ(changed, 0) << "carried to the board";
}

// The board opens with each channel's default mode loaded; a mode change rebuilds the settings.
TEST_F(AiPropsSimulatedBoard, AModeChangeBringsTheModesDefaults)
{
    std::string text;
    EXPECT_EQ(get("lpfilter_val", text), ERR_NONE);
    EXPECT_EQ(text, "10000");
    EXPECT_EQ(get("range", text), ERR_NONE);
    EXPECT_EQ(text, "10 V");
    // Set before the mode changes, as the one setting here that has to survive them.
    EXPECT_EQ(set("Used", "True"), ERR_NONE);

    EXPECT_EQ(set("Mode", "Calibration"), ERR_NONE);
    // The setting exists but has no meaning in this mode, so the answer is a warning and not the
    // error for an unknown item.
    EXPECT_EQ(set("lpfilter_type", "Butterworth"), WARNING_AI_LPFILTER_TYPE_NOT_USED);
    EXPECT_EQ(get("InputType", text), ERR_NONE);
    // The new mode brings its own input type without a write from the client.
    EXPECT_EQ(text, "CalSource");

    EXPECT_EQ(set("Mode", "Voltage"), ERR_NONE);
    EXPECT_EQ(get("lpfilter_val", text), ERR_NONE);
    EXPECT_EQ(text, "10000");
    EXPECT_EQ(get("Used", text), ERR_NONE);
    EXPECT_EQ(text, "True") << "kept through both changes";
    EXPECT_EQ(set("range", "1 V"), ERR_NONE);
    EXPECT_EQ(get("range", text), ERR_NONE);
    EXPECT_EQ(text, "1 V");
}

// A range over the limit gives a warning, where a low-pass value over the highest gives an error;
// in both cases the limit is what is stored.
TEST_F(AiPropsSimulatedBoard, ARangeBeyondTheModesLimitsIsClampedWithAWarning)
{
    std::string text;
    EXPECT_EQ(set("range", "20 V"), WARNING_AI_RANGE_ADJUSTED);
    EXPECT_EQ(get("range", text), ERR_NONE);
    EXPECT_EQ(text, "10 V");
}

// The hardware information and check properties of AI0 of the 7324 dLV, an "Avalon" board with
// 24-bit samples.
TEST_F(AiPropsSimulatedBoard, HardwareInformationAndCheckRequests)
{
    constexpr const char* kAi0 = "BoardId00/AI0";
    constexpr int kCmdStartAcquisition = 4;
    constexpr int kCmdStopAcquisition = 5;
    constexpr int kCmdUpdateAll = 16;
    ASSERT_EQ(set("Used", "True", kAi0), ERR_NONE);
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdUpdateAll, 0), ERR_NONE);
    // The settings reach the board, and its scan descriptor follows them when an acquisition starts.
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdStartAcquisition, 0), ERR_NONE);
    // The acquisition is needed only for its start, which brings the descriptor up to date, so it
    // is stopped at once.
    ASSERT_EQ(KaLoSetParam_i32(0, kCmdStopAcquisition, 0), ERR_NONE);

    std::string text;
    // The first form of the descriptor does not cover this board's 24-bit samples and leaves the
    // text empty. Clients have to ask for the second form.
    EXPECT_EQ(get("scandescriptor", text, kAi0), ERROR_RESOLUTIONAI_NOT_IMPLEMENTED);
    EXPECT_EQ(text, "");
    EXPECT_EQ(get("scandescriptor_v2", text, kAi0), ERR_NONE);
    EXPECT_NE(text.find("<ScanDescription"), std::string::npos) << text;
    EXPECT_NE(text.find("version=\"2\""), std::string::npos) << text;
    EXPECT_EQ(get("scalevalue", text, kAi0), ERR_NONE);
    // The span is divided by the number of steps between the end values, not by the number of
    // codes: 20 V / (2^24 - 1) = 20 / 16777215. Dividing by 2^24 would give 1.19209289...e-06 and
    // fail this exact text comparison.
    EXPECT_EQ(text, "1.1920929665620903e-06") << "one step of -10 .. 10 V in 24 bits";

    // An unknown test name is refused when it is written, before any check runs.
    EXPECT_EQ(set("hardwarecheck", "nonsense", kAi0), ERR_PARAM_INVALID);
    EXPECT_EQ(set("sensoroffset", "cancel", kAi0), ERR_NOT_SUPPORTED_FUNCTION);
    EXPECT_EQ(set("hardwarecheck", "standardtest", kAi0), ERR_NONE) << "the catalogue's standard test runs";
    EXPECT_EQ(get("hardwarecheck", text, kAi0), ERR_NONE);
    // Only the start of the report is compared, without the verdict, so this test shows that a
    // check ran and not that it passed.
    EXPECT_NE(text.find("<Check Target=\"AI0\" Type=\"HardwareCheck\" Test=\"AICheck\""), std::string::npos) << text;
}

} // namespace ai_props_sim_path_test
