#pragma once

// Board 0, open, with its registers and FPGA I2C master on a bus of 73XX channel front ends and
// its sleeps recorded, for the tests of the 73XX board plug-ins. The board manager lives while
// the fixture does.

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/testing/front_end_i2c_bus.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/i2c_backend/i2c_access_qorin_legacy.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace qn_testing {

class FrontEndBoard {
public:
    explicit FrontEndBoard(int aiChannels = 8)
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
        record().DrvHandle = &handle_;
        record().m_opened = 1;
        record().m_channel_counts.ai = aiChannels;
        installBackends({});
    }
    ~FrontEndBoard() { QorinBoardMgr::DestroyInstance(); }
    FrontEndBoard(const FrontEndBoard&) = delete;
    FrontEndBoard& operator=(const FrontEndBoard&) = delete;

    QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(0); }
    QorinDeviceRecord& record() { return table.record(0); }
    tagBOARD_AI_CHANNEL_PROP& channel(int c) { return record().m_ai_channels.at(static_cast<size_t>(c)); }

    // Fresh backends made by the factories; the board's I2C access is the FPGA master's unless
    // they name another (or none, with an access factory that answers null).
    void installBackends(BackendFactories factories)
    {
        if (!factories.i2cAccess)
            factories.i2cAccess = [](int board) { return std::make_shared<i2c::I2CAccessQorinLegacy>(board); };
        auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories));
        backends->createAll(0);
        board().setBackends(backends);
    }

    // Fresh backends of which the one kind is made by `make`.
    template <class Make>
    void installBackend(Make BackendFactories::*kind, std::type_identity_t<Make> make)
    {
        BackendFactories factories;
        factories.*kind = std::move(make);
        installBackends(std::move(factories));
    }

    ScopedDeviceTable table; // first: outlives the board manager
    FrontEndI2cBus bus {DevGetBackendMode()};
    FakeSleepContext sleeps;

private:
    int handle_ = 0;
};

} // namespace qn_testing
