#pragma once

// What the AI getter tests share: stored values, unit codes, and a fixture with a fresh
// device table and a developer log that takes error lines.

#include "qorin_api/log/log_settings.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/scoped_device_table.h"

#include <cstdint>
#include <filesystem>

namespace ai_test {

inline constexpr float kNotUsed = 2147482624.0F; // PARAM_NOT_USED as a float member holds it
inline constexpr float kOff = 2147480064.0F;
inline constexpr float kAuto = 2147480576.0F;

inline constexpr int32_t kVolt = 0x10000;
inline constexpr int32_t kMilliVolt = 0x11003;
inline constexpr int32_t kMilliAmpere = 0x21003;
inline constexpr int32_t kOhm = 0x30000;
inline constexpr int32_t kPlain = static_cast<int32_t>(0xffff0001u);
inline constexpr int32_t kInvalid = static_cast<int32_t>(0xffff0000u);

class GetterTest : public log_test::LogFiles {
protected:
    void SetUp() override { startLog(); }

    // A fresh developer log; error lines pass.
    void startLog()
    {
        uni::log::shutdown();
        std::filesystem::remove(devLog);
        log_test::setUp(cmdLog, 0, devLog, 0);
        uni::log::setLogLevel(uni::log::LogOnError);
    }

    tagBOARD_AI_CHANNEL_PROP& channel(int board, int c)
    {
        return table.record(board).m_ai_channels[static_cast<size_t>(c)];
    }

    qn_testing::ScopedDeviceTable table;
};

} // namespace ai_test
