#pragma once

// What driver start-up needs of modules that are not built yet. The library's own stand-ins
// are installed by default; tests install their own.

#include "qorin_api/low_level_api/board/board_standins.h"
#include "qorin_api/low_level_api/board_access/installed_service.h"
#include "uni/singleton.h"

// Stand-in: the board lifecycle of the API support services (rebuildBoard) replaces it.
class IfBoardRebuild {
public:
    virtual ~IfBoardRebuild() = default;
    // Reads the board's type and EEPROM documents again before it opens: an API result code.
    virtual int rebuildBoard(int board) = 0;
};

// The library's rebuild until the board lifecycle lands: type information from the FPGA; a
// simulated board gets its EEPROM manager on a simulated store and the catalogue's default
// EEPROM documents, and every board with a base document its type information from it.
class StartupBoardRebuild : public IfBoardRebuild {
public:
    int rebuildBoard(int board) override;
};

namespace driver_standins_detail {
inline InstalledService<IfBoardRebuild> rebuild;
}

// Installs a rebuild (null: the library's own) and returns the previous one.
IfBoardRebuild* setBoardRebuild(IfBoardRebuild* rebuild);
IfBoardRebuild& boardRebuild();

// Stand-in: the command functions' board open, close and reset replace it. Open and close only
// set and clear the device record's open flag, which is what the board's own temporary opens
// look at; a reset is not possible yet and says so.
class StartupBoardCommands : public IfBoardCommands {
public:
    int CmdOpenBoard(int board, int, int) override;
    int CmdCloseBoard(int board, int, int, int flag) override;
    int CmdResetBoard(int board, int, int) override;
};

// Stand-in: the TEDS sensor identification's parser manager replaces it; Init loads nothing.
class QorinTEDSParserMgr : public uni::Singleton<QorinTEDSParserMgr> {
    friend class uni::Singleton<QorinTEDSParserMgr>;

public:
    void Init() {}

private:
    QorinTEDSParserMgr() = default;
};

// Stand-in: holds the analog-input self-test executors once the self-measurement and
// self-adjustment services land; created and released with the driver.
class SelfTestAISingleton : public uni::Singleton<SelfTestAISingleton> {
    friend class uni::Singleton<SelfTestAISingleton>;

private:
    SelfTestAISingleton() = default;
};
