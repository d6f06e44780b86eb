#pragma once

// An 86XX LV ACC board for the tests of its plug-ins: the front-end bus with both
// multiplexers, six AI channels in mode "Voltage", the board's analog filter lists
// ("Variable/LPF" IDs 0-2 1000000, 333000 and 100000 Hz; "Variable/HPF" ID1 DC, ID2 AC) and a
// low-pass list that takes "Auto", a calibration access that answers hardware range 3 and
// the IEPE current calibrated at 8 and 2 mA (DAC words 3200 and 800) on every channel.

#include "qorin_api/testing/fake_board_backends.h"
#include "qorin_api/testing/front_end_updater_board.h"
#include "qorin_api/top_level_api/boards/86XX_LV_ACC/i2c_routes_86xx_lv_acc.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>
#include <memory>
#include <string>

namespace lv_acc_86xx_test {

inline constexpr uint32_t kSymbolOn = 0x7FFFF100;

class LvAcc86xxBoard : public qn_testing::FrontEndUpdaterBoard {
public:
    explicit LvAcc86xxBoard(float sampleRate = 1000000.0F) : FrontEndUpdaterBoard(6, sampleRate)
    {
        auto properties = std::make_shared<pugi::xml_document>();
        properties->load_string("<Properties><Variable>"
                                "<LPF><ID0>1000000</ID0><ID1>333000</ID1><ID2>100000</ID2></LPF>"
                                "<HPF><ID1>0</ID1><ID2>0.1</ID2></HPF>"
                                "</Variable><BoardSetup><BaseBoard><Updater>"
                                "<CtrimmUpdateType>CtrimmUpdate_86XX_LV_ACC</CtrimmUpdateType>"
                                "</Updater></BaseBoard></BoardSetup></Properties>");
        board().setPropertyDoc(properties);
        pugi::xml_document mode;
        mode.load_string("<Mode Mode='Voltage'><lpfilter_val Default='0'><ID0>Auto</ID0><ID1>1000000</ID1>"
                         "<ID2>333000</ID2><ID3>100000</ID3></lpfilter_val></Mode>");
        // A property tree of its own, with this board's low-pass list.
        board().setProperties(std::make_shared<Prop::Board>(0));
        for (int c = 0; c < 6; ++c) {
            board().getProperties()->addChannel(c, PropChannelAI);
            EXPECT_EQ(ProcessChannelPropAIMode(mode.first_child(), board().getProperties(), c), 0);
            channel(c).Mode = 1;
            channel(c).Used = 1;
            channel(c).InputType = 2; // Input
            channel(c).lpfilter_val = 333000.0F;
            channel(c).firfilter_advantialiasing = 0x7FFFF200; // "Off"
        }
        calibrateTrims({});
        cal->hwRange = {3, 10.0F};
        installBackend(&BackendFactories::calAccess, [this](int) { return cal; });
    }

    // Backends with this calibration access and the 86XX analog updater.
    template <class Updater>
    void installUpdater()
    {
        BackendFactories factories;
        factories.calAccess = [this](int) { return cal; };
        factories.channelUpdateAI = [](int b) { return std::make_shared<Updater>(b); };
        installBackends(std::move(factories));
    }

    // The base EEPROM document: each channel's IEPE current, and the divider trim texts given.
    void calibrateTrims(const std::map<int, std::string>& trims)
    {
        std::string baseCal;
        for (int c = 0; c < 6; ++c) {
            const std::string name = "AI" + std::to_string(c);
            baseCal += "<" + name + "><IEPEExcCur Tag='1'><ID0>3200</ID0><ID1>800</ID1></IEPEExcCur>";
            if (const auto trim = trims.find(c); trim != trims.end())
                baseCal += "<DividerCapTuning><ID0>" + trim->second + "</ID0></DividerCapTuning>";
            baseCal += "</" + name + ">";
        }
        calibrate(baseCal, "<AI_IEPEExcCur Unit='mA' Tag='1'><ID0>8</ID0><ID1>2</ID1></AI_IEPEExcCur>");
    }

    qn_testing::FrontEndI2cBus::ChipGroup& chips(int c)
    {
        // Ports 4 to 7 are those of the second multiplexer.
        return bus.group(boards_86xx_lv_acc::kChannelClock, static_cast<uint32_t>(c));
    }
    uint32_t image(int c) { return chips(c).tca6424; }

    std::shared_ptr<qn_testing::FakeCalAccess> cal = std::make_shared<qn_testing::FakeCalAccess>();
};

} // namespace lv_acc_86xx_test
