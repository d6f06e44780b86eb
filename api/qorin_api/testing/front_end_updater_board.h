#pragma once

// A 73XX board for the tests of the analog-input updaters: the front-end bus of FrontEndBoard,
// a sample rate (1 MHz unless given), a property document with the analog filter lists ("Variable/LPF" IDs 0-3
// 20, 100, 500 and 2000 kHz; "Variable/HPF" IDs 1-3 0, 0.16 and 3.5 Hz), every channel in
// mode "Voltage" with a low-pass list that takes "Auto", and a base EEPROM document whose
// factory calibration a test fills per channel.

#include "qorin_api/low_level_api/enclosure_mgr/qorin_enclosure_mgr.h"
#include "qorin_api/testing/front_end_board.h"
#include "qorin_api/model/property_tree/prop_tree.h"
#include "qorin_api/top_level_api/PropertyXML/xml_channel_prop_ai.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>

namespace qn_testing {

inline constexpr float kAutoValue = 2147480576.0F;    // "Auto"
inline constexpr float kOffValue = 2147480064.0F;     // "Off"
inline constexpr float kNotUsedValue = 2147482624.0F; // PARAM_NOT_USED

class FrontEndUpdaterBoard : public FrontEndBoard {
public:
    explicit FrontEndUpdaterBoard(int aiChannels = 8, float sampleRate = 1000000.0F) : FrontEndBoard(aiChannels)
    {
        QorinEnclosureMgr::CreateInstance()->setEnclosureCount(1);
        record().m_acq_prop_used = 1;
        record().m_sample_rates[0].rate = sampleRate;
        auto properties = std::make_shared<pugi::xml_document>();
        properties->load_string("<Properties><Variable>"
                                "<LPF><ID0>20000</ID0><ID1>100000</ID1><ID2>500000</ID2><ID3>2000000</ID3></LPF>"
                                "<HPF><ID1>0</ID1><ID2>0.16</ID2><ID3>3.5</ID3></HPF>"
                                "</Variable></Properties>");
        board().setPropertyDoc(properties);
        board().setProperties(std::make_shared<Prop::Board>(0));
        pugi::xml_document mode;
        mode.load_string("<Mode Mode='Voltage'><lpfilter_val Default='0'><ID0>Auto</ID0><ID1>20000</ID1>"
                         "<ID2>100000</ID2><ID3>500000</ID3><ID4>2000000</ID4></lpfilter_val></Mode>");
        for (int c = 0; c < aiChannels; ++c) {
            board().getProperties()->addChannel(c, PropChannelAI);
            EXPECT_EQ(ProcessChannelPropAIMode(mode.first_child(), board().getProperties(), c), 0);
            channel(c).Mode = 1; // Voltage
            channel(c).Used = 1;
            channel(c).InputType = 4; // DIFF
            channel(c).lpfilter_val = 100000.0F;
            channel(c).hpfilter_val = 0.0F;
            channel(c).iirfilter_val = kOffValue;
            channel(c).hpiirfilter_val = kOffValue;
            channel(c).LinearisationTable = 1; // none
        }
        calibrate("");
    }
    ~FrontEndUpdaterBoard() { QorinEnclosureMgr::DestroyInstance(); }

    // The base EEPROM document with this text inside its "BaseCal" node.
    void calibrate(const std::string& baseCal, const std::string& calMethod = "")
    {
        auto document = std::make_shared<pugi::xml_document>();
        ASSERT_TRUE(document->load_string(
            ("<BaseEEPROM><CalMethod>" + calMethod + "</CalMethod><BaseCal>" + baseCal + "</BaseCal></BaseEEPROM>")
                .c_str()));
        board().setBaseEepromXml(document, 2);
        board().selectCalNodes();
    }
};

} // namespace qn_testing
