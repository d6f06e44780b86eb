#pragma once

// What the board needs of modules that are not built yet. Each is installed by its module
// at start-up (tests install fakes); the board works without them where it can.

#include "qorin_api/low_level_api/board_access/installed_service.h"

#include <pugixml.hpp>

#include <memory>

// Stand-in: the command functions (CmdCloseBoard) replace it.
class IfBoardCommands {
public:
    virtual ~IfBoardCommands() = default;
    // Closes the board through the command path; an API result code.
    virtual int CmdCloseBoard(int board, int, int, int flag) = 0;
};

// The board's document builders. BoardPropertyDocuments (top_level_api/board_files) builds
// the merge result and the property document; stand-in for the configuration refresh, which
// the board configuration writer replaces.
class IfBoardDocuments {
public:
    virtual ~IfBoardDocuments() = default;
    // The merged listing of the board; null when there is none.
    virtual std::shared_ptr<pugi::xml_document> mergeBoardListing(int board) = 0;
    // The board's property document generated from the merged listing; null when none.
    virtual std::shared_ptr<pugi::xml_document> generateBoardPropertyXml(int board, int variant) = 0;
    // Rebuilds the board configuration document from the board's settings: an API result.
    virtual int refreshBoardConfigXml(int board) = 0;
};

namespace board_standins_detail {
inline InstalledService<IfBoardCommands> commands;
inline InstalledService<IfBoardDocuments> documents;
} // namespace board_standins_detail

// Install (null: none) and return the previous one.
inline IfBoardCommands* setBoardCommands(IfBoardCommands* commands)
{
    return board_standins_detail::commands.install(commands);
}
inline IfBoardDocuments* setBoardDocuments(IfBoardDocuments* documents)
{
    return board_standins_detail::documents.install(documents);
}
// std::runtime_error "Singleton not instantiated" while none is installed.
inline IfBoardCommands& boardCommands()
{
    return board_standins_detail::commands.get();
}
