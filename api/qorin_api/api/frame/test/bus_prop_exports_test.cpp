// The bus channel properties through the exported text interface, on a board with a fake CAN
// backend: CAN-FD and UART channels configured by name and read back, and the CAN-FD update
// carrying the settings to the backend.

#include "qorin_api/api/hxcor_api.h"
#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/top_level_api/channels/bus_props/test/bus_props_fixture.h"
#include "qorin_api/model/result_codes/api_error_code.h"

#include <gtest/gtest.h>

#include <string>

namespace bus_prop_exports_test {

constexpr int kUpdateParamCanFd = 0x0023;

class BusPropExports : public bus_props_test::BusProps {
protected:
    // The export takes writable char pointers, so the literals are copied into local strings
    // first; the copies live only until the call returns.
    static int set(const char* target, const char* item, const char* value)
    {
        std::string t = target;
        std::string i = item;
        std::string v = value;
        return KaLoSetParamStruct_str(t.data(), i.data(), v.data());
    }
    // Reads into a buffer that starts empty, so a getter that writes nothing yields "" and not
    // stale bytes. The result check is non-fatal because a function returning a value cannot use
    // ASSERT_EQ; its message names the target and item that failed.
    static std::string get(const char* target, const char* item)
    {
        char value[256] = "";
        EXPECT_EQ(KaLoGetParamStruct_str(target, item, value, sizeof value), 0) << target << " " << item;
        return value;
    }

    log_test::LogEnvironment environment;
};

TEST_F(BusPropExports, CanFdChannelConfiguredByName)
{
    // The update switches the termination through the board's CAN updater.
    BackendFactories factories = defaultBackendFactories();
    // The factory lambda shares this one fake, so each updater the board asks for is the same
    // object, whatever number it passes.
    auto termination = std::make_shared<qn_testing::FakeUpdateCan>();
    factories.paramUpdateCAN = [termination](int) { return termination; };
    auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
    backends->createAll(0);
    bus.board()->setBackends(backends);

    EXPECT_EQ(set("BoardId0/CANFD0", "mode", "HighSpeed"), 0);
    EXPECT_EQ(set("BoardId0/CANFD0", "termination", "True"), 0);
    EXPECT_EQ(set("BoardId0/CANFD0", "listenonly", "True"), 0);
    EXPECT_EQ(get("BoardId0/CANFD0", "mode"), "HighSpeed");
    EXPECT_EQ(get("BoardId0/CANFD0", "termination"), "True");
    EXPECT_EQ(get("BoardId0/CANFD0", "listenonly"), "True");
    // No step above set this value: it is what the channel holds without being configured, and it
    // matches the second rate pair made reachable below.
    EXPECT_EQ(get("BoardId0/CANFD0", "baudratehigh"), "2000000");
    EXPECT_EQ(set("BoardId0/CANFD4", "listenonly", "True"), ERR_CANFD_CHANNEL_NOT_VALID);
    can().reachable = {{500000, 500000}, {2000000, 2000000}};
    EXPECT_EQ(KaLoSetParam_i32(0, kUpdateParamCanFd, 0), 0);
    EXPECT_EQ(record().canFdChanged[0], 0) << "the update took the channel";
    // One call in total, although three properties were set by name: both switches arrive
    // together. It is an ASSERT because the lines below index the first call.
    ASSERT_EQ(can().propertyCalls.size(), 1U);
    EXPECT_EQ(can().propertyCalls[0].first, 0);
    EXPECT_EQ(can().propertyCalls[0].second.listenOnly, 1);
    EXPECT_EQ(can().propertyCalls[0].second.termination, 1U);
    EXPECT_EQ(can().propertyCalls[0].second.nominalBitRate, 500000U);
}

TEST_F(BusPropExports, UartChannelConfiguredByName)
{
    EXPECT_EQ(set("BoardId0/uart0", "Mode", "NMEA"), 0);
    EXPECT_EQ(set("BoardId0/uart0", "gga_msg", "Enabled"), 0);
    EXPECT_EQ(get("BoardId0/uart0", "Mode"), "NMEA");
    EXPECT_EQ(get("BoardId0/uart0", "gga_msg"), "Enabled");
    // The group set is not all or nothing: channel 1 refuses, yet channel 0 has already taken the
    // value, as the next read shows.
    EXPECT_EQ(set("BoardId0/uartall", "gga_msg", "Disabled"), ERR_INTERNAL_ERROR) << "channel 1 has no mode yet";
    EXPECT_EQ(get("BoardId0/uart0", "gga_msg"), "Disabled");
    EXPECT_EQ(set("BoardId0/uartall", "Mode", "Raw"), 0);
    // With every channel in Raw mode the message setting has no use, so the set answers a warning
    // and reading it back gives a placeholder text instead of Enabled or Disabled.
    EXPECT_EQ(set("BoardId0/uartall", "gga_msg", "Enabled"), WARNING_UART_NMEAMSG_NOT_USED);
    EXPECT_EQ(get("BoardId0/uart1", "gga_msg"), "PARAM_NOT_USED");
}

} // namespace bus_prop_exports_test
