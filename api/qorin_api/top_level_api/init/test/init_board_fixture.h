/*
 * Sets up a single simulated board on which the initialisation code can run without hardware. The
 * device table and the step recorder are members, so they are in place before the constructor body
 * creates the board manager and marks board 0 as used. Tests then load a property document, script
 * results in the recorder, run a sequence and compare the recorded calls.
 */
#pragma once

#include "qorin_api/low_level_api/board/board_standins.h"
#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/top_level_api/init/board_init.h"
#include "qorin_api/top_level_api/init/test/recording_init_steps.h"

#include <pugixml.hpp>

#include <memory>
#include <string>

namespace board_init_test {

// Board 0, found at start-up, with the steps recorded and the library's sequence table
// installed; its property document is given as text.
class InitBoardFixture {
public:
    InitBoardFixture() : previousFunctions_(setBoardInitFunctions(&board_init::initFunctions()))
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
        table.record(0).m_acq_prop_used = 1;
    }
    ~InitBoardFixture()
    {
        // The manager goes first, while the device table and the recorder still exist; members are
        // destroyed only after this body.
        QorinBoardMgr::DestroyInstance();
        setBoardInitFunctions(previousFunctions_);
    }
    InitBoardFixture(const InitBoardFixture&) = delete;
    InitBoardFixture& operator=(const InitBoardFixture&) = delete;

    QorinBoard* board() const { return QorinBoardMgr::instance()->getBoard(0); }
    QorinDeviceRecord& record() { return table.record(0); }
    void setPropertyDoc(const std::string& text)
    {
        auto doc = std::make_shared<pugi::xml_document>();
        doc->load_string(text.c_str());
        board()->setPropertyDoc(doc);
        // Storing the document is not enough: the board takes its settings from it in this second
        // call.
        board()->setupFromPropertyDoc();
    }
    // A property document of that archetype whose sequence list names `functions`.
    void setBoard(const std::string& archetype, const std::string& functions)
    {
        setPropertyDoc("<Properties><Key2Name><KEY><InternalId><Archetype>" + archetype +
                       "</Archetype></InternalId></KEY></Key2Name><BoardSetup><BaseBoard><InitSequence>" + functions +
                       "</InitSequence></BaseBoard></BoardSetup></Properties>");
    }

    qn_testing::ScopedDeviceTable table;
    RecordingInitSteps steps;

private:
    IfBoardInitFunctions* previousFunctions_;
};

} // namespace board_init_test
