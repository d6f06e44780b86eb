#pragma once

// Board 0 with four AI channels in the mode "Voltage", whose mode properties a test builds in
// code or reads from an XML mode element, for the tests of the AI setters.

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/property_tree/prop_util.h"
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_ai.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace qn_testing {

class AiModeBoard {
public:
    static constexpr uint32_t kVoltage = 1;

    AiModeBoard()
    {
        QorinBoardMgr::CreateInstance();
        QorinEnclosureMgr::CreateInstance()->setEnclosureCount(1);
        deviceTable().count = 1;
        table.record(0).m_acq_prop_used = 1;
        table.record(0).m_channel_counts.ai = 4;
        board().setProperties(std::make_shared<Prop::Board>(0));
        for (int c = 0; c < 4; ++c) {
            board().getProperties()->addChannel(c, PropChannelAI);
            channel(c).Mode = kVoltage;
        }
    }
    ~AiModeBoard()
    {
        QorinEnclosureMgr::DestroyInstance();
        QorinBoardMgr::DestroyInstance();
    }
    AiModeBoard(const AiModeBoard&) = delete;
    AiModeBoard& operator=(const AiModeBoard&) = delete;

    QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(0); }
    tagBOARD_AI_CHANNEL_PROP& channel(int c) { return table.record(0).m_ai_channels[static_cast<size_t>(c)]; }
    uint8_t& changed(int c) { return table.record(0).m_ai_update[static_cast<size_t>(c)].changed; }

    // The channel's mode read as the board's property document gives it:
    // <Mode Mode="Voltage"> ... </Mode>.
    void loadMode(int c, const std::string& xml)
    {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(xml.c_str())) << xml;
        ASSERT_EQ(ProcessChannelPropAIMode(doc.first_child(), board().getProperties(), c), 0) << xml;
    }

    // A property of the channel's "Voltage" mode, created empty.
    Prop::Property& modeProperty(int c, const std::string& name)
    {
        prop_util::addChannelMode(board().getProperties(), c, PropChannelAI, "Voltage");
        return *(*prop_util::getChannelModeProperties(board().getProperties(), c, PropChannelAI, "Voltage"))[name];
    }

    // Fresh backends whose AI channel updater is the given one.
    void setUpdater(std::shared_ptr<paramupdateai::IfChannelUpdate> updater)
    {
        BackendFactories factories;
        factories.channelUpdateAI = [updater](int) { return updater; };
        auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
        backends->createAll(0);
        board().setBackends(backends);
    }

    ScopedDeviceTable table;
};

} // namespace qn_testing
