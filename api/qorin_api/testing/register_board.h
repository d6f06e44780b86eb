#pragma once

#include "qorin_api/low_level_api/board_mgr/qorin_board_mgr.h"
#include "qorin_api/low_level_api/device_backend.h"
#include "qorin_api/testing/fake_sleep_context.h"
#include "qorin_api/testing/register_file_backend.h"
#include "qorin_api/testing/scoped_device_table.h"
#include "qorin_api/model/property_tree/prop_tree.h"

#include <pugixml.hpp>

#include <memory>
#include <string>

namespace qn_testing {

// Board 0 of a live board manager, bound to a fresh record with a device handle; its registers
// in a register file of type Device, its sleeps recorded. The board manager lives while it does.
template <class Device = RegisterFileBackend>
class RegisterBoard {
public:
    RegisterBoard()
    {
        QorinBoardMgr::CreateInstance();
        deviceTable().count = 1;
        record().DrvHandle = &handle_;
        record().m_opened = 1;
        board().setProperties(tree);
    }
    ~RegisterBoard() { QorinBoardMgr::DestroyInstance(); }
    RegisterBoard(const RegisterBoard&) = delete;
    RegisterBoard& operator=(const RegisterBoard&) = delete;

    QorinBoard& board() { return *QorinBoardMgr::instance()->getBoard(0); }
    QorinDeviceRecord& record() { return table.record(0); }

    // A property document whose "BoardSetup/BaseBoard" holds `path` ("Updater/DiUpdateType" or
    // "IdLedType") with the text; further calls add to the same document.
    void selectKey(const std::string& path, const char* text)
    {
        pugi::xml_node node = document().child("BoardSetup").child("BaseBoard");
        for (size_t from = 0; from <= path.size();) {
            const size_t slash = std::min(path.find('/', from), path.size());
            const std::string name = path.substr(from, slash - from);
            node = node.child(name.c_str()) ? node.child(name.c_str()) : node.append_child(name.c_str());
            from = slash + 1;
        }
        node.text().set(text);
        board().setPropertyDoc(doc_);
    }
    // The board type of the archetype's name ("TAT_DI39"), as its property document gives it.
    void describe(const char* archetype)
    {
        pugi::xml_node root = document();
        pugi::xml_node id = root.child("Key2Name").child("KEY").child("InternalId");
        if (!id)
            id = root.append_child("Key2Name").append_child("KEY").append_child("InternalId");
        id.remove_child("Archetype");
        id.append_child("Archetype").text().set(archetype);
        board().setupFromPropertyDoc();
    }
    // The same below "Updater".
    void selectUpdater(const char* key, const char* text) { selectKey(std::string("Updater/") + key, text); }

    ScopedDeviceTable table; // first: outlives the board manager
    Device registers {DevGetBackendMode()};
    FakeSleepContext sleeps;
    std::shared_ptr<Prop::Board> tree = std::make_shared<Prop::Board>(0);

private:
    // The board's document element, made on first use and handed to the board.
    pugi::xml_node document()
    {
        if (!doc_) {
            doc_ = std::make_shared<pugi::xml_document>();
            doc_->append_child("Board").append_child("BoardSetup").append_child("BaseBoard");
            board().setPropertyDoc(doc_);
        }
        return doc_->document_element();
    }

    int handle_ = 0;
    std::shared_ptr<pugi::xml_document> doc_;
};

} // namespace qn_testing
