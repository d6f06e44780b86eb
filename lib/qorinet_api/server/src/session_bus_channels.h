#pragma once

// The CAN and UART channels the approved client's session opened and started, so that its end
// can stop and close them: the library keeps them running after the client has gone, and a
// running CAN channel refuses the next session's channel update.
//
// The command server's thread only.

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace qorinet_api {

enum class SessionBus { Can, Uart };

// One library call that undoes part of a session.
struct BusRelease {
    enum class Step { Stop, Close };
    SessionBus bus;
    Step step;
    uint32_t board;
    // The channel as the session started it (-1: all); not used by a close.
    int32_t channel;
};

class SessionBusChannels {
public:
    // The answers of the library to the session's calls. A warning counts as done.
    void opened(SessionBus bus, uint32_t board, int result);
    void closed(SessionBus bus, uint32_t board, int result);
    void started(SessionBus bus, uint32_t board, int32_t channel, int result);
    void stopped(SessionBus bus, uint32_t board, int32_t channel, int result);
    // The library stopped and closed the board's buses itself (a close, reset or
    // re-initialisation of the board).
    void forgetBoard(uint32_t board);
    void forgetAll();

    // Everything to undo, in the order the library needs it: per board and bus the stops of the
    // started channels, then the close. Nothing is recorded afterwards.
    std::vector<BusRelease> takeReleases();

private:
    struct Record {
        // -1 stands for every channel and makes the others redundant.
        std::set<int32_t> started;
        bool opened = false;
    };
    using Key = std::pair<uint32_t, SessionBus>;

    void dropIfEmpty(std::map<Key, Record>::iterator entry);

    std::map<Key, Record> records_;
};

} // namespace qorinet_api
