/*
 * Prepares a QorinBoard for tests that open it with chosen backends. A test replaces the factories
 * it cares about, then calls openWith, which builds the backends from them, writes a small
 * property document and opens the board. The members stand in for the device table, the board's
 * information block, the document source and the board commands, so a test can inspect them
 * afterwards. Factories have to be set before openWith, since the board gets its backends there.
 */
#pragma once

#include "qorin_api/low_level_api/board/qorin_board.h"

#include "qorin_api/api/composition_root/composition_root.h"
#include "qorin_api/sim/qorin_system_sim.h"
#include "qorin_api/testing/fake_board_access.h"
#include "qorin_api/testing/fake_board_standins.h"
#include "qorin_api/testing/log_test_support.h"
#include "qorin_api/testing/scoped_device_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Board 4 with backends the test chooses; every factory not set answers none.
class BoardResources : public ::testing::Test {
protected:
    BoardResources()
    {
        sim::QorinSystemSim::CreateInstance();
        board.bindDevice(4, &table.record(4));
        // Boards count from 0, so board 4 needs a table of at least five.
        deviceTable().count = 5;
        access[4];
    }
    // The body runs before the members are destroyed, so the simulation is already gone when the
    // board's own destructor runs.
    ~BoardResources() override { sim::QorinSystemSim::DestroyInstance(); }

    // Installs the factories and opens with a property document of that archetype and set-up.
    int32_t openWith(const std::string& archetype, const std::string& baseBoard, const std::string& features = "")
    {
        // New backends are made on each call, so a test can change a factory and open again on the
        // same board.
        board.setBackends(std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(factories)));
        documents.propertyXml[4] = "<P><Key2Name><KEY><InternalId><Archetype>" + archetype +
                                   "</Archetype></InternalId></KEY></Key2Name><BoardSetup><BaseBoard>" + baseBoard +
                                   "</BaseBoard></BoardSetup><BoardFeatures>" + features + "</BoardFeatures></P>";
        // Documents of an earlier open are dropped, so that open() reads the text set just above.
        board.releaseDocuments();
        return board.open();
    }

    // Every factory is a callable that answers null. An unset one would throw when called, whereas
    // null tells the board that it lacks the part. Being static, the function can also initialise
    // the member below.
    static BackendFactories noBackends()
    {
        BackendFactories f;
        f.tedsHWAccess = [](int) { return nullptr; };
        f.gps = [](int, int) { return nullptr; };
        f.calAccess = [](int) { return nullptr; };
        f.channelUpdateAI = [](int) { return nullptr; };
        f.updateAOPattern = [](int) { return nullptr; };
        f.updateAoConstValue = [](int) { return nullptr; };
        f.paramUpdateCAN = [](int) { return nullptr; };
        f.channelUpdateCnt = [](int) { return nullptr; };
        f.updateTiming = [](int) { return nullptr; };
        f.mcuAccess = [](int) { return nullptr; };
        f.temperatureAccess = [](int) { return nullptr; };
        f.i2cAccess = [](int) { return nullptr; };
        f.km43dAccess = [](int) { return nullptr; };
        f.pll = [](int) { return nullptr; };
        f.acqClkPath = [](int) { return nullptr; };
        f.discret = [](int) { return nullptr; };
        f.updateAdcEn = [](int) { return nullptr; };
        f.updateStreamDataEn = [](int) { return nullptr; };
        f.uartBackend = [](int, bool) { return nullptr; };
        f.canBackend = [](int) { return CanBackendPair {}; };
        f.syncOut = [](int) { return nullptr; };
        f.startStopAcq = [](int) { return nullptr; };
        f.acqPath = [](int) { return nullptr; };
        f.polling = [](int) { return nullptr; };
        f.dmaConfig = [](int) { return nullptr; };
        return f;
    }

    LibraryModules modules; // as after the library's load
    log_test::LogEnvironment environment;
    qn_testing::ScopedDeviceTable table;
    qn_testing::FakeBoardAccess access;
    qn_testing::FakeBoardDocuments documents;
    qn_testing::FakeBoardCommands commands;
    BackendFactories factories = noBackends();
    QorinBoard board;
};
