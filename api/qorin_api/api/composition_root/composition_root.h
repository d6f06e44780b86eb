#pragma once

// Where the library's modules meet. The board, the board manager and the device layer name
// interfaces only; this is the one place that names the modules behind them and installs them,
// when the library loads and before any board is created.
//
// Where a new module registers, with one line in composition_root.cpp:
// - a backend kind of the board (an interface of low_level_api/board/backend_interfaces.h:
//   the chip drivers' I2C and temperature access, the bus backends, the timing updaters, the
//   TEDS hardware access...): its factory in libraryBackendFactories();
// - anything else the board asks of a module above it: its entry in libraryBoardModules();
// - a board family (top_level_api/boards/<family>/, one qn_board_family line in the folder's
//   CMakeLists.txt): its row in libraryBoardPlugins(), the strategy classes under the values of
//   the property-document keys that choose them;
// - any service a lower module reaches through an interface of its own: its install call in
//   LibraryModules' constructor, with the previous one put back in the destructor.

#include "qorin_api/low_level_api/board/board_backends.h"
#include "qorin_api/low_level_api/board/board_modules.h"
#include "qorin_api/low_level_api/teds_parser_mgr/qorin_tedsparser_mgr.h"
#include "qorin_api/top_level_api/src/client_xpath.h"
#include "xml_wrapper/xml_print_repair.h"

#include <memory>

namespace acq {
class IfAcqRateCalc;
}
namespace board_plugins {
class BoardPluginTable;
}
class IfBoardInitFunctions;
class IfHardwareCheckReports;
class IfBoardChecks;
class IfBalanceChecks;
class IfEepromDocumentGate;

// The factory of every backend kind.
BackendFactories libraryBackendFactories();
// What the board asks of the modules above it.
BoardModules libraryBoardModules();
// The board families' strategy classes.
std::shared_ptr<const board_plugins::BoardPluginTable> libraryBoardPlugins();
// What the program that loaded the library spent on a thread's request before its call
// (HXCOR_REQUEST_SPENT_HOOK), where the program offers it; null otherwise.
ClientRequestSpentSource programRequestSpent();

// The library's modules, installed while the object lives; the destructor puts back what was
// installed before. The library's load step holds one; so does a test that builds boards as the
// library does.
class LibraryModules {
public:
    LibraryModules();
    ~LibraryModules();
    LibraryModules(const LibraryModules&) = delete;
    LibraryModules& operator=(const LibraryModules&) = delete;

private:
    BackendFactories previousBackends_;
    BoardModules previousModules_;
    acq::IfAcqRateCalc* previousRateCalc_;
    QorinTEDSParserMgr::TemplateFileReader previousTemplateReader_;
    std::shared_ptr<const board_plugins::BoardPluginTable> previousBoardPlugins_;
    IfBoardInitFunctions* previousInitFunctions_;
    int (*previousBoardInit_)(int);
    int (*previousReset_)(int, bool);
    IfHardwareCheckReports* previousCheckReports_;
    IfBoardChecks* previousBoardChecks_;
    IfBalanceChecks* previousBalanceChecks_;
    void (*previousSlotFill_)(int);
    xpugi::PrintRepairReporter previousPrintRepairReporter_;
    IfEepromDocumentGate* previousEepromGate_;
    ClientRequestSpentSource previousRequestSpent_;
};
