/*
 * Checks which lines the CAN, CAN-FD and UART property setters write to the developer log, and in
 * what order. Each test hands its calls to linesAt, which runs them against a fresh log at one log
 * level and returns the messages. These are compared as a whole with a list put together by the
 * small text helpers, so an extra, missing or reordered line fails the test just as a wrong text
 * does.
 */
#include "qorin_api/log/log_settings.h"
#include "qorin_api/model/result_codes/api_error_code.h"
#include "qorin_api/testing/log_test_support.h"

#include "bus_props_fixture.h"
#include "bus_row_test_support.h"

#include <filesystem>
#include <string>
#include <vector>

namespace bus_trace_test {

// The bus board with a developer log that takes what the test's log level lets through.
class BusTrace : public bus_props_test::BusProps {
protected:
    BusTrace()
    {
        // Each pair is a requested rate and the rate the backend reaches for it. Equal numbers
        // mean that no request is adjusted, so the bit-rate sets below answer 0 and not the
        // adjustment warning. Both UART channels go to "NMEA" because the fixture gives only that
        // mode SBAS and the sentence properties.
        bus_props_test::BusProps::can().reachable = {{500000, 500000}, {250000, 250000}, {2000000, 2000000}};
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_EQ(bus_rows::setter(UartPropTable, "Mode")(0, channel, "NMEA"), 0);
    }

    std::vector<std::string> linesAt(int level, const std::function<void()>& calls)
    {
        // Logging is shut down before the file is removed and set up again after it, so the result
        // holds nothing from the constructor or from an earlier call. The level goes back to
        // LogOff before the file is read.
        uni::log::shutdown();
        std::filesystem::remove(devLog);
        log_test::setUp(cmdLog, 0, devLog, 0);
        uni::log::setLogLevel(level);
        calls();
        uni::log::setLogLevel(uni::log::LogOff);
        return log_test::messages(devLog);
    }

    static std::string record(const char* type, const char* argument, const char* function, int channel = 0)
    {
        // For "SetChannelPropCANUsed" with the CAN type and argument this gives "Entering
        // SetChannelPropCANUsed( int nBoardNo = 0, int nChannelNo = 0, BOARD_CAN_CHANNEL_PROP_EX
        // CanChnProp = {...},) : ". The board is fixed at 0, and an error text follows directly
        // after the closing colon and space.
        return std::string("Entering ") + function + "( int nBoardNo = 0, int nChannelNo = " + std::to_string(channel) +
               ", " + type + " " + argument + " = {...},) : ";
    }
    static std::string canLine(const char* function) { return record("BOARD_CAN_CHANNEL_PROP_EX", "CanChnProp", function); }
    static std::string canFdLine(const char* function)
    {
        return record("BOARD_CANFD_CHANNEL_PROP_EX", "CanFDChnProp", function);
    }
    static std::string exiting(const char* function) { return std::string("... exiting ") + function + "."; }

