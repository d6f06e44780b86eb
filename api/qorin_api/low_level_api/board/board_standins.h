#pragma once

// What the board needs of modules above it. Each is installed by its module
// at start-up (tests install fakes); the board works without them where it can.

#include "qorin_api/low_level_api/board_access/installed_service.h"

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The command functions (CmdOpenBoard, CmdCloseBoard, CmdResetBoard of
// top_level_api/services/cmd_functions/) sit above the board; qorin_main installs them when the library
// loads.
class IfBoardCommands {
public:
    virtual ~IfBoardCommands() = default;
    // Opens the board through the command path (board, 1, 0); an API result code.
    virtual int CmdOpenBoard(int board, int, int) = 0;
    // Closes the board through the command path; an API result code.
    virtual int CmdCloseBoard(int board, int, int, int flag) = 0;
    // Resets the board through the command path (board, 3, 0); an API result code.
    virtual int CmdResetBoard(int board, int, int) = 0;
};

// Board initialisation's function table (getInitFunc of top_level_api/init/) sits above the
// board; the library installs it when it loads.
class IfBoardInitFunctions {
public:
    virtual ~IfBoardInitFunctions() = default;
    // The initialisation function of that name, compared ignoring case; empty when unknown.
    virtual std::function<int32_t(int)> getInitFunc(const std::string& name) = 0;
};

// What channel-module identification reads besides the TEDS parser manager's template set and
// the channels' TEDS chains (the parameter core's text getter of board_modules.h).
class IfChannelModuleTeds {
public:
    virtual ~IfChannelModuleTeds() = default;
    // The TEDS listing (the library's document cache); null when it cannot be read.
    virtual std::shared_ptr<const pugi::xml_document> tedsListing() = 0;
};

// The board's document builders. BoardPropertyDocuments (top_level_api/services/board_files) builds
// the merge result and the property document, and refreshes the configuration document
// through the board configuration writer (top_level_api/services/board_config).
class IfBoardDocuments {
public:
    virtual ~IfBoardDocuments() = default;
    // Makes sure the board listing is loaded (the library's document cache).
    virtual void loadBoardListing() = 0;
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
inline InstalledService<IfBoardInitFunctions> initFunctions;
inline InstalledService<IfChannelModuleTeds> channelModuleTeds;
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
inline IfBoardInitFunctions* setBoardInitFunctions(IfBoardInitFunctions* functions)
{
    return board_standins_detail::initFunctions.install(functions);
}
inline IfChannelModuleTeds* setChannelModuleTeds(IfChannelModuleTeds* teds)
{
    return board_standins_detail::channelModuleTeds.install(teds);
}
// std::runtime_error "Singleton not instantiated" while none is installed.
inline IfBoardCommands& boardCommands()
{
    return board_standins_detail::commands.get();
}
