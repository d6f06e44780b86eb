#pragma once

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/testing/fake_i2c_bus.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/cal/cal_access_base.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <memory>
#include <string>

namespace cal_test {

// The calibration method of a ±0.1/1/10 V board sampled at 1000/10000/20000 Hz, with flat gain
// polynomials, and the factory entries of channel 3: unity, but range ID2 with gain 1.001 and
// offset 0.5 mV.
inline std::string calibrationMethod()
{
    std::string coefficients;
    for (int id = 0; id < 3; ++id)
        coefficients += fmt::format("<CoeffSR_ID{0}><ID0>0</ID0><ID1>0</ID1><ID2>0</ID2></CoeffSR_ID{0}>", id);
    return "<CalMethod><AI_ADC>"
           "<Range Default='2'><ID0>0.1</ID0><ID1>1</ID1><ID2>10</ID2></Range>"
           "<SampleRate Default='0'><ID0>1000</ID0><ID1>10000</ID1><ID2>20000</ID2></SampleRate>"
           "<Gain>" + coefficients + "</Gain></AI_ADC></CalMethod>";
}

inline std::string channelEntries(int channel, const char* range2Gain, const char* range2Offset)
{
    std::string ranges;
    for (int id = 0; id < 3; ++id)
        ranges += fmt::format("<ID{0}><Gain>{1}</Gain><Offset>{2}</Offset></ID{0}>", id, id == 2 ? range2Gain : "1",
                              id == 2 ? range2Offset : "0");
    std::string rates;
    for (int id = 0; id < 3; ++id)
        rates += fmt::format("<ID{0}><Gain>1</Gain><Offset>0</Offset></ID{0}>", id);
    return fmt::format("<AI{0}><ADC><Range>{1}</Range><SampleRate>{2}</SampleRate></ADC></AI{0}>", channel, ranges,
                       rates);
}

inline std::string fixtureBaseEeprom()
{
    return "<BaseEEPROM>" + calibrationMethod() + "<BaseCal>" + channelEntries(3, "1.001", "0.0005") +
           "</BaseCal></BaseEEPROM>";
}

// Board 0, open, with 16 AI channels, its registers and I2C master on a fake bus and the base
// calibration access; the property document names the internal name and the range list
// "Variable/RangeDef" 0.1/1/10. Channel 3 is set up as its updater leaves it for ±10 V at
// 1000 Hz: both hardware range nodes {2, 10}, special gain 1, input offset not used. The board
// manager lives while the fixture does.
class CalBoard {
public:
    CalBoard()
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
        record().DrvHandle = &handle_;
        record().m_opened = 1;
        record().m_channel_counts.ai = 16;
        record().m_sample_rates[0].rate = 1000.0F;
        describe("qorin-7324-dlv");
        setBaseEeprom(fixtureBaseEeprom());
        useCalAccess(std::make_shared<cal::CalAccessBase>());
        tagBOARD_AI_CHANNEL_PROP& c = channel(3);
        c.Used = 1;
        c.Mode = 1;
        c.HWRangeMin = -10.0F;
        c.HWRangeMax = 10.0F;
        c.AmplRange = 10.0F;
        c.rangeunit = 0x10000;
        c.HWRangeNode0 = {2, 10.0F};
        c.HWRangeNode1 = {2, 10.0F};
        c.SpecialGain = 1.0F;
        c.inputoffset = 2147482624.0F;
    }
    ~CalBoard() { QorinBoardMgr::DestroyInstance(); }
    CalBoard(const CalBoard&) = delete;
    CalBoard& operator=(const CalBoard&) = delete;

    QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(0); }
    QorinDeviceRecord& record() { return table.record(0); }
    tagBOARD_AI_CHANNEL_PROP& channel(int c) { return record().m_ai_channels.at(static_cast<size_t>(c)); }

    // The property document: internal name, "CalAccessType" when given, the AI updater key and
    // the range list.
    void describe(const std::string& internalName, const std::string& calAccessType = "",
                  const std::string& aiUpdateType = "AiUpdate_7324_DLV")
    {
        auto doc = std::make_shared<pugi::xml_document>();
        pugi::xml_node root = doc->append_child("Properties");
        pugi::xml_node id = root.append_child("Key2Name").append_child("KEY").append_child("InternalId");
        id.append_child("Archetype").text().set("TAT_7324_DLV");
        id.append_child("InternalName").text().set(internalName.c_str());
        pugi::xml_node base = root.append_child("BoardSetup").append_child("BaseBoard");
        if (!calAccessType.empty())
            base.append_child("CalAccessType").text().set(calAccessType.c_str());
        base.append_child("Updater").append_child("AiUpdateType").text().set(aiUpdateType.c_str());
        pugi::xml_node ranges = root.append_child("Variable").append_child("RangeDef");
        for (const char* value : {"0.1", "1", "10"})
            ranges.append_child(fmt::format("ID{}", ranges.select_nodes("*").size()).c_str()).text().set(value);
        board().setPropertyDoc(doc);
        board().setupFromPropertyDoc();
    }

    static std::shared_ptr<pugi::xml_document> document(const std::string& xml)
    {
        auto doc = std::make_shared<pugi::xml_document>();
        doc->load_string(xml.c_str());
        return doc;
    }
    void setBaseEeprom(const std::string& xml)
    {
        board().setBaseEepromXml(document(xml), 2);
        board().selectCalNodes();
    }
    void setSelfCal(const std::string& xml)
    {
        board().setSelfCalEepromXml(document(xml), 2);
        board().selectCalNodes();
    }
    void setConnector(const std::string& xml) { board().setConEepromXml(document(xml), 2); }

    // Backends holding the calibration access and, when given, the AI updater.
    void useCalAccess(std::shared_ptr<cal::IfCalAccess> access,
                      std::shared_ptr<paramupdateai::IfChannelUpdate> updater = nullptr)
    {
        BackendFactories factories;
        factories.calAccess = [access](int) { return access; };
        factories.channelUpdateAI = [updater](int) { return updater; };
        auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
        backends->createAll(0);
        board().setBackends(backends);
    }
    cal::CalAccessBase& access() { return static_cast<cal::CalAccessBase&>(*board().getBackends()->getCalAccess()); }

    qn_testing::ScopedDeviceTable table; // first: outlives the board manager
    qn_testing::FakeI2cBus bus {DevGetBackendMode()};
    qn_testing::FakeSleepContext sleeps;

private:
    int handle_ = 0;
};

} // namespace cal_test
