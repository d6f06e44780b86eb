#pragma once

// What the AI setter tests share: stored markers, unit codes and property builders.

#include "qorin_api/log/log_settings.h"
#include "qorin_api/testing/ai_mode_board_fixture.h"
#include "qorin_api/testing/log_test_support.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace ai_setter_test {

inline constexpr uint32_t kNotUsedCode = 0x7ffffc00;
inline constexpr uint32_t kNotKnownCode = 0x7ffff800;
inline constexpr float kNotUsedFloat = 2147482624.0F; // PARAM_NOT_USED as a float member holds it
inline constexpr float kAutoFloat = 2147480576.0F;
inline constexpr float kOffFloat = 2147480064.0F;

inline constexpr int32_t kVoltUnit = 0x10000;
inline constexpr int32_t kMilliVoltUnit = 0x11003;
inline constexpr int32_t kMilliAmpereUnit = 0x21003;
inline constexpr int32_t kMicroAmpereUnit = 0x21006;
inline constexpr int32_t kOhmUnit = 0x30000;
inline constexpr int32_t kPerVoltUnit = 0x50000;   // mV/V
inline constexpr int32_t kPerAmpereUnit = 0x60000; // mV/mA
inline constexpr int32_t kMilliSecondUnit = 0x71003;
inline constexpr int32_t kPercentUnit = 0x90000;
inline constexpr int32_t kVoltAmpereUnit = 0xa0000;

inline void setAttribute(Prop::Property& property, const char* name, const char* text)
{
    *property.attributes[name] = ValueVariant(text);
}

inline void addFloats(Prop::Property& property, std::initializer_list<float> values)
{
    for (const float value : values)
        property.elements.emplace_back(ValueVariant(value));
}

// The developer log's lines that hold the text (entry and exit lines left out).
inline std::vector<std::string> linesWith(const std::filesystem::path& log, const std::string& text)
{
    std::vector<std::string> found;
    for (const std::string& line : log_test::messages(log))
        if (line.find(text) != std::string::npos)
            found.push_back(line);
    return found;
}

// The mode board with a fresh developer log that takes error lines.
class LoggedModeBoard : public log_test::LogFiles, public qn_testing::AiModeBoard {
protected:
    void SetUp() override
    {
        uni::log::shutdown();
        std::filesystem::remove(devLog);
        log_test::setUp(cmdLog, 0, devLog, 0);
        uni::log::setLogLevel(uni::log::LogOnError);
    }
};

} // namespace ai_setter_test
