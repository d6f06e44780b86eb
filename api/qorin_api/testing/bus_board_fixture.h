#pragma once

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/fake_can_backend.h"
#include "qorin_api/testing/fake_uart_backend.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/property_tree/prop_tree.h"

#include <memory>
#include <string>
#include <vector>

namespace qn_testing {

// A GPS command set that frames a command as "<command>*\r\n" and records it, so the reset's
// steps show which commands went through it.
class FakeGpsHWAccess : public gps::IfGPSHWAccess {
public:
    std::string getFramedCommand(const std::string& command) const override
    {
        framed.push_back(command);
        return command + "*\r\n";
    }
    mutable std::vector<std::string> framed;

    // The receiver's own commands are not used by the reset and the GPS set-up.
    std::string getCommTestRequest(int, int) const override { return {}; }
    bool checkCommTestAnswer(int, int, const std::string&, uint32_t) const override { return false; }
    std::string getSetBdRateCommand(const QorinUartChannelBlock&, uint32_t) const override { return {}; }
    std::string getNMEAEnableString(const QorinUartChannelBlock&) const override { return {}; }
    std::vector<std::string> getReceiverSettingStrings(const QorinUartChannelBlock&) const override { return {}; }
};

// One open board 0 with two CAN channels (both "Used"), one UART channel, a fake CAN backend
// behind the board's proxy, a fake UART backend and a fake GPS command builder; the board
// manager lives while it does.
class BusBoardFixture {
public:
    BusBoardFixture()
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
        QorinDeviceRecord& r = table.record(0);
        r.m_opened = 1;
        r.m_acq_prop_used = 1;
        r.m_channel_counts.can = 2;
        r.m_channel_counts.uart = 1;
        r.m_can_channels[0].used = 1;
        r.m_can_channels[1].used = 1;
        uart->started = false;
        uart->channelCount = 1;
        BackendFactories factories = defaultBackendFactories();
        factories.uartBackend = [u = uart](int, bool) { return u; };
        factories.gps = [g = gps](int, int) { return g; };
        auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
        backends->createAll(0);
        board()->setBackends(backends);
        board()->getCANBackend()->setBackend(can, nullptr);
        board()->setProperties(properties);
    }
    ~BusBoardFixture() { QorinBoardMgr::DestroyInstance(); }
    BusBoardFixture(const BusBoardFixture&) = delete;
    BusBoardFixture& operator=(const BusBoardFixture&) = delete;

    QorinBoard* board() const { return QorinBoardMgr::instance()->getBoard(0); }
    QorinDeviceRecord& record() { return table.record(0); }
    // The element list of the child property of "AcqProp"/"Timing" (created on first use).
    void setTimingList(const std::string& child, const std::vector<std::string>& texts)
    {
        Prop::Property* property = properties->groups["AcqProp"].properties["Timing"]->child(child);
        property->elements.clear();
        for (const std::string& text : texts)
            property->elements.emplace_back(ValueVariant(text));
    }

    ScopedDeviceTable table;
    std::shared_ptr<FakeCANBackend> can = std::make_shared<FakeCANBackend>();
    std::shared_ptr<FakeUartBackend> uart = std::make_shared<FakeUartBackend>();
    std::shared_ptr<FakeGpsHWAccess> gps = std::make_shared<FakeGpsHWAccess>();
    std::shared_ptr<Prop::Board> properties = std::make_shared<Prop::Board>(0);
};

} // namespace qn_testing
