#pragma once

#include "qorin_api/testing/bus_board_fixture.h"
#include "qorin_api/top_level_api/channels/cnt_props/test/cnt_board_fixture.h"
#include "qorin_api/model/property_tree/prop_util.h"

#include <gtest/gtest.h>

namespace bus_props_test {

inline constexpr int32_t kNotUsed = 0x7FFFFC00;

using cnt_test::addElements;
using cnt_test::limits;

// Board 0 with two CAN, two CAN-FD and two UART channels behind the fake CAN backend (FPGA
// candidates at 80 MHz). Each channel has a channel-level "Used" (False, True).
//   CAN "HighSpeed": BaudRate 10000..1000000 (default 500000), ListenOnly, Termination,
//     Loopback, WriteFrameRetransmit (False, True; default False), PhyLayer HighSpeed,
//     SyncCounter SampleCount / 10 MHzCount (default SampleCount), StatusMessages.
//   CAN-FD "HighSpeed": the same with BaudRateHigh 10000..12000000 (default 2000000) and
//     TxSelfAcknowledge.
//   UART "Raw": BaudRate 9600 / 115200 (default 115200), SyncCounter SampleCount / 10 MHzcount.
//   UART "NMEA": the same, ReceiverDynamic, SBAS Disabled / Auto / WAAS, and every sentence:
//     enable Disabled / Enabled / NoConfig (default Enabled), rate 1 / 5 / 2000 / 65535 Hz
//     (default 1).
class BusProps : public ::testing::Test {
protected:
    BusProps()
    {
        record().m_channel_counts.canfd = 2;
        record().m_channel_counts.uart = 2;
        for (int channel = 0; channel < 2; ++channel) {
            addCan(channel, PropChannelCAN, false);
            addCan(channel, PropChannelCANFD, true);
            addUart(channel);
        }
    }

    QorinDeviceRecord& record() { return bus.record(); }
    Prop::Board* board() { return bus.properties.get(); }
    PropertyMap* mode(int channel, PropChannelType type, const char* name)
    {
        return prop_util::getChannelModeProperties(board(), channel, type, name);
    }
    qn_testing::FakeCANBackend& can() { return *bus.can; }

    qn_testing::BusBoardFixture bus;

private:
    void addCan(int channel, PropChannelType type, bool fd)
    {
        board()->addChannel(channel, type);
        addElements(*(*prop_util::getChannelProperties(board(), channel, type))["Used"], {0u, 1u}, 1);
        board()->addChannelMode(channel, type, "HighSpeed");
        PropertyMap& m = *mode(channel, type, "HighSpeed");
        addElements(limits(*m["BaudRate"], "10000", "1000000"), {500000u}, 0);
        if (fd) {
            addElements(limits(*m["BaudRateHigh"], "10000", "12000000"), {2000000u}, 0);
            addElements(*m["TxSelfAcknowledge"], {0u, 1u}, 0);
        }
        for (const char* name : {"ListenOnly", "Termination", "Loopback", "WriteFrameRetransmit", "StatusMessages"})
            addElements(*m[name], {0u, 1u}, 0);
        addElements(*m["PhyLayer"], {0u}, 0);
        addElements(*m["SyncCounter"], {1u, 2u}, 0);
    }

    void addUart(int channel)
    {
        board()->addChannel(channel, PropChannelUART);
        addElements(*(*prop_util::getChannelProperties(board(), channel, PropChannelUART))["Used"], {0u, 1u}, 1);
        for (const char* name : {"Raw", "NMEA"}) {
            board()->addChannelMode(channel, PropChannelUART, name);
            PropertyMap& m = *mode(channel, PropChannelUART, name);
            addElements(*m["BaudRate"], {9600u, 115200u}, 1);
            addElements(*m["SyncCounter"], {1u, 4u}, 0);
        }
        PropertyMap& nmea = *mode(channel, PropChannelUART, "NMEA");
        addElements(*nmea["ReceiverDynamic"], {1u, 3u, 0xFFFFu}, 1);
        addElements(*nmea["SBAS"], {1u, 2u, 4u}, 0);
        for (const char* sentence : {"zda", "gga", "gll", "gsa", "gsv", "rmc", "vtg"}) {
            addElements(*nmea[std::string(sentence) + "_msg"], {0u, 1u, 0xFFFFu}, 1);
            addElements(*nmea[std::string(sentence) + "_updaterate"], {1u, 5u, 2000u, 0xFFFFu}, 0);
        }
    }
};

} // namespace bus_props_test