    // Must stay declared before the two paths: members are initialised in the order of their
    // declaration, and both paths are built from env.dir.
    log_test::LogEnvironment env;
    std::filesystem::path cmdLog = env.dir / "cmd.log";
    std::filesystem::path devLog = env.dir / "dev.log";
};

// The setters of trace level 3 write their entry and exit lines at log level 3; the getters,
// the setters of level 4 and the CAN and CAN-FD words stored unchecked write none.
TEST_F(BusTrace, SettersOfLevelThreeAtFunctionCalls)
{
    const auto lines = linesAt(uni::log::LogFuncCalls, [&] {
        std::string text;
        EXPECT_EQ(bus_rows::setter(CanPropTable, "listenonly")(0, 0, "True"), 0);
        // The two sets of "used", one refused and one accepted, leave a single pair in the
        // expected lines, whereas the refused UART update rate at the end does leave a pair of its
        // own.
        EXPECT_EQ(bus_rows::setter(CanPropTable, "used")(0, 0, "yes"), ERROR_CAN_USED_NOT_VALID);
        EXPECT_EQ(bus_rows::setter(CanPropTable, "used")(0, 0, "True"), 0);
        EXPECT_EQ(bus_rows::namedSetter(CanPropTable, "StatusMessages")(0, 0, "StatusMessages", "OnPoll"), 0);
        EXPECT_EQ(bus_rows::setter(CanPropTable, "baudrate")(0, 0, "500000"), 0);
        EXPECT_EQ(bus_rows::getter(CanPropTable, "baudrate")(0, 0, text), 0);
        EXPECT_EQ(bus_rows::setter(CanFdPropTable, "termination")(0, 1, "True"), 0);
        EXPECT_EQ(bus_rows::namedSetter(CanFdPropTable, "TxSelfAcknowledge")(0, 0, "TxSelfAcknowledge", "True"), 0);
        // A bit-rate set also chooses and stores a timing for its phase, so the pair of the timing
        // store appears nested between the entry and the exit of the rate setter.
        EXPECT_EQ(bus_rows::setter(CanFdPropTable, "baudratehigh")(0, 0, "2000000"), 0);
        EXPECT_EQ(bus_rows::namedGetter(CanFdPropTable, "BitTiming")(0, 0, "BitTiming", text), 0);
        EXPECT_EQ(bus_rows::setter(UartPropTable, "Used")(0, 0, "True"), 0);
        EXPECT_EQ(bus_rows::setter(UartPropTable, "SBAS")(0, 0, "Auto"), 0);
        EXPECT_EQ(bus_rows::setter(UartPropTable, "BaudRate")(0, 0, "9600"), 0);
        // The row is looked up as "gga_msg", but the trace must show the name as the caller passed
        // it, here in capitals.
        EXPECT_EQ(bus_rows::namedSetter(UartPropTable, "gga_msg")(0, 0, "GGA_MSG", "Disabled"), 0);
        EXPECT_EQ(bus_rows::namedSetter(UartPropTable, "zda_updaterate")(0, 1, "zda_updaterate", "5 Hz"), 0);
        EXPECT_EQ(bus_rows::namedSetter(UartPropTable, "zda_updaterate")(0, 1, "zda_updaterate", "fast"),
                  ERROR_UART_NMEAUPDATERATE_NOT_VALID);
        EXPECT_EQ(bus_rows::namedGetter(UartPropTable, "gga_msg")(0, 0, "gga_msg", text), 0);
    });
    // The sentence setters log nTargetNo and the name in sTarget ahead of the record, so record()
    // cannot build their lines; this is the part they share.
    const std::string uart = " BOARD_UART_CHANNEL_PROP_EX ChnProp = {...},) : ";
    const std::vector<std::string> expected {
        canLine("SetChannelPropCANListenOnly"),
        exiting("SetChannelPropCANListenOnly"),
        canLine("SetChannelPropCANUsed"),
        exiting("SetChannelPropCANUsed"),
        canLine("SetChannelPropCANBaudRate"),
        exiting("SetChannelPropCANBaudRate"),
        record("BOARD_CANFD_CHANNEL_PROP_EX", "CanFDChnProp", "SetChannelPropCANFDTermination", 1),
        exiting("SetChannelPropCANFDTermination"),
        canFdLine("SetChannelPropCANFDBaudRateHigh"),
        canFdLine("SetChannelPropCANFDBitTimingHighUnchecked"),
        exiting("SetChannelPropCANFDBitTimingHighUnchecked"),
        exiting("SetChannelPropCANFDBaudRateHigh"),
        "Entering SetChannelPropUARTBaudRate( int board_no = 0, int channel_no = 0, uint32 baud_rate = 9600,) : ",
        exiting("SetChannelPropUARTBaudRate"),
        "Entering SetChannelPropUARTNMEMsg( int nBoardNo = 0, int nTargetNo = 0, std::string sTarget = 'GGA_MSG'," + uart,
        exiting("SetChannelPropUARTNMEMsg"),
        "Entering SetChannelPropUARTNMEMsgUpdateRate( int nBoardNo = 0, int nTargetNo = 1, std::string sTarget = "
        "'zda_updaterate'," + uart,
        exiting("SetChannelPropUARTNMEMsgUpdateRate"),
        // A text without a number is a rate of 0 Hz, which the node does not list.
        "Entering SetChannelPropUARTNMEMsgUpdateRate( int nBoardNo = 0, int nTargetNo = 1, std::string sTarget = "
        "'zda_updaterate'," + uart,
        exiting("SetChannelPropUARTNMEMsgUpdateRate"),
    };
    EXPECT_EQ(lines, expected);
}

// The mode setters write no trace of their own; their defaults and the timing stores they make
// do.
TEST_F(BusTrace, ModesTraceTheirDefaults)
{
    const auto lines = linesAt(uni::log::LogFuncCalls, [&] {
        EXPECT_EQ(bus_rows::setter(CanPropTable, "mode")(0, 0, "HighSpeed"), 0);
        EXPECT_EQ(bus_rows::setter(CanFdPropTable, "mode")(0, 0, "HighSpeed"), 0);
        // The mode set before this has rebuilt the list of allowed timings from which this one is
        // chosen. The numbers agree with each other: one sync quantum plus TSeg1 6 plus TSeg2 3
        // makes BTL 10, and the sample point after 1 + 6 of 10 quanta is 70 %.
        EXPECT_EQ(bus_rows::namedSetter(CanFdPropTable, "BitTiming")(
                      0, 0, "BitTiming", R"(<CANBitTimingParameters SamplePoint="70" BTL="10" TSeg1="6" TSeg2="3"/>)"),
                  0);
        EXPECT_EQ(bus_rows::setter(UartPropTable, "Mode")(0, 1, "Raw"), 0);
    });
    // The CAN-FD default encloses two timing stores, the nominal phase before the high one,
    // because it rebuilds both lists. The later "BitTiming" set touches one phase and so encloses
    // one store.
    const std::vector<std::string> expected {
        canLine("SetChannelPropCANDefault"),
        exiting("SetChannelPropCANDefault"),
        canFdLine("SetChannelPropCANFDDefault"),
        canFdLine("SetChannelPropCANFDBitTimingUnchecked"),
        exiting("SetChannelPropCANFDBitTimingUnchecked"),
        canFdLine("SetChannelPropCANFDBitTimingHighUnchecked"),
        exiting("SetChannelPropCANFDBitTimingHighUnchecked"),
        exiting("SetChannelPropCANFDDefault"),
        canFdLine("SetChannelPropCANFDBitTiming"),
        canFdLine("SetChannelPropCANFDBitTimingUnchecked"),
        exiting("SetChannelPropCANFDBitTimingUnchecked"),
        exiting("SetChannelPropCANFDBitTiming"),
        record("BOARD_UART_CHANNEL_PROP_EX", "ChnProp", "SetChannelPropUARTDefault", 1),
        exiting("SetChannelPropUARTDefault"),
    };
    EXPECT_EQ(lines, expected);
}

// A CAN or CAN-FD setter whose node is missing writes its error through its trace, the entry
// text in front, at every trace level; a UART setter writes the bare error.
TEST_F(BusTrace, MissingNodesAreLoggedAtErrorLevel)
{
    PropertyMap& nmea = *mode(0, PropChannelUART, "NMEA");
    // Set while the nodes are still in place; erasing them first would have the mode load its
    // defaults from an incomplete map.
    EXPECT_EQ(bus_rows::setter(UartPropTable, "Mode")(0, 0, "NMEA"), 0);
    nmea.erase("SBAS");
    nmea.erase("SyncCounter");
    nmea.erase("gsv_msg");
    mode(0, PropChannelCAN, "HighSpeed")->erase("Loopback");
    mode(0, PropChannelCANFD, "HighSpeed")->erase("ListenOnly");
    // "Used" belongs to the channel and not to a mode, so it is erased from the channel's own map.
    prop_util::getChannelProperties(board(), 0, PropChannelUART)->erase("Used");
    const auto lines = linesAt(uni::log::LogOnError, [&] {
        EXPECT_EQ(bus_rows::setter(CanPropTable, "loopback")(0, 0, "True"), ERR_INTERNAL_ERROR);
        EXPECT_EQ(bus_rows::setter(CanFdPropTable, "listenonly")(0, 0, "True"), ERR_INTERNAL_ERROR);
        EXPECT_EQ(bus_rows::setter(UartPropTable, "Used")(0, 0, "True"), ERR_INTERNAL_ERROR);
        EXPECT_EQ(bus_rows::setter(UartPropTable, "SBAS")(0, 0, "Auto"), ERR_INTERNAL_ERROR);
        EXPECT_EQ(bus_rows::setter(UartPropTable, "SyncCounter")(0, 0, "10 MHzcount"), ERR_INTERNAL_ERROR);
        EXPECT_EQ(bus_rows::namedSetter(UartPropTable, "gsv_msg")(0, 0, "gsv_msg", "Enabled"), ERR_INTERNAL_ERROR);
    });
    // At this level the entry text appears only because an error follows it, on the same line, and
    // the exit line comes after it. The four bare lines belong to the four UART sets; being equal,
    // they prove the number of errors but not which setter wrote which.
    const std::vector<std::string> expected {
        canLine("SetChannelPropCANLoopback") + "Property not found",
        exiting("SetChannelPropCANLoopback"),
        canFdLine("SetChannelPropCANFDListenOnly") + "Property not found",
        exiting("SetChannelPropCANFDListenOnly"),
        "Property not found",
        "Property not found",
        "Property not found",
        "Property not found",
    };
    EXPECT_EQ(lines, expected);
}

} // namespace bus_trace_test
