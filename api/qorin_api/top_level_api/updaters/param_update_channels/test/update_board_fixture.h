/*
 * Sets up board 0 for updater tests without hardware: a board manager, one device record marked as
 * opened, a fake register bus and fake update services. Tests derive from the fixture and then add
 * a property document or backends through its helpers. The manager and the runtime settings are
 * shared by the whole process, so the destructor puts the settings back and removes the manager.
 */
#pragma once

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/testing/fake_i2c_bus.h"
#include "qorin_api/testing/fake_update_services.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/parameters/sim_config/api_configuration.h"

#include <memory>
#include <string>

namespace update_test {

// Board 0 with its registers in a register file, the updaters' neighbours faked, and a
// property document naming the board type and its update keys.
class UpdateBoardFixture {
public:
    UpdateBoardFixture()
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
        // The address of a member serves as a handle that is not null; it is valid as long as the
        // fixture lives.
        record().DrvHandle = &handle_;
        record().m_opened = 1;
        savedSettings_ = {apiRuntimeSettings().forceUpdateCnt, apiRuntimeSettings().forceUpdateBoardCnt};
    }
    ~UpdateBoardFixture()
    {
        apiRuntimeSettings().forceUpdateCnt = savedSettings_.first;
        apiRuntimeSettings().forceUpdateBoardCnt = savedSettings_.second;
        // Runs in the body, before the members are destroyed, so the board goes away while the
        // fakes it may use still exist.
        QorinBoardMgr::DestroyInstance();
    }
    // A copy would leave DrvHandle pointing into the first object and destroy the manager twice.
    UpdateBoardFixture(const UpdateBoardFixture&) = delete;
    UpdateBoardFixture& operator=(const UpdateBoardFixture&) = delete;

    QorinBoard* board() const { return QorinBoardMgr::instance()->getBoard(0); }
    QorinDeviceRecord& record() { return table.record(0); }

    // "Updater/<key>" = value below "BoardSetup/BaseBoard", and the board type.
    void setBoard(const std::string& archetype, const std::string& key, const std::string& value)
    {
        // Every call builds a new document that replaces the board's earlier one, so keys from a
        // previous call are not kept.
        auto doc = std::make_shared<pugi::xml_document>();
        auto root = doc->append_child("Board");
        root.append_child("Key2Name").append_child("KEY").append_child("InternalId").append_child("Archetype").text().set(
            archetype.c_str());
        root.append_child("BoardSetup").append_child("BaseBoard").append_child("Updater").append_child(key.c_str()).text().set(
            value.c_str());
        board()->setPropertyDoc(doc);
        // The setup reads the board's document, so it has to follow setPropertyDoc.
        board()->setupFromPropertyDoc();
    }

    // Backends made by the given factories (the rest: none).
    void setBackends(BackendFactories factories)
    {
        auto backends = std::make_shared<QorinBoardBackends>(std::make_shared<QorinBackendsInjector>(std::move(factories)));
        // The factories run here, not at first use, so whatever they capture must be ready when
        // this helper is called.
        backends->createAll(0);
        board()->setBackends(backends);
    }

    qn_testing::ScopedDeviceTable table;
    qn_testing::FakeI2cBus registers {DevGetBackendMode()};
    qn_testing::FakeUpdateServices services;

private:
    int handle_ = 0;
    std::pair<bool, bool> savedSettings_;
};

} // namespace update_test
