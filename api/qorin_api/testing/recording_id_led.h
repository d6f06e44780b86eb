/*
 * Puts in a board plugin table whose one family has a single ID LED updater, so that LED updates
 * reach a callable. The constructor installs the table and the destructor puts the previous one
 * back. Separately, fit writes the updater's name into a board's property document, which is what
 * ties that board to the updater.
 */
#pragma once

#include "qorin_api/low_level_api/board/qorin_board.h"
#include "qorin_api/low_level_api/board_plugins/board_plugins.h"
#include "qorin_api/low_level_api/board/backend_interfaces.h"

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <memory>

namespace qn_testing {

// While it exists: a board family whose ID LED updater hands every call to `handler` and
// answers its result; the boards given to `fit` name that updater in their property document.
class RecordingIdLed {
public:
    using Handler = std::function<int(int board, uint32_t ledcol)>;

    explicit RecordingIdLed(Handler handler) : handler_(std::move(handler))
    {
        auto table = std::make_shared<board_plugins::BoardPluginTable>();
        board_plugins::BoardFamily family {.name = "recording-led"};
        // The factory captures this, and each Led it makes refers to handler_, so neither may be
        // used once this object is gone.
        family.idLedUpdaters.push_back({"IdLed_7324_DLV", [this](int) { return std::make_shared<Led>(handler_); }});
        table->add(family);
        previous_ = board_plugins::setBoardPlugins(table);
    }
    ~RecordingIdLed() { board_plugins::setBoardPlugins(previous_); }
    RecordingIdLed(const RecordingIdLed&) = delete;
    RecordingIdLed& operator=(const RecordingIdLed&) = delete;

    static void fit(QorinBoard& board)
    {
        if (board.getPropertyDoc() == nullptr)
            board.setPropertyDoc(std::make_shared<pugi::xml_document>());
        pugi::xml_document& doc = *board.getPropertyDoc();
        pugi::xml_node node = doc.document_element() ? doc.document_element() : doc.append_child("Board");
        // Nodes already present are reused, so other settings in the document survive; an empty
        // document ends up as Board/BoardSetup/BaseBoard/IdLedType.
        for (const char* name : {"BoardSetup", "BaseBoard", "IdLedType"})
            node = node.child(name) ? node.child(name) : node.append_child(name);
        node.text().set("IdLed_7324_DLV");
    }

private:
    class Led : public idled_board::IfIDLEDUpdate {
    public:
        explicit Led(Handler& handler) : handler_(handler) {}
        int UpdateIDLed(int board, uint32_t ledcol) override { return handler_(board, ledcol); }

    private:
        Handler& handler_;
    };

    Handler handler_;
    std::shared_ptr<const board_plugins::BoardPluginTable> previous_;
};

} // namespace qn_testing
