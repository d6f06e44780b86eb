#pragma once

// Board 0 for the board families' strategy tests: open, its registers and I2C master on a
// recording fake bus, sleeps recorded instead of slept, a property document made from the
// given XML below "Properties" plus its AI channel count, and backends holding a scripted
// calibration access and the AI updater under test.

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/testing/fake_i2c_bus.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/testing/scoped_device_table.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plugin_test {

class PluginBoard {
public:
    explicit PluginBoard(int aiChannels, const std::string& properties = "") : aiChannels_(aiChannels)
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
        record().DrvHandle = &handle_;
        record().m_opened = 1;
        record().m_channel_counts.ai = aiChannels;
        record().m_sample_rates[0].rate = 20000.0F;
        setProperties(properties);
    }
    ~PluginBoard() { QorinBoardMgr::DestroyInstance(); }
    PluginBoard(const PluginBoard&) = delete;
    PluginBoard& operator=(const PluginBoard&) = delete;

    QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(0); }
    QorinDeviceRecord& record() { return table.record(0); }
    tagBOARD_AI_CHANNEL_PROP& channel(int c) { return record().m_ai_channels.at(static_cast<size_t>(c)); }

    void setProperties(const std::string& xml)
    {
        board().setPropertyDoc(document(fmt::format(
            "<Properties><BoardFeatures><AI><Channels>{}</Channels></AI></BoardFeatures>{}</Properties>", aiChannels_,
            xml)));
    }
    void setBaseEeprom(const std::string& xml)
    {
        board().setBaseEepromXml(document(xml), 2);
        board().selectCalNodes();
    }
    // Backends with the fake calibration access and the updater (may be null).
    void useUpdater(std::shared_ptr<paramupdateai::IfChannelUpdate> updater)
    {
        BackendFactories factories;
        auto access = cal;
        factories.calAccess = [access](int) { return access; };
        factories.channelUpdateAI = [updater](int) { return updater; };
        auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
        backends->createAll(0);
        board().setBackends(backends);
    }

    // The 24-bit images written to the TCA6424 at 0x44 on that channel word, in order.
    std::vector<uint32_t> expanderImages(uint32_t channelWord, uint8_t command = 0x84) const
    {
        std::vector<uint32_t> images;
        for (const qn_testing::FakeI2cBus::Frame& frame : bus.frames())
            if (frame.channel == channelWord && frame.bytes.size() == 5 && frame.bytes[0] == 0x44 &&
                frame.bytes[1] == command)
                images.push_back(frame.bytes[2] | frame.bytes[3] << 8 | static_cast<uint32_t>(frame.bytes[4]) << 16);
        return images;
    }

    // The bytes written to output register 1 of the PCA9554 at 0x70 + 2 * device on that
    // channel word, in order.
    std::vector<uint8_t> pca9554Outputs(uint32_t channelWord, int device) const
    {
        std::vector<uint8_t> values;
        for (const qn_testing::FakeI2cBus::Frame& frame : bus.frames())
            if (frame.channel == channelWord && frame.bytes.size() == 3 && frame.bytes[0] == 0x70 + 2 * device &&
                frame.bytes[1] == 1)
                values.push_back(frame.bytes[2]);
        return values;
    }

    static std::shared_ptr<pugi::xml_document> document(const std::string& xml)
    {
        auto doc = std::make_shared<pugi::xml_document>();
        doc->load_string(xml.c_str());
        return doc;
    }

    qn_testing::ScopedDeviceTable table; // first: outlives the board manager
    qn_testing::FakeI2cBus bus {DevGetBackendMode()};
    qn_testing::FakeSleepContext sleeps;
    std::shared_ptr<qn_testing::FakeCalAccess> cal = std::make_shared<qn_testing::FakeCalAccess>();

private:
    int aiChannels_;
    int handle_ = 0;
};

} // namespace plugin_test
