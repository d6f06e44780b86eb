#pragma once

namespace qorin {

// What the board lifecycle commands (open, close, reset, start, stop) use of modules
// that are not built yet. Each operation answers an API result code unless it says otherwise.
class IfLifecycleServices {
public:
    virtual ~IfLifecycleServices() = default;

    // Stand-in: the board information property "DefaultConfig" (set through the structure
    // text interface, top_level_api/board_info/) replaces it once the AI channels' mode and
    // range setters (the AI settings that move together) are in the library; the default
    // configuration cannot be loaded without them. Applies the board's defaults.
    virtual int setDefaultConfig(int nBoardNo) = 0;
};

// The installed services; the library's stand-ins until something else is installed.
IfLifecycleServices& lifecycleServices();
// Install (nullptr: the stand-ins) and answer the previous one. Install before calling
// the commands.
IfLifecycleServices* setLifecycleServices(IfLifecycleServices* services);

// Board initialisation (BoardInit::initBoardHighLevel of top_level_api/board_init/) sits above
// the command functions; the library installs it when it loads.
using BoardInitFunction = int (*)(int nBoardNo);
// Install (nullptr: none) and answer the previous one.
BoardInitFunction setBoardInitHighLevel(BoardInitFunction init);
// The installed one's result; std::runtime_error "Singleton not instantiated" without one.
int initBoardHighLevel(int nBoardNo);

} // namespace qorin
